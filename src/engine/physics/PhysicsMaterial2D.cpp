/*
 * Reads a physics material from JSON and registers that reader with the asset loader during static
 * initialisation. Load stops at the first problem, fills `error` and returns null, so a caller
 * gets either a complete material or none.
 */
#include "engine/physics/PhysicsMaterial2D.h"

#include "engine/core/Json.h"
#include "engine/core/Assets.h"
#include "engine/core/Reflection.h"

namespace engine {
namespace {

// A missing field is no error: `out` keeps the default it came with. The type is tested before the
// value is read, since get<float>() throws on a string or an object.
bool ReadNonNegative(const nlohmann::json& j, const char* field, float& out,
                     const std::string& file, std::string& error) {
  if (!j.contains(field)) return true;
  const auto& v = j[field];
  if (!v.is_number() || v.get<float>() < 0) {
    error = file + ": field '" + field + "' must be a number >= 0";
    return false;
  }
  out = v.get<float>();
  return true;
}

const bool registered = [] {
  AssetLoader<PhysicsMaterial2D>::load() = &PhysicsMaterial2D::Load;
  // The game tunes materials as it plays (the Guy's grip), which must not reach another world.
  AssetLoader<PhysicsMaterial2D>::perWorld() = true;
  return true;
}();

}  // namespace

std::shared_ptr<PhysicsMaterial2D> PhysicsMaterial2D::Load(const std::string& path,
                                                           std::string& error) {
  (void)registered;
  const std::string file = Assets::Path(path);
  const auto text = Assets::ReadText(path, error);
  if (!text) return nullptr;
  const auto j = ParseJson(*text, file, error);
  if (!j) return nullptr;
  if (!j->is_object()) {
    error = file + ": a physics material must be an object {\"friction\", \"bounciness\"}";
    return nullptr;
  }
  auto material = std::make_shared<PhysicsMaterial2D>();
  if (!ReadNonNegative(*j, "friction", material->friction, file, error) ||
      !ReadNonNegative(*j, "bounciness", material->bounciness, file, error)) {
    return nullptr;
  }
  // Unknown keys are refused so that a misspelt "bounciness" is reported instead of silently
  // leaving the default in force.
  for (const auto& [key, value] : j->items()) {
    if (key != "friction" && key != "bounciness") {
      error = file + ": unknown field '" + key + "' (a material has friction and bounciness)";
      return nullptr;
    }
  }
  return material;
}

}  // namespace engine
