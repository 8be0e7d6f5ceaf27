/*
 * Chooses the alien boss's next attack whenever one finishes. Each update asks after the three
 * attack states by type, and Follow logs the finished one and draws between the other two, so no
 * attack directly repeats itself.
 */
#include "enemies/bosses/AlienFinalBossController.h"

#include "enemies/attacks/AlienBossCircularBulletRainState.h"
#include "enemies/attacks/AlienBossLaunchFireWaveState.h"
#include "enemies/attacks/AlienBossThrowSpikesState.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

using namespace engine;

namespace AlienBoss {

RIFFRUN_REGISTER_COMPONENT(AlienFinalBossController);

template <class Likely, class Other>
void AlienFinalBossController::Follow(const char* finished) {
  Log::Info(finished);
  // The draw is -2, -1, 0 or 1, and three of those four values pick Likely.
  if (Random::Range(-2, 2) <= 0) {
    ExecuteState<Likely>();
  } else {
    ExecuteState<Other>();
  }
}

void AlienFinalBossController::OnFinalBossUpdate() {
  // Entering a state clears the finished flag, so at most one of these acts in a frame.
  if (StateFinished<ThrowSpikesState>()) Follow<CircularBulletRainState, LaunchFireWaveState>("ThrowSpikesState");
  if (StateFinished<LaunchFireWaveState>()) Follow<CircularBulletRainState, ThrowSpikesState>("LaunchFireWaveState");
  if (StateFinished<CircularBulletRainState>()) Follow<LaunchFireWaveState, ThrowSpikesState>("CircularBulletRainState");
}

}  // namespace AlienBoss
