#pragma once

/// Hears about every level change that goes through SceneHelper.
class ISceneStateReporter {
 public:
  virtual ~ISceneStateReporter() = default;
  /// The new scene has loaded and is active.
  virtual void OnLoadNewLevel() = 0;
  /// A level change is about to load a new scene; the old scene is still active.
  virtual void OnStartLoadNewLevel() = 0;
};
