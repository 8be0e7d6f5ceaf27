/*
 * Keeps one 32-bit mask per layer, where bit b of row a says whether a and b collide, and fills
 * the masks from JSON settings. Set writes both rows of a pair, so Collides needs to read only
 * one. FromJson starts with every pair colliding and only takes pairs away.
 */
#include "engine/physics/CollisionMatrix.h"

#include <map>
#include <nlohmann/json.hpp>

#include "engine/core/Json.h"
#include "engine/core/Log.h"

namespace engine {

CollisionMatrix::CollisionMatrix() {
  for (auto& row : rows_) row = ~0u;
}

bool CollisionMatrix::Collides(int a, int b) const {
  // A layer out of range collides with nothing; the check also keeps the index and the shift
  // valid.
  if (a < 0 || a > 31 || b < 0 || b > 31) return false;
  return (rows_[a] >> b) & 1u;
}

void CollisionMatrix::Set(int a, int b, bool collide) {
  if (a < 0 || a > 31 || b < 0 || b > 31) return;
  if (collide) {
    rows_[a] |= 1u << b;
    rows_[b] |= 1u << a;
  } else {
    rows_[a] &= ~(1u << b);
    rows_[b] &= ~(1u << a);
  }
}

CollisionMatrix CollisionMatrix::FromJson(const nlohmann::json& settings, const std::string& file) {
  CollisionMatrix m;
  if (!settings.is_object() || !settings.contains("collisions")) return m;

  std::map<std::string, int> layers;
  if (settings.contains("layers") && settings["layers"].is_object()) {
    for (const auto& [name, index] : settings["layers"].items()) {
      // A layer with an unusable index is left out here, so its name counts as unknown below.
      if (index.is_number_integer() && index.get<int>() >= 0 && index.get<int>() <= 31) {
        layers[name] = index.get<int>();
      }
    }
  }
  const auto& collisions = settings["collisions"];
  if (!collisions.is_object()) {
    Log::Error(file + ": field 'collisions' must be an object of layer name: [layer names]");
    return m;
  }

  // Allow-lists first, then the pairwise AND, so the order of entries does not matter.
  std::uint32_t allowed[32];
  for (auto& row : allowed) row = ~0u;
  for (const auto& [name, list] : collisions.items()) {
    const std::string field = "collisions." + name;
    const auto layer = layers.find(name);
    if (layer == layers.end()) {
      Log::Error(file + ": field '" + field + "' names no layer of 'layers'");
      continue;
    }
    if (!list.is_array()) {
      Log::Error(file + ": field '" + field + "' must be a list of layer names");
      continue;
    }
    // Starts empty, so an empty list forbids every layer, while unknown names are skipped and the
    // rest still count.
    std::uint32_t row = 0;
    for (const auto& other : list) {
      const auto found = other.is_string() ? layers.find(other.get<std::string>()) : layers.end();
      if (found == layers.end()) {
        Log::Error(file + ": field '" + field + "' lists " + Excerpt(other) +
                   ", which is not a layer of 'layers'");
        continue;
      }
      row |= 1u << found->second;
    }
    allowed[layer->second] = row;
  }
  for (int a = 0; a < 32; ++a) {
    for (int b = 0; b < 32; ++b) {
      // If layer 8 lists only 3 and layer 3 has no entry, the pair stays. If 3 lists only 5, it is
      // cleared although 8 allows it.
      const bool collide = ((allowed[a] >> b) & 1u) && ((allowed[b] >> a) & 1u);
      if (!collide) m.Set(a, b, false);
    }
  }
  return m;
}

}  // namespace engine
