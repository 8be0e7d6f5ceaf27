/*
 * Attack that does its work on entry: it activates randomly drawn platforms, then a sequence waits
 * out stateExitTime and reports completion to the owning enemy.
 */
#include "enemies/ActivatePlatformsState.h"

#include "enemies/EnemyBehaviour.h"
#include "engine/core/Random.h"
#include "level/FollowWayPoints.h"

using namespace engine;

RIFFRUN_REGISTER_COMPONENT(ActivatePlatformsState);

namespace {
constexpr int kPlatformsPerEntry = 2;
}  // namespace

void ActivatePlatformsState::OnEnterState() {
  for (int i = 0; i < kPlatformsPerEntry; ++i) ActivateRandomPlatform();
  StartSequence(Exit());
}

void ActivatePlatformsState::ActivateRandomPlatform() {
  if (platforms.empty()) return;
  // The upper bound has to be exclusive for the index to stay valid: three platforms give 0, 1 or
  // 2.
  const int i = Random::Range(0, static_cast<int>(platforms.size()));
  if (FollowWayPoints* platform = platforms[static_cast<std::size_t>(i)].get()) platform->Activate();
}

Sequence ActivatePlatformsState::Exit() {
  co_await Wait(stateExitTime);
  if (enemyBehaviour) enemyBehaviour->StateFinished();
}

void ActivatePlatformsState::Fields(FieldVisitor& v) {
  EnemyState::Fields(v);
  v("platforms", platforms);
}
