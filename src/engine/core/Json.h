#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace engine {

/// Parses JSON text; nullopt with `error` naming `file` and the byte where it broke.
std::optional<nlohmann::json> ParseJson(const std::string& text, const std::string& file,
                                        std::string& error);

}  // namespace engine
