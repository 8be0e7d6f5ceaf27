#pragma once
#include <optional>
#include <string>
#include <vector>

namespace engine {

/// The scene names of "build.json", in order. Empty with `error` naming the file and the field when
/// the list is missing, empty or holds something other than names.
std::optional<std::vector<std::string>> ReadBuildList(std::string& error);

}  // namespace engine
