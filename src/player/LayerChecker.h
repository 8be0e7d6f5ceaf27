#pragma once
#include <string>

#include "engine/core/Component.h"

enum class LayerCheckerType : int { Ray = 0, Circle = 1, Square = 2 };
RIFFRUN_ENUM(LayerCheckerType, {{"Ray", 0}, {"Circle", 1}, {"Square", 2}});

/// A sensor on a child entity: does something on the chosen layers touch this ray, circle or box
/// right now? Every read is a fresh query.
class LayerChecker : public engine::Component {
  RIFFRUN_COMPONENT(LayerChecker)
 public:
  /// For drawing the sensor while editing; not used in play.
  engine::Color colorRange;
  LayerCheckerType layerCheckerType = LayerCheckerType::Ray;
  engine::LayerMask targetLayerMask;
  /// Degrees from +x, counter-clockwise, in world space; the ray ignores the entity's rotation.
  float angle = 0;
  engine::Vec2 direction{1, 0};
  /// Ray length, or circle radius, in units.
  float distance = 0;
  /// Box width and height in units.
  engine::Vec2 size{0, 0};
  std::string touchingObjectTagName;

  bool isTouching();
  const std::string& GetTouchingObjectTagName() const { return touchingObjectTagName; }
  void CalculateDirection();

  void Fields(engine::FieldVisitor& v) override;

 private:
  bool _isTouching = false;
};
