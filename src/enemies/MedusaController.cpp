/*
 * Moves an awake enemy forward at a steady pace while a cosine of the time since creation drives
 * it up and down.
 */
#include "enemies/MedusaController.h"

#include <cmath>

#include "engine/core/World.h"

using namespace engine;

RIFFRUN_REGISTER_COMPONENT(MedusaController);

void MedusaController::OnAwakeObject() { createdAt_ = world().clock().time; }

void MedusaController::OnEnemyUpdate() {
  const Clock& clock = world().clock();
  const float ahead = glm::normalize(transform().right()).x;
  const float wave = static_cast<float>(std::cos((clock.time - createdAt_) * waveSpeed));
  // The wave is a velocity, not a height: amplitude 6 at cosine 1 over 0.02 s rises 0.12 units.
  transform().Translate({ahead * moveSpeed * clock.deltaTime, wave * amplitude * clock.deltaTime, 0});
}

void MedusaController::Fields(FieldVisitor& v) {
  EnemyBehaviour::Fields(v);
  v("moveSpeed", moveSpeed);
  v("waveSpeed", waveSpeed);
  v("amplitude", amplitude);
}
