/*
 * Tells whether something on the chosen layers touches the sensor, by querying physics at the
 * entity's current position on each call. The stored direction and result are refreshed by that
 * call, so they describe the last query and not the present moment.
 */
#include "player/LayerChecker.h"

#include <cmath>

#include "engine/physics/Physics2D.h"

using namespace engine;

RIFFRUN_REGISTER_COMPONENT(LayerChecker);

void LayerChecker::CalculateDirection() {
  // Degrees become radians here: an angle of 90 gives about (0, 1), straight up.
  const float radians = angle * 3.14159265358979f / 180.0f;
  direction = {std::cos(radians), std::sin(radians)};
}

bool LayerChecker::isTouching() {
  CalculateDirection();
  const Vec2 p(transform().position());
  switch (layerCheckerType) {
    case LayerCheckerType::Ray: {
      const auto hit = Physics2D::Raycast(p, direction, distance, targetLayerMask);
      touchingObjectTagName = hit ? hit->entity->tag() : "";
      _isTouching = hit.has_value();
      break;
    }
    // Circle and box queries leave touchingObjectTagName as it was; a ray rewrites it on both hit
    // and miss.
    case LayerCheckerType::Circle:
      _isTouching = Physics2D::OverlapCircle(p, distance, targetLayerMask) != nullptr;
      break;
    case LayerCheckerType::Square:
      _isTouching = Physics2D::OverlapBox(p, size, 0, targetLayerMask) != nullptr;
      break;
  }
  return _isTouching;
}

void LayerChecker::Fields(FieldVisitor& v) {
  v("colorRange", colorRange);
  v("layerCheckerType", layerCheckerType);
  v("targetLayerMask", targetLayerMask);
  v("angle", angle);
  v("direction", direction);
  v("distance", distance);
  v("size", size);
  v("_isTouching", _isTouching);
  v("touchingObjectTagName", touchingObjectTagName);
}
