#include "enemies/bosses/HeadBossController.h"

#include "enemies/attacks/HeadBossFireRainState.h"
#include "enemies/attacks/HeadBossLaunchFireChaserState.h"
#include "enemies/attacks/HeadBossLaunchSpiralBulletsState.h"
#include "engine/core/Random.h"

using engine::Random;

namespace HeadBoss {

RIFFRUN_REGISTER_COMPONENT(HeadBossController);

void HeadBossController::OnFinalBossUpdate() {
  if (StateFinished<FireRainState>() || StateFinished<LaunchSpiralBulletsState>()) {
    // Three times in four back to the fire rain.
    if (Random::Range(-2, 2) <= 0) {
      ExecuteState<FireRainState>();
    } else {
      ExecuteState<LaunchFireChaserState>();
    }
  } else if (StateFinished<LaunchFireChaserState>()) {
    // 2/5 spiral; of the rest, 2/5 more chasers and 3/5 fire rain.
    if (Random::Range(-2, 3) > 0) {
      ExecuteState<LaunchSpiralBulletsState>();
    } else if (Random::Range(-2, 3) > 0) {
      ExecuteState<LaunchFireChaserState>();
    } else {
      ExecuteState<FireRainState>();
    }
  }
}

}  // namespace HeadBoss
