#pragma once
// What a ray query answers, apart from the physics system so that code asking queries does not
// compile the physics library's headers.
#include "engine/core/Math.h"

namespace engine {

class Collider2D;
class Entity;

struct RaycastHit2D {
  Entity* entity = nullptr;
  Collider2D* collider = nullptr;
  Vec2 point{0, 0};
  Vec2 normal{0, 0};
  float distance = 0;
  float fraction = 0;  ///< distance over the ray's length
};

}  // namespace engine
