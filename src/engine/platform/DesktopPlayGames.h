#pragma once
#include <string>

#include "engine/core/World.h"
#include "engine/platform/LocalPlayGames.h"

namespace engine {

class Entity;

/// The local game services with their two screens drawn in the game: a full-screen panel over
/// everything listing the achievements or the leaderboards, closed by its Close button or
/// "Cancel". A screen survives scene changes until it is closed.
class DesktopPlayGames final : public LocalPlayGames, public System {
 public:
  /// Canvas order of the screens: over every game screen and dialog.
  static constexpr int kSortingOrder = 900;

  explicit DesktopPlayGames(World& world, std::string cataloguePath = "gpgs.json")
      : LocalPlayGames(std::move(cataloguePath)), world_(world) {}
  DesktopPlayGames(World& world, PlayGamesCatalogue catalogue) : LocalPlayGames(std::move(catalogue)), world_(world) {}

  void ShowAchievementsUI() override;
  void ShowLeaderboardUI() override;

  /// The screen shown now, or nullptr.
  Entity* screen() const { return screen_.get(); }
  void CloseScreen();

 private:
  /// A fresh screen titled `title`, replacing any other; returns the panel to fill.
  Entity& OpenScreen(const std::string& name, const std::string& title);
  /// One line of the panel, `row` lines below its title.
  void AddRow(Entity& panel, int row, const std::string& icon, bool lit, const std::string& text,
              const std::string& detail);

  World& world_;
  Ref<Entity> screen_;
};

}  // namespace engine
