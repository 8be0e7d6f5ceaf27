#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace engine {

class World;

/// Every live entity in creation order: path, tag, layer, active, persistent, world position and
/// rotation, and each component with its fields. Deterministic for a deterministic run.
nlohmann::json DumpWorld(const World& world);
/// Writes DumpWorld to `path`; false (and a log line) when the file cannot be written.
bool WriteDump(const World& world, const std::string& path);

}  // namespace engine
