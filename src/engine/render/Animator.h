#pragma once
#include <set>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Sprite.h"

namespace engine {

/// One state of an animator: a clip of sprites shown at `fps`.
struct AnimationState {
  std::string name;
  std::vector<Asset<Sprite>> frames;
  float fps = 12;
  bool loop = true;

  void Fields(FieldVisitor& v) {
    v("name", name);
    v("frames", frames);
    v("fps", fps, FieldRange::Above(0));
    v("loop", loop);
  }
};

/// Plays one state at a time on the SpriteRenderer of its entity, in scaled time. Starts in the
/// first state.
class Animator : public Component {
  RIFFRUN_COMPONENT(Animator)
 public:
  std::vector<AnimationState> states;

  /// Switches to state `name` from its first frame. The state already playing carries on
  /// undisturbed; an unknown name changes nothing (and is warned about once).
  void Play(const std::string& name);
  /// Empty before any state plays.
  const std::string& currentState() const;
  /// Clip lengths played in the current state: 0.5 is halfway through the first time, 1.5
  /// halfway through the second loop.
  float normalizedTime() const;
  bool IsPlaying(std::string_view name) const { return current_ >= 0 && currentState() == name; }

  void OnCreate() override;
  void OnUpdate() override;
  void Fields(FieldVisitor& v) override { v("states", states); }
  void Require(Requirements& r) const override;

 private:
  const AnimationState* Current() const;
  void Apply();

  int current_ = -1;
  double time_ = 0;
  std::set<std::string, std::less<>> warned_;
};

}  // namespace engine
