/*
 * Checks the play services from the configured identifiers, through the zone that reports
 * achievements, down to the local profile kept in a JSON file. The zone tests move a physics body
 * and count log lines, with GameManager's gameState deciding whether an entry is reported. The
 * profile tests call LocalPlayGames directly, collect its answers in call order and use the store
 * file to pass state from one instance to the next. Signing in has to come before any report,
 * while stored achievements and scores can be read without it.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/platform/LocalPlayGames.h"
#include "game/GameManager.h"
#include "screens/MenuFixture.h"
#include "support/GameRun.h"
#include "services/AchievementUnlocker.h"
#include "services/GPGSIds.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Reads the file anew at each call, so a test sees what was written to disk and not what a service
// holds in memory. Malformed JSON makes parse throw, which fails the test.
nlohmann::json Store() {
  std::ifstream in(LocalPlayGames::StorePath());
  return nlohmann::json::parse(in);
}

class Services : public MenuTest {};

TEST_F(Services, TheConsoleIdentifiersComeFromTheConfiguration) {
  const PlayGamesCatalogue catalogue = PlayGamesCatalogue::Load("gpgs.json");
  EXPECT_EQ(GPGSIds::leaderboard_tarvelins(), catalogue.IdOf("leaderboard_tarvelins"));
  const std::string ids[] = {GPGSIds::leaderboard_tarvelins(), GPGSIds::achievement_el_gigante(),
                             GPGSIds::achievement_tarvelins_al_ataque(), GPGSIds::achievement_manitas_de_fuego(),
                             GPGSIds::achievement_increible_habilidad()};
  for (std::size_t i = 0; i < std::size(ids); ++i) {
    EXPECT_FALSE(ids[i].empty()) << i;
    // Comparing only with earlier entries covers each pair once, ten pairs for the five
    // identifiers. Two equal ones would unlock or score the wrong entry.
    for (std::size_t j = 0; j < i; ++j) EXPECT_NE(ids[i], ids[j]);
  }
  EXPECT_EQ(catalogue.achievements.size(), 4u);
  // A problem with an entry would be logged under the file's name, so no mention of it means that
  // the entries were read without complaint.
  EXPECT_FALSE(Logged("gpgs.json")) << "no entry is broken or missing";
}

TEST_F(Services, AZoneListsTheAchievementsInTheirIdOrder) {
  Entity* zone = world.Instantiate("Level/AchievementZone");
  ASSERT_NE(zone, nullptr);
  const auto* unlocker = zone->GetComponent<AchievementUnlocker>();
  ASSERT_NE(unlocker, nullptr);
  ASSERT_EQ(unlocker->achievements.size(), 4u);
  // The zone's list is indexed by the value of AchievementId, so the order in the prefab and the
  // order of the enum have to change together.
  EXPECT_EQ(unlocker->achievements[static_cast<int>(AchievementId::achievement_el_gigante)],
            GPGSIds::achievement_el_gigante());
  EXPECT_EQ(unlocker->achievements[static_cast<int>(AchievementId::achievement_increible_habilidad)],
            GPGSIds::achievement_increible_habilidad());
}

/// A zone and a body walked through it by physics.
class Zone : public Services {
 protected:
  Zone() {
    world.AddSystem<PhysicsSystem>(world).LoadSettings("physics.json");
    // EXPECT and not ASSERT, because a fatal assertion returns from the function and cannot be
    // used in a constructor.
    EXPECT_TRUE(world.LoadScene("MainScreen"));
    Entity* z = world.Instantiate("Level/AchievementZone", {0, 0, 0});
    unlocker = z->GetComponent<AchievementUnlocker>();
    // A known achievement, so that the tests can look for its identifier in the log and in the
    // store.
    unlocker->unlockAchievement = AchievementId::achievement_manitas_de_fuego;
    Entity& b = world.CreateEntity("Walker");
    b.SetLayer(Layers::NameToLayer("Player"));
    b.transform().SetPosition({-3, 1, 0});
    body = &b.AddComponent<Rigidbody2D>();
    // Without gravity the body keeps its height and covers exactly velocity times time, which the
    // distances in the tests rely on.
    body->SetGravityScale(0);
    b.AddComponent<BoxCollider2D>().size = {0.6f, 1.2f};
    walker = &b;
  }
  /// Across the zone and back out of it, `times` times.
  void WalkThrough(int times) {
    // At 8 units a second, 0.75 seconds is 6 units: from x = -3 to 3 and back to -3. Each round
    // therefore enters the zone twice, and the walker ends outside it where he began.
    for (int i = 0; i < times; ++i) {
      body->SetVelocity({8, 0});
      StepSeconds(0.75);
      body->SetVelocity({-8, 0});
      StepSeconds(0.75);
    }
    body->SetVelocity({0, 0});
  }

  AchievementUnlocker* unlocker = nullptr;
  Rigidbody2D* body = nullptr;
  Entity* walker = nullptr;
};

TEST_F(Zone, ReportsEveryEntryOfTheGuyDuringPlayOnly) {
  struct Case {
    const char* name;
    const char* tag;
    GameState state;
    int reports;  // two walks through, each in and out and back: four entries
  };
  const Case cases[] = {
      {"the Guy in play", "Player", GameState::InGame, 4},
      {"the Guy after a death", "Player", GameState::GameOver, 0},
      {"the Guy while loading", "Player", GameState::Loading, 0},
      {"an enemy in play", "Untagged", GameState::InGame, 0},
  };
  // The cases share one walker and one log. Each walk ends outside the zone, so no contact carries
  // over, and the counts are taken as differences.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    walker->SetTag(c.tag);
    GameManager::instance()->gameState = c.state;
    const int unlocks = Count("PlayGames: report progress 100");
    // The score line is counted apart from the unlock, since each entry in play has to make both
    // reports.
    const int scores = Count("PlayGames: report score 5 to leaderboard \"" + GPGSIds::leaderboard_tarvelins() + "\"");
    WalkThrough(2);
    EXPECT_EQ(Count("PlayGames: report progress 100") - unlocks, c.reports);
    EXPECT_EQ(Count("PlayGames: report score 5 to leaderboard \"" + GPGSIds::leaderboard_tarvelins() + "\"") - scores,
              c.reports);
  }
  EXPECT_TRUE(Logged("for achievement \"" + GPGSIds::achievement_manitas_de_fuego() + "\""));
  const nlohmann::json store = Store();
  EXPECT_TRUE(store["achievements"][GPGSIds::achievement_manitas_de_fuego()]["unlocked"].get<bool>());
  // The entry holds 5 after four reports of 5: repeated scores are not added up.
  EXPECT_EQ(store["leaderboards"][GPGSIds::leaderboard_tarvelins()][0]["score"], 5);
}

TEST_F(Zone, TheGuyWhoCameInBeforePlayBeganIsReportedWhenItBeginsIfHeIsStillInside) {
  struct Case {
    const char* name;
    float outAgain;  // seconds he walks back out before play begins
    int reports;
  };
  for (const Case& c : {Case{"still inside", 0, 1}, Case{"out again", 0.75f, 0}}) {
    SCOPED_TRACE(c.name);
    // The case before may have left him in the middle of the zone, so he is put back outside to
    // make a fresh entry.
    walker->transform().SetPosition({-3, 1, 0});
    walker->SetTag("Player");
    GameManager::instance()->gameState = GameState::Loading;
    const int before = Count("PlayGames: report progress 100");
    body->SetVelocity({8, 0});
    // 8 units a second for 0.375 seconds is 3 units, from x = -3 to 0.
    StepSeconds(0.375);  // to the zone's middle
    body->SetVelocity({-8, 0});
    // 0.75 seconds takes him 6 units back, to x = -6 and well clear of the zone, while 0 leaves
    // him in the middle.
    StepSeconds(c.outAgain);
    body->SetVelocity({0, 0});
    EXPECT_EQ(Count("PlayGames: report progress 100"), before) << "not while loading";
    GameManager::instance()->gameState = GameState::InGame;
    // He stands still from here on, so a report cannot come from a new entry: the zone has to
    // remember that he is inside.
    StepSeconds(0.1);
    EXPECT_EQ(Count("PlayGames: report progress 100") - before, c.reports);
    // Half a second more inside the zone must not repeat the report.
    StepSeconds(0.5);
    EXPECT_EQ(Count("PlayGames: report progress 100") - before, c.reports) << "once";
  }
}

TEST_F(Zone, TheGuyStaysInsideWhileAnyOfHisCollidersDoes) {
  // His feet leave the zone's contacts while his body is still in it before play begins.
  auto& feet = walker->AddComponent<BoxCollider2D>();
  feet.size = {0.4f, 0.2f};
  feet.offset = {0, -0.5f};
  walker->SetTag("Player");
  GameManager::instance()->gameState = GameState::Loading;
  const int before = Count("PlayGames: report progress 100");
  body->SetVelocity({8, 0});
  StepSeconds(0.375);
  body->SetVelocity({0, 0});
  // Ends the contact of the feet alone. A zone that took a single exit for the Guy's leaving would
  // report nothing below, and one that counted colliders as entries could report twice.
  feet.SetEnabled(false);
  StepSeconds(0.1);
  GameManager::instance()->gameState = GameState::InGame;
  StepSeconds(0.1);
  EXPECT_EQ(Count("PlayGames: report progress 100") - before, 1);
}

/// The local stand-in against a listing with an incremental achievement.
class LocalProfile : public Services {
 protected:
  static PlayGamesCatalogue Listing() {
    PlayGamesCatalogue c;
    // The last number is the total of steps. 0 marks an achievement that is not incremental, as A1
    // is here, while A2 takes 10.
    c.leaderboards = {{"board", "B1", "Board", "", 0}};
    c.achievements = {{"once", "A1", "Once", "", 0}, {"steps", "A2", "Steps", "", 10}};
    return c;
  }
  // One entry for each callback, in the order they came: true for accepted, false for refused.
  std::vector<bool> answers;
  PlayGames::Done Note() {
    // The callback holds a plain pointer to the fixture, so it must not be called after the test
    // has ended.
    return [this](bool ok) { answers.push_back(ok); };
  }
};

TEST_F(LocalProfile, CallsBeforeSigningInAreRefused) {
  LocalPlayGames services(Listing());
  services.ReportProgress("A1", 100, Note());
  services.ReportScore(5, "B1", Note());
  // Both answers are there without any waiting: a refusal still calls back, and does so within the
  // call.
  EXPECT_EQ(answers, (std::vector<bool>{false, false}));
  EXPECT_TRUE(Logged("refused: not signed in"));
  // The refused report leaves no trace in the profile.
  EXPECT_FALSE(services.Achievement("A1").unlocked);
}

TEST_F(LocalProfile, AchievementsAndTheBestScoreOutliveTheProgram) {
  {
    // The block ends this instance's life, so the next one can know the results only from the
    // store.
    LocalPlayGames services(Listing());
    services.Authenticate(Note());
    services.ReportProgress("A1", 100, Note());
    services.IncrementAchievement("A2", 4, Note());
    services.ReportProgress("A2", 50, Note());  // half of 10 steps is 5: one more
    for (int score : {5, 3, 9, 7}) services.ReportScore(score, "B1", Note());
    // One sign-in, three achievement calls and four scores make eight answers. The scores 3 and 7
    // are accepted too, although neither beats the best so far.
    EXPECT_EQ(answers, std::vector<bool>(8, true));
  }
  LocalPlayGames later(Listing());
  EXPECT_TRUE(later.Achievement("A1").unlocked);
  EXPECT_EQ(later.Achievement("A2").steps, 5);
  EXPECT_FALSE(later.Achievement("A2").unlocked);
  // Four scores were reported but the player has a single row, holding the highest of 5, 3, 9 and
  // 7.
  const auto scores = later.Scores("B1");
  ASSERT_EQ(scores.size(), 1u);
  EXPECT_EQ(scores[0].value, 9);
  EXPECT_EQ(scores[0].rank, 1);
  // The sign-in does not carry over from the earlier instance; without it the increment would be
  // refused.
  later.Authenticate(Note());
  // 5 steps and 20 more would be 25, which is held at the total of 10 and unlocks the achievement.
  later.IncrementAchievement("A2", 20, Note());
  EXPECT_TRUE(later.Achievement("A2").unlocked);
  EXPECT_EQ(later.Achievement("A2").steps, 10) << "steps stop at the total";
}

TEST_F(LocalProfile, WrongIdentifiersAndCallsAreRefusedByName) {
  LocalPlayGames services(Listing());
  services.Authenticate(Note());
  // Drops the answer of the sign-in, so that exactly the four refusals remain.
  answers.clear();
  services.ReportProgress("nope", 100, Note());
  services.IncrementAchievement("A1", 1, Note());
  // The achievement is a valid one here, but an increment of 0 is refused.
  services.IncrementAchievement("A2", 0, Note());
  services.ReportScore(1, "nope", Note());
  EXPECT_EQ(answers, std::vector<bool>(4, false));
  EXPECT_TRUE(Logged("no achievement \"nope\""));
  EXPECT_TRUE(Logged("\"A1\" is not incremental"));
  EXPECT_TRUE(Logged("no leaderboard \"nope\""));
}

TEST_F(LocalProfile, ABrokenStoreIsSetAsideAndReported) {
  // The temporary stream is closed at the end of this statement, so the text is on disk before the
  // service looks for it.
  std::ofstream(LocalPlayGames::StorePath()) << "{ not json";
  LocalPlayGames services(Listing());
  services.Authenticate(Note());
  // A broken store does not prevent signing in.
  EXPECT_EQ(answers, std::vector<bool>{true});
  std::vector<fs::path> aside;
  for (const auto& entry : fs::directory_iterator(fs::path(LocalPlayGames::StorePath()).parent_path())) {
    if (entry.path().filename().string().starts_with("playgames.json.broken-")) aside.push_back(entry.path());
  }
  ASSERT_EQ(aside.size(), 1u) << "set aside under a timestamped name";
  // The unreadable text is kept as it was, not overwritten by the new store.
  EXPECT_EQ(ReadWholeFile(aside[0]), "{ not json");
  EXPECT_TRUE(Logged(LocalPlayGames::StorePath()));
  EXPECT_TRUE(Logged("starting afresh"));
  // The fresh store is already on disk, with the default profile name.
  EXPECT_EQ(Store()["profile"]["name"], "Player");
}

TEST_F(LocalProfile, ABadFieldIsNamedAndTheRestKept) {
  // A1 has text where a number of steps belongs, while the profile and the leaderboard beside it
  // are well formed.
  std::ofstream(LocalPlayGames::StorePath())
      << R"({"profile": {"id": "local", "name": "Ann"}, "achievements": {"A1": {"steps": "x"}},
            "leaderboards": {"B1": [{"playerId": "local", "playerName": "Ann", "score": 12}]}})";
  LocalPlayGames services(Listing());
  // The damaged achievement falls back to locked and does not make the whole store fail.
  EXPECT_FALSE(services.Achievement("A1").unlocked);
  EXPECT_TRUE(Logged("field 'achievements.A1'"));
  ASSERT_EQ(services.Scores("B1").size(), 1u);
  EXPECT_EQ(services.Scores("B1")[0].playerName, "Ann");
}

TEST_F(LocalProfile, LoadedScoresAreAPageAroundThePlayer) {
  // Five players with "me" last, at rank 5, so that a page centred on him runs into the end of the
  // board.
  std::ofstream(LocalPlayGames::StorePath()) << R"({"profile": {"id": "me", "name": "Me"}, "leaderboards": {"B1": [
      {"playerId": "a", "score": 50}, {"playerId": "b", "score": 40}, {"playerId": "c", "score": 30},
      {"playerId": "d", "score": 20}, {"playerId": "me", "score": 10}]}})";
  LocalPlayGames services(Listing());
  services.Authenticate({});
  struct Case {
    LeaderboardStart start;
    int rows;
    std::vector<std::string> players;
  };
  // Three rows centred on rank 5 would reach rank 6, so the page moves up to ranks 3 to 5. A
  // request for 0 rows still gives one, and a request for 100 gives the five there are.
  const Case cases[] = {
      {LeaderboardStart::PlayerCentered, 3, {"c", "d", "me"}},
      {LeaderboardStart::TopScores, 2, {"a", "b"}},
      {LeaderboardStart::PlayerCentered, 0, {"me"}},
      {LeaderboardStart::TopScores, 100, {"a", "b", "c", "d", "me"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    std::vector<std::string> players;
    services.LoadScores("B1", c.start, c.rows, LeaderboardCollection::Public, LeaderboardTimeSpan::AllTime,
                        [&](const LeaderboardPage& page) {
                          EXPECT_TRUE(page.valid);
                          ASSERT_TRUE(page.playerScore);
                          // The player's own score comes with the page even when he is not among
                          // its rows, as with the top two.
                          EXPECT_EQ(page.playerScore->rank, 5);
                          for (const auto& s : page.scores) players.push_back(s.playerId);
                        });
    // Compared right after LoadScores, with nothing stepped in between, so the page has to be
    // delivered within the call.
    EXPECT_EQ(players, c.players);
  }
}

TEST_F(Services, AnAskedExtractFillsTheTopRecordsWhenSignedIn) {
  OpenMenu();
  PlayServicesController* services = PlayServicesController::instance();
  // The score goes in first, so that the board has a row for the extract that the next call asks
  // for.
  services->AddScoreToLeaderboard(GPGSIds::leaderboard_tarvelins(), 42);
  services->AddLeaderBoardScore(GPGSIds::leaderboard_tarvelins(), 10);
  // The list is static, so it is read through the class, and it has to be filled by the time the
  // call returns. It keeps the score as text.
  ASSERT_EQ(PlayServicesController::top10PlayServices.size(), 1u);
  EXPECT_EQ(PlayServicesController::top10PlayServices[0].playerScore, "42");
  EXPECT_EQ(PlayServicesController::top10PlayServices[0].id, GPGSIds::leaderboard_tarvelins());
}

}  // namespace
