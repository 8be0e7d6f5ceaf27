// One physics frame of a busy level: 1,000 dynamic bodies on the ground and 200 sensor queries
// (ground checks and sight lines), as the game runs them each fixed step.
#include <benchmark/benchmark.h>

#include "engine/core/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody2D.h"

using namespace engine;

namespace {

constexpr int kBodies = 1000;
constexpr int kColumns = 250;
constexpr int kQueries = 200;
constexpr float kDt = 1.0f / 60.0f;

void BuildLevel(World& world) {
  Entity& ground = world.CreateEntity("Ground");
  ground.transform().SetLocalPosition({0, -0.5f, 0});
  // 2 * 250 + 20 makes the ground 520 units wide, reaching 260 to each side of the origin, while
  // the columns of bodies span only x = -250 to 248.
  ground.AddComponent<BoxCollider2D>().size = {2 * kColumns + 20.0f, 1};
  for (int i = 0; i < kBodies; ++i) {
    Entity& e = world.CreateEntity("Body");
    const int column = i % kColumns, row = i / kColumns;
    // Fills four rows of 250 columns, 2 units apart. Body 251 is column 1, row 1, so it starts at
    // x = (1 - 125) * 2 = -248 and y = 1.7. Rows start 1.2 apart, more than a body's height, so
    // nothing overlaps at first.
    e.transform().SetLocalPosition({(column - kColumns / 2) * 2.0f, 0.5f + row * 1.2f, 0});
    e.AddComponent<Rigidbody2D>();
    if (i % 2) {
      e.AddComponent<CircleCollider2D>().radius = 0.45f;
    } else {
      e.AddComponent<BoxCollider2D>().size = {0.9f, 0.9f};
    }
  }
}

int Queries() {
  int found = 0;
  for (int i = 0; i < kQueries / 2; ++i) {
    // The stride of 37 shares no factor with 500, so the 100 positions all differ and scatter over
    // -250 to 249: i = 14 gives 518 % 500 - 250 = -232.
    const float x = static_cast<float>((i * 37) % (2 * kColumns)) - kColumns;
    found += Physics2D::OverlapCircle({x, 0.2f}, 0.3f) != nullptr;
    found += Physics2D::Raycast({x, 6}, {0, -1}, 8).has_value();
  }
  return found;
}

void PhysicsFrame(benchmark::State& state, bool allowSleep) {
  Log::SetQuiet(true);
  World world;
  PhysicsSystem& physics = world.AddSystem<PhysicsSystem>(world);
  // Chosen before any body exists. With sleeping off, resting bodies keep being simulated, which
  // is the worst case.
  physics.box2d().SetAllowSleeping(allowSleep);
  BuildLevel(world);
  for (int i = 0; i < 180; ++i) world.Frame(kDt);  // let the piles settle
  int found = 0;
  for (auto _ : state) {
    found += Queries();
    world.Frame(kDt);
  }
  benchmark::DoNotOptimize(found);
  int awake = 0;
  for (b2Body* b = physics.box2d().GetBodyList(); b; b = b->GetNext()) awake += b->IsAwake();
  state.counters["awake"] = awake;
}

void BM_PhysicsFrameSettled(benchmark::State& state) { PhysicsFrame(state, true); }
void BM_PhysicsFrameAllAwake(benchmark::State& state) { PhysicsFrame(state, false); }

}  // namespace

BENCHMARK(BM_PhysicsFrameSettled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhysicsFrameAllAwake)->Unit(benchmark::kMillisecond);
