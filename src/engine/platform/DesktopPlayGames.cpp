/*
 * Builds the achievements and leaderboards screens out of UI entities. Each Show call has
 * OpenScreen replace any open screen with a new canvas and panel, then fills the panel through
 * AddRow from the catalogue and the records of LocalPlayGames. The rows are made once, on opening,
 * so later progress shows only when the screen is opened again. The Close button and the canvas's
 * cancel action both end in CloseScreen.
 */
#include "engine/platform/DesktopPlayGames.h"

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {
constexpr float kRowHeight = 64;
constexpr Color kInk{0.17f, 0.11f, 0.05f, 1};
constexpr Color kLocked{0.45f, 0.45f, 0.45f, 1};

// The size is relative to the span between the anchors: equal anchors take it as it is, while
// stretched ones pass zero to fill the parent or a negative value to leave a margin.
Entity& Element(World& world, const std::string& name, Entity& parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 position,
                Vec2 size) {
  Entity& e = world.CreateEntity(name, &parent);
  auto& rect = e.AddComponent<RectTransform>();
  rect.anchorMin = anchorMin;
  rect.anchorMax = anchorMax;
  rect.anchoredPosition = position;
  rect.sizeDelta = size;
  return e;
}

Entity& Stretched(World& world, const std::string& name, Entity& parent) {
  return Element(world, name, parent, {0, 0}, {1, 1}, {0, 0}, {0, 0});
}

/// An image of the ui atlas, or a plain colour (logged) when the atlas lacks the frame.
Image& Picture(Entity& e, const std::string& frame, bool sliced) {
  auto& image = e.AddComponent<Image>();
  const std::string path = "sprites/ui.png#" + frame;
  if (auto error = image.sprite.Assign(path, e.world())) Log::Warning("PlayGames screen: " + path + ": " + *error);
  image.type = sliced ? Image::Type::Sliced : Image::Type::Simple;
  // Sliced frames are meant to stretch to their element, while icons keep their proportions.
  image.preserveAspect = !sliced;
  return image;
}

Text& Label(Entity& e, const std::string& text, float size, TextAnchor alignment, Color color, bool bold = false) {
  auto& t = e.AddComponent<Text>();
  t.text = text;
  t.fontSize = size;
  t.alignment = alignment;
  t.color = color;
  t.bold = bold;
  // Labels also lie on top of buttons and must not catch the pointer in their place.
  t.raycastTarget = false;
  return t;
}
}  // namespace

void DesktopPlayGames::CloseScreen() {
  if (Entity* e = screen_.get()) {
    Log::Info("PlayGames: close the " + e->name() + " screen");
    world_.Destroy(*e);
  }
  // Cleared at once, so screen() gives nullptr straight after closing.
  screen_.reset();
}

Entity& DesktopPlayGames::OpenScreen(const std::string& name, const std::string& title) {
  // Only one screen is tracked in screen_, so the former one must go before a new one takes its
  // place.
  CloseScreen();
  Entity& root = world_.CreateEntity(name);
  world_.DontDestroyOnLoad(root);
  auto& canvas = root.AddComponent<Canvas>();
  canvas.sortingOrder = kSortingOrder;
  // This callback and the button's listener capture this, so the object has to outlive the screen
  // it opened.
  canvas.onCancel = [this] { CloseScreen(); };
  Entity& dim = Stretched(world_, "Dim", root);
  dim.AddComponent<Image>().color = {0, 0, 0, 0.75f};

  Entity& panel = Element(world_, "Panel", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {760, 600});
  Picture(panel, "dialog_panel", true);
  Entity& heading = Element(world_, "Title", panel, {0, 1}, {1, 1}, {0, -48}, {-64, 56});
  Label(heading, title, 36, TextAnchor::MiddleCenter, kInk, true);

  Entity& close = Element(world_, "Close", panel, {0.5f, 0}, {0.5f, 0}, {0, 56}, {220, 56});
  Picture(close, "button_normal", true);
  auto& button = close.AddComponent<Button>();
  button.onClick.AddListener([this] { CloseScreen(); });
  canvas.cancelButton = &button;
  Label(Stretched(world_, "Label", close), "Close", 26, TextAnchor::MiddleCenter, kInk);
  screen_ = &root;
  return panel;
}

void DesktopPlayGames::AddRow(Entity& panel, int row, const std::string& icon, bool lit, const std::string& text,
                              const std::string& detail) {
  // Offsets count down from the panel's top edge: row 0 is at -110, row 3 at -110 - 192 = -302.
  const float top = -110 - kRowHeight * static_cast<float>(row);
  Entity& line = Element(world_, "Row " + std::to_string(row), panel, {0, 1}, {1, 1}, {0, top}, {-80, kRowHeight});
  // Rows without an icon keep the same text position, so scores line up under their board's name.
  if (!icon.empty()) {
    // Clear of the panel's frame, a twelfth of its width on each side.
    Entity& badge = Element(world_, "Icon", line, {0, 0.5f}, {0, 0.5f}, {56, 0}, {48, 48});
    Picture(badge, icon, false).color = lit ? Color{1, 1, 1, 1} : kLocked;
  }
  Entity& name = Element(world_, "Name", line, {0, 0}, {1, 1}, {40, 12}, {-140, -24});
  Label(name, text, 26, TextAnchor::MiddleLeft, lit ? kInk : kLocked, true);
  Entity& note = Element(world_, "Detail", line, {0, 0}, {1, 1}, {40, -14}, {-140, -24});
  Label(note, detail, 18, TextAnchor::MiddleLeft, lit ? kInk : kLocked);
}

void DesktopPlayGames::ShowAchievementsUI() {
  Log::Info("PlayGames: show the achievements screen");
  Entity& panel = OpenScreen("Achievements", "Achievements");
  const auto& achievements = catalogue().achievements;
  int row = 0;
  for (const PlayGamesCatalogue::Entry& a : achievements) {
    const AchievementState state = Achievement(a.id);
    std::string detail = a.description;
    // Step counts appear only for incremental achievements still locked, for example " (3/10)".
    if (a.steps > 0 && !state.unlocked) {
      detail += " (" + std::to_string(state.steps) + "/" + std::to_string(a.steps) + ")";
    }
    // Four icons are used in turn: row 5 gets icon_achievement_1.
    AddRow(panel, row, "icon_achievement_" + std::to_string(row % 4), state.unlocked,
           a.name + (state.unlocked ? "" : "  (locked)"), detail);
    ++row;
  }
  if (achievements.empty()) AddRow(panel, 0, "", false, "No achievements", "");
}

void DesktopPlayGames::ShowLeaderboardUI() {
  Log::Info("PlayGames: show the leaderboard screen");
  Entity& panel = OpenScreen("Leaderboards", "Leaderboards");
  int row = 0;
  for (const PlayGamesCatalogue::Entry& board : catalogue().leaderboards) {
    const std::vector<LeaderboardScore> scores = Scores(board.id);
    AddRow(panel, row++, "icon_leaderboard", true, board.name, scores.empty() ? "No scores yet" : "");
    for (const LeaderboardScore& s : scores) {
      // Score lines are added only while fewer than six rows are in use, headings included. A
      // single board thus shows its heading and at most five scores.
      if (row >= 6) break;
      AddRow(panel, row++, "", true, "#" + std::to_string(s.rank) + "  " + s.playerName, s.formattedValue);
    }
  }
  // Every board adds a heading, so zero rows means the catalogue lists none.
  if (row == 0) AddRow(panel, 0, "", false, "No leaderboards", "");
}

}  // namespace engine
