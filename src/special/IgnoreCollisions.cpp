/*
 * Switches off collisions among the colliders found at start; ones added later are not covered.
 */
#include "special/IgnoreCollisions.h"

#include <vector>

#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"

using namespace engine;

RIFFRUN_REGISTER_COMPONENT(IgnoreCollisions);

void IgnoreCollisions::OnStart() {
  std::vector<Collider2D*> colliders;
  entity().GetComponentsInChildren(colliders);
  for (std::size_t i = 0; i < colliders.size(); ++i) {
    // Starting at i + 1 visits each pair once.
    for (std::size_t j = i + 1; j < colliders.size(); ++j) Physics2D::IgnoreCollision(*colliders[i], *colliders[j]);
  }
}
