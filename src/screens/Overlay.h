#pragma once
#include "engine/core/Component.h"

/// The overlays that cover the game, lowest first. A higher one hides the lower ones while it is
/// up: the loading screen covers everything, a question asked must be seen over a game over, and
/// a death hides the level's title; the credits at the end of the game come over the closing
/// message.
enum class OverlayRank : int { LevelTitle = 0, GameOver = 1, Dialog = 2, Loading = 3, Credits = 4 };
RIFFRUN_ENUM(OverlayRank, {{"LevelTitle", 0}, {"GameOver", 1}, {"Dialog", 2}, {"Loading", 3}, {"Credits", 4}});

/// Keeps overlay screens from drawing over each other: while an overlay of a higher rank is up
/// (its canvas group above zero), this one's canvas is switched off, so it neither shows nor takes
/// input, and it comes back when that one has gone. Its own sequences run on meanwhile.
class Overlay : public engine::Component {
  RIFFRUN_COMPONENT(Overlay)
 public:
  OverlayRank rank = OverlayRank::LevelTitle;

  /// Shown at all: active, and its canvas group (if any) above zero.
  bool IsUp() const;
  /// Whether an overlay of a higher rank is up.
  bool Outranked() const;

  void OnLateUpdate() override;
  void Fields(engine::FieldVisitor& v) override;
};
