#pragma once
#include <string>

#include "engine/core/Component.h"

namespace engine {
class Text;
}

/// The player's settings, from the main menu or the pause panel: the music and effects volumes,
/// fullscreen, the window's size, muting, pausing and drawing when the window loses the focus,
/// the touch build's on-screen controls, and the controls screen. Each change is applied and
/// saved at once.
class SettingsScreen : public engine::Component {
  RIFFRUN_COMPONENT(SettingsScreen)
 public:
  engine::Ref<engine::Text> musicText;
  engine::Ref<engine::Text> effectsText;
  engine::Ref<engine::Text> fullscreenText;
  engine::Ref<engine::Text> windowText;
  engine::Ref<engine::Text> muteText;
  engine::Ref<engine::Text> pauseText;
  engine::Ref<engine::Text> drawText;
  engine::Ref<engine::Text> touchText;
  /// The touch controls' row, shown on the touch build only.
  engine::Ref<engine::Entity> touchRow;

  /// The open screen, or nullptr.
  static SettingsScreen* instance();
  /// Opens the screen (or gives the open one); nullptr when its template is broken.
  static SettingsScreen* Open();

  /// "music+", "music-", "effects+" or "effects-": a tenth up or down.
  void Adjust(std::string what);
  /// "fullscreen", "mute", "pause", "draw" or "touch".
  void Toggle(std::string what);
  void NextWindowSize();
  void OpenControls();
  void Close();
  /// Shows the settings as they now are (the fullscreen key changes one from outside).
  void Refresh();

  void OnCreate() override;
  void Fields(engine::FieldVisitor& v) override;

 private:
  /// Applies, saves and shows the settings as they now are; the window only when `window` (its
  /// own settings changed), so that a volume leaves a window the command line chose as it is.
  void Changed(bool window);
};
