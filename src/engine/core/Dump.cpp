/*
 * Turns a world into one JSON document and writes it to a file. Every component describes itself
 * through its Fields method, here visited by a writer that stores the values in that component's
 * JSON object.
 */
#include "engine/core/Dump.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/JsonFields.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

using nlohmann::json;

namespace {
json Vec(const Vec3& v) {
  return json::array({JsonFieldWriter::Number(v.x), JsonFieldWriter::Number(v.y),
                      JsonFieldWriter::Number(v.z)});
}
}  // namespace

json DumpWorld(const World& world) {
  json entities = json::array();
  for (Entity* e : world.entities()) {
    // The world's entity list can hold null slots, which must be skipped before anything is read
    // from them.
    if (!e) continue;
    json components = json::array();
    for (const auto& c : e->components()) {
      json fields = json::object();
      // Set before Fields runs, so a component field that is itself called "type" or "enabled"
      // would replace the value stored here.
      fields["type"] = c->TypeName();
      fields["enabled"] = c->enabled();
      JsonFieldWriter writer(fields);
      c->Fields(writer);
      components.push_back(std::move(fields));
    }
    entities.push_back({{"path", e->Path()},
                        {"tag", e->tag()},
                        {"layer", e->layer()},
                        {"active", e->activeInHierarchy()},
                        {"persistent", e->persistent()},
                        {"position", Vec(e->transform().position())},
                        {"rotation", Vec(e->transform().eulerAngles())},
                        {"components", std::move(components)}});
  }
  return json{{"scene", world.activeScene()},
              {"frame", world.clock().frameCount},
              {"time", world.clock().time},
              {"entities", std::move(entities)}};
}

bool WriteDump(const World& world, const std::string& path) {
  std::ofstream out(path, std::ios::trunc);
  if (!out) {
    Log::Error(path + ": cannot write the dump");
    return false;
  }
  out << DumpWorld(world).dump(1) << '\n';
  // Closing flushes the buffered text, so a write that fails only at that moment still shows in
  // the stream state tested next.
  out.close();
  if (!out) Log::Error(path + ": cannot write the dump (the disk may be full)");
  return static_cast<bool>(out);
}

}  // namespace engine
