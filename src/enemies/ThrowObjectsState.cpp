/*
 * Runs a throwing attack as a sequence chosen by throwType on entry. Either sequence waits out the
 * execute delay, walks the list in order and ends in Finish, which tells the enemy that the state
 * is over. An empty list goes straight to Finish.
 */
#include "enemies/ThrowObjectsState.h"

#include <string>

#include "enemies/EnemyBehaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "level/ThrowableObject.h"
#include "presentation/AudioManager.h"
#include "presentation/CameraController.h"

using namespace engine;

RIFFRUN_REGISTER_COMPONENT(ThrowObjectsState);

void ThrowObjectsState::OnEnterState() {
  switch (throwType) {
    case ThrowType::Random:
      // The draw overwrites the field: if 2 becomes 1.5, the next entry draws between 0 and 1.5.
      delayBetweenObjects = delayBetweenObjects > 0 ? Random::Range(0.0f, delayBetweenObjects) : 0.0f;
      StartSequence(ThrowRandom());
      return;
    case ThrowType::AllObjects:
      StartSequence(ThrowAllObjects());
      return;
  }
  // A value from a hand-edited file that names no kind: the attack would never end.
  Log::Error(entity().Path() + ": " + TypeName() + " field 'throwType' is " +
             std::to_string(static_cast<int>(throwType)) + ", which is neither Random nor AllObjects; it throws nothing");
}

void ThrowObjectsState::Throw(ThrowableObject& object) {
  if (launchSfx) AudioManager::instance()->PlaySfx(launchSfx);
  // A scene without a camera controller still throws, just without the shake.
  if (CameraController* camera = CameraController::instace()) camera->ShakeVerticalCameraSmooth();
  object.StartMove(moveTrap, trapSpeed);
}

Sequence ThrowObjectsState::ThrowAllObjects() {
  co_await Wait(stateExecuteDelay);
  for (const Ref<ThrowableObject>& spike : spikes) {
    if (ThrowableObject* object = spike.get()) Throw(*object);
    // Three objects at 0.5 s apart go at 0, 0.5 and 1 s, and Finish begins at 1.5 s.
    co_await Wait(delayBetweenObjects);
  }
  co_await Finish();
}

Sequence ThrowObjectsState::ThrowRandom() {
  co_await Wait(stateExecuteDelay);
  // One time in four the even places go, otherwise the odd ones; never both in one entry.
  const bool even = Random::Range(-2, 2) > 0;
  for (std::size_t k = 0; k < spikes.size(); ++k) {
    // Of five elements, even sends 0, 2 and 4, odd sends 1 and 3. A list of one throws nothing on
    // an odd draw.
    if ((k % 2 == 0) == even) {
      if (ThrowableObject* object = spikes[k].get()) Throw(*object);
    }
    co_await Wait(delayBetweenObjects);
  }
  co_await Finish();
}

Sequence ThrowObjectsState::Finish() {
  co_await Wait(stateExitTime);
  if (enemyBehaviour) enemyBehaviour->StateFinished();
}

void ThrowObjectsState::Fields(FieldVisitor& v) {
  EnemyState::Fields(v);
  v("throwType", throwType);
  v("moveTrap", moveTrap);
  v("trapSpeed", trapSpeed);
  v("delayBetweenObjects", delayBetweenObjects);
  v("spikes", spikes);
  v("launchSfx", launchSfx);
}
