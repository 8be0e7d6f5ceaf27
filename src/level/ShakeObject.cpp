#include "level/ShakeObject.h"

#include <cmath>

#include "engine/core/World.h"

using namespace engine;

RIFFRUN_REGISTER_COMPONENT(ShakeObject);

namespace {
constexpr double kAmplitude = 0.05;
constexpr double kRate = 40;  // radians per second: a period of about 0.16 s
}  // namespace

void ShakeObject::OnUpdate() {
  const double t = world().clock().time;
  transform().SetLocalPosition({static_cast<float>(kAmplitude * std::sin(kRate * t)), 0, 0});
}
