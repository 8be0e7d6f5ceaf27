#pragma once
#include "engine/core/Sequence.h"
#include "screens/CanvasFade.h"

/// Runs a fade on the fader itself, to be waited for: if the fader goes away mid-fade, the wait
/// simply ends. An empty fader has nothing to wait for.
inline engine::SequenceHandle RunFadeIn(CanvasFade* fade) {
  return fade ? fade->StartSequence(fade->_FadeIn()) : engine::SequenceHandle();
}
inline engine::SequenceHandle RunFadeOut(CanvasFade* fade) {
  return fade ? fade->StartSequence(fade->_FadeOut()) : engine::SequenceHandle();
}
