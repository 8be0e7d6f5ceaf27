#pragma once

// Save records <-> MS-NRBF bytes and files. The writer lays records out exactly
// as the runtime's BinaryFormatter does for the same objects (same ids, order
// and strings), so a file it wrote and one we wrote cannot be told apart; the
// reader accepts any stream whose object graph has the right shape.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

#include "nrbf/Graph.h"
#include "nrbf/Result.h"
#include "nrbf/SaveRecords.h"

namespace save {

/// The display name of the game's script library, which every record's classes come from.
inline constexpr std::string_view kLibraryName =
    "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

/// Save files larger than this are refused unread.
inline constexpr std::size_t kMaxFileBytes = 16u << 20;

using Record = std::variant<GameData, FinalBossStateData>;

std::vector<std::uint8_t> Encode(const GameData& data, std::string_view libraryName = kLibraryName);
std::vector<std::uint8_t> Encode(const FinalBossStateData& data, std::string_view libraryName = kLibraryName);
std::vector<std::uint8_t> Encode(const Record& record, std::string_view libraryName = kLibraryName);

/// The record a stream holds; its root object's class decides which. Any
/// library name, object ids and record forms are accepted.
nrbf::Result<Record> Decode(std::span<const std::uint8_t> bytes);
nrbf::Result<Record> FromGraph(const nrbf::Graph& graph);

/// Reads and decodes a save file; errors start with the path.
nrbf::Result<Record> ReadFile(const std::filesystem::path& path);
/// Encodes `record` and replaces `path` with it crash-safely.
nrbf::Status WriteFile(const std::filesystem::path& path, const Record& record);

}  // namespace save
