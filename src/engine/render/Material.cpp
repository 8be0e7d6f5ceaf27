/*
 * Looks up named material properties without ever adding one, so a name nobody set reads as zero.
 */
#include "engine/render/Material.h"

namespace engine {

float Material::GetFloat(std::string_view name) const {
  auto it = floats_.find(name);
  return it == floats_.end() ? 0.0f : it->second;
}

Vec2 Material::GetVector(std::string_view name) const {
  auto it = vectors_.find(name);
  return it == vectors_.end() ? Vec2(0, 0) : it->second;
}

}  // namespace engine
