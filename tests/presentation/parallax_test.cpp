// Background layers under a moving camera rig: each follows the rig by its share, and slides by
// whole picture widths so it never runs out however far the rig goes.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/SpriteRenderer.h"
#include "presentation/ParallaxLayer.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

class Parallax : public WorldTest {
 protected:
  /// A layer of the hills' middle picture (8 units wide) at scale 2 under `rig`: a period of 16.
  ParallaxLayer& Layer(Entity& rig, float follow) {
    Entity& e = world.CreateEntity("Layer", &rig);
    e.SetActive(false);  // its fields set before it is created, as a scene file sets them
    e.transform().SetLocalScale({2, 2, 1});
    auto& renderer = e.AddComponent<SpriteRenderer>();
    EXPECT_FALSE(renderer.sprite.Assign("sprites/backgrounds.png#hills_mid", world).has_value());
    renderer.drawMode = SpriteDrawMode::Tiled;
    auto& layer = e.AddComponent<ParallaxLayer>();
    layer.follow = follow;
    e.SetActive(true);
    return layer;
  }
  static constexpr float kPeriod = 16;
};

TEST_F(Parallax, ALayerFollowsTheRigByItsShareUpToWholePictureWidths) {
  struct Case {
    float follow;
    float rigX;
  };
  const Case cases[] = {{1, 7}, {0.8f, 5}, {0.8f, -5}, {0.5f, 10}, {0, 3}, {0.6f, 1000}, {0.6f, 1003}};
  for (const Case& c : cases) {
    SCOPED_TRACE("follow " + std::to_string(c.follow) + " rig at " + std::to_string(c.rigX));
    Entity& rig = world.CreateEntity("Rig");
    rig.transform().SetLocalPosition({0, 2, 0});
    ParallaxLayer& layer = Layer(rig, c.follow);
    Step();
    rig.transform().SetLocalPosition({c.rigX, 3, 0});
    Step();
    const Vec3 at = layer.transform().position();
    // Where it would be without wrapping, to within a whole number of periods.
    const float periods = (at.x - c.follow * c.rigX) / kPeriod;
    EXPECT_NEAR(periods, std::round(periods), 1e-3f);
    EXPECT_LE(std::abs(at.x - c.rigX), kPeriod / 2 + 1e-3f) << "within half a picture of the view's middle";
    EXPECT_FLOAT_EQ(at.y, 3) << "vertically it stays with the rig";
    world.Destroy(rig);
    Step();
  }
}

TEST_F(Parallax, AShareOutsideZeroToOneIsReported) {
  Entity& rig = world.CreateEntity("Rig");
  Layer(rig, 1.5f);
  EXPECT_TRUE(Logged("Rig/Layer: ParallaxLayer field 'follow' is 1.5"));
}

}  // namespace
