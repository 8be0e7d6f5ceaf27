#pragma once
#include <string>

#include "engine/core/Component.h"

class CanvasFade;
namespace engine {
class Text;
}

/// The end of the campaign (also shown from the menu's extras): the game's name, thanks, and the
/// play time and deaths of the save, until the player presses any key.
class CreditsScreen : public engine::Component {
  RIFFRUN_COMPONENT(CreditsScreen)
 public:
  engine::Ref<CanvasFade> canvasFade;
  engine::Ref<engine::Text> playTimeText;
  engine::Ref<engine::Text> deathsText;

  static CreditsScreen* instance();

  /// Fills in the save's figures, fades in and waits for a key that goes down once it is shown.
  engine::Sequence ShowScreen();
  /// Fades out, then destroys the screen so that another ending makes a fresh one.
  engine::Sequence HideScreen();

  /// "m:ss" under an hour, "h:mm:ss" from an hour on; whole seconds, rounded down.
  static std::string FormatPlayTime(float seconds);

  void Fields(engine::FieldVisitor& v) override;
};
