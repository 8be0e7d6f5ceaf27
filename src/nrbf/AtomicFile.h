#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "nrbf/Result.h"

namespace nrbf {

/// Replaces the file at `path` with `bytes` so that a crash or power cut at any
/// moment leaves either the old file or the new one, whole: the bytes go to a
/// temporary file in the same folder, which is flushed to disk and then renamed
/// over the target, and the folder is flushed so the rename itself survives.
/// A crash may leave the temporary file (".<name>.XXXXXX") behind.
Status ReplaceFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

/// The whole content of a file, refused when it is larger than `maxBytes`.
Result<std::vector<std::uint8_t>> ReadWholeFile(const std::filesystem::path& path, std::size_t maxBytes);

}  // namespace nrbf
