/*
 * Turns the time spent in the current state into one of its sprites and puts it on the entity's
 * SpriteRenderer. Play picks the state and resets the time, OnUpdate advances it, and both end in
 * Apply.
 */
#include "engine/render/Animator.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

RIFFRUN_REGISTER_COMPONENT(Animator);

void Animator::Require(Requirements& r) const { r.Need<SpriteRenderer>(); }

const AnimationState* Animator::Current() const {
  // The list is public and may shrink after Play, so the index is checked on each use.
  if (current_ < 0 || static_cast<std::size_t>(current_) >= states.size()) return nullptr;
  return &states[static_cast<std::size_t>(current_)];
}

const std::string& Animator::currentState() const {
  static const std::string none;
  const AnimationState* s = Current();
  return s ? s->name : none;
}

void Animator::Play(const std::string& name) {
  if (IsPlaying(name)) return;
  for (std::size_t i = 0; i < states.size(); ++i) {
    if (states[i].name == name) {
      current_ = static_cast<int>(i);
      time_ = 0;
      // Shows the first frame at once instead of at the next update.
      Apply();
      return;
    }
  }
  if (warned_.insert(name).second) {
    Log::Warning("Animator on '" + entity().Path() + "': no state '" + name + "'");
  }
}

float Animator::normalizedTime() const {
  const AnimationState* s = Current();
  if (!s || s->frames.empty() || s->fps <= 0) return 0;
  return static_cast<float>(time_ * s->fps / static_cast<double>(s->frames.size()));
}

void Animator::OnCreate() {
  // A state chosen before creation is kept.
  if (current_ < 0 && !states.empty()) Play(states.front().name);
}

void Animator::OnUpdate() {
  time_ += world().clock().deltaTime;
  Apply();
}

void Animator::Apply() {
  const AnimationState* s = Current();
  auto* renderer = GetComponent<SpriteRenderer>();
  if (!s || s->frames.empty() || !renderer) return;
  const auto count = static_cast<double>(s->frames.size());
  // The epsilon keeps a frame boundary reached by summed frame times on the later frame. Counted
  // in doubles: a fast animation run long passes any integer type.
  const double elapsed = s->fps > 0 ? std::floor(time_ * s->fps + 1e-6) : 0;
  // At 12 fps, 0.75 s is frame 9: with 6 frames a loop shows index 3, a single run stays on 5.
  const double frame = s->loop ? std::fmod(elapsed, count) : std::min(elapsed, count - 1);
  // Converting an infinite or NaN value to an integer is undefined, so those show the first frame.
  const Asset<Sprite>& sprite = s->frames[std::isfinite(frame) ? static_cast<std::size_t>(frame) : 0];
  if (renderer->sprite.get() != sprite.get()) renderer->sprite = sprite;
}

}  // namespace engine
