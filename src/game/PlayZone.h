#pragma once
#include "engine/core/Component.h"
#include "engine/core/Sequence.h"

/// A trigger that acts on the Guy when he comes into it in play. He can walk in during the
/// second after a level change, while play has not begun: if he is still inside when it begins,
/// the zone acts then, as if he had just come in.
class PlayZone : public engine::Component {
 public:
  void OnTriggerBegin(engine::Entity& other) final;
  void OnTriggerEnd(engine::Entity& other) final;

 protected:
  virtual void OnGuyEnter(engine::Entity& guy) = 0;

 private:
  engine::Sequence EnterOncePlayBegins();

  engine::Ref<engine::Entity> guyInside_;  // came in before play began
  int guyContacts_ = 0;                     // his colliders inside
  engine::SequenceHandle waitingForPlay_;
};
