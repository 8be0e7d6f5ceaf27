#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace engine {

/// Parses JSON text; nullopt with `error` naming `file`, the byte and the field where it broke.
/// A number too large for a double is such an error, not an exception.
std::optional<nlohmann::json> ParseJson(const std::string& text, const std::string& file,
                                        std::string& error);

/// `value` as JSON text for an error message: nesting beyond a few levels and text beyond a line
/// are elided, so a value of any size or depth makes a short message.
std::string Excerpt(const nlohmann::json& value);

}  // namespace engine
