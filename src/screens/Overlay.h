#pragma once
#include "engine/core/Component.h"

/// The overlays that cover the game, lowest first. A higher one hides the lower ones while it is
/// up: the loading screen covers everything, a question asked must be seen over a game over, a
/// death hides the level's title, and the level's own panels (a tutorial sign's words, a special
/// level's countdown) wait for the title to go; the credits at the end of the game come over the
/// closing message.
enum class OverlayRank : int { Hud = 0, LevelTitle = 1, GameOver = 2, Dialog = 3, Loading = 4, Credits = 5 };
RIFFRUN_ENUM(OverlayRank,
             {{"Hud", 0}, {"LevelTitle", 1}, {"GameOver", 2}, {"Dialog", 3}, {"Loading", 4}, {"Credits", 5}});

/// Keeps overlay screens from drawing over each other: while an overlay of a higher rank is up
/// (its canvas group above zero), this one's canvas is switched off, so it neither shows nor takes
/// input, and it comes back when that one has gone. Its own sequences run on meanwhile.
class Overlay : public engine::Component {
  RIFFRUN_COMPONENT(Overlay)
 public:
  OverlayRank rank = OverlayRank::LevelTitle;
  /// Up from the moment it is made, before its group fades in: the level's title waits a moment
  /// before it shows, and a sign's panel shown meanwhile would be hidden again as it came.
  bool upWhileTransparent = false;

  /// Shown at all, or about to be: active, and its canvas group (if any) above zero unless
  /// `upWhileTransparent`.
  bool IsUp() const;
  /// Whether an overlay of a higher rank is up.
  bool Outranked() const;

  void OnEnable() override { ShowUnlessOutranked(); }
  void OnLateUpdate() override { ShowUnlessOutranked(); }
  void Fields(engine::FieldVisitor& v) override;
  void Require(engine::Requirements& r) const override;

 private:
  /// Its canvas off while it is outranked, on otherwise.
  void ShowUnlessOutranked();
};
