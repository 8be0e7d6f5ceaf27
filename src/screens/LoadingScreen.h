#pragma once
#include "engine/core/Component.h"

class CanvasFade;

/// Covers the view while a level change leaves the old scene and loads the new one; can show a
/// closing message when the player goes past the last level. Its words show only while its
/// backdrop covers the whole view.
class LoadingScreen : public engine::Component {
  RIFFRUN_COMPONENT(LoadingScreen)
 public:
  engine::Ref<engine::Entity> tobeContinued;
  engine::Ref<CanvasFade> canvasFade;
  /// Everything but the backdrop.
  engine::Ref<engine::Entity> words;

  static LoadingScreen* instance();

  engine::Sequence ShowScreen(bool showLastMessage);
  /// Fades out, then destroys the screen so the next change makes a fresh one.
  engine::Sequence HideScreen();

  void Fields(engine::FieldVisitor& v) override;
};
