#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "nrbf/Result.h"

namespace nrbf {

/// Replaces the file at `path` with `bytes` so that a crash or power cut at any
/// moment leaves either the old file or the new one, whole: the bytes go to a
/// temporary file in the same folder, which is flushed to disk and then renamed
/// over the target, and the folder is flushed so the rename itself survives.
/// A crash may leave the temporary file (".<name>.XXXXXX") behind. Every write, the flush and the
/// close are checked; on any failure the old file stays as it was. Only a regular file (or none)
/// is replaced: a device or a folder at `path` is refused.
Status ReplaceFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

/// Moves a damaged file out of the way under a name that says when ("game.data.broken-20261225-
/// 013000"), so that what replaces it cannot destroy what may still be read out of it. The new path.
Result<std::filesystem::path> SetAside(const std::filesystem::path& path);

/// Removes the temporary files that replacements cut short by a crash left in `folder`, of the
/// targets `ours` accepts (by file name): the folder may hold the player's own files, whose names
/// may look the same. Their paths.
std::vector<std::filesystem::path> RemoveStaleTemporaries(const std::filesystem::path& folder,
                                                          const std::function<bool(std::string_view target)>& ours);

/// The whole content of a file, refused when it is larger than `maxBytes`.
Result<std::vector<std::uint8_t>> ReadWholeFile(const std::filesystem::path& path, std::size_t maxBytes);

}  // namespace nrbf
