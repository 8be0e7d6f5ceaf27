/*
 * Exercises saving and loading end to end: the slot files on disk, the service that reads and
 * writes them, and the portals, checkpoints and Continue that use it. Each test starts with a
 * removed data folder and reaches the service through `saves`. Tests that need damaged or odd
 * files plant them directly in slot0, past the service, and then load through it. Tests of play
 * load a real level, act on its objects and step the clock, because moving the Guy and the
 * checkpoint's sign take time.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>

#include "engine/platform/Platform.h"
#include "game/CheckPoint.h"
#include "game/GameManager.h"
#include "game/GameIds.h"
#include "game/GamePersistenceSystem.h"
#include "game/SceneHelper.h"
#include "game/ScenePortal.h"
#include "nrbf/SaveCodec.h"
#include "player/PlayerController.h"
#include "support/WorldFixture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

/// A fresh data folder per test, and the persistence service on a fresh entity.
class Persistence : public WorldTest {
 protected:
  Persistence() {
    folder = fs::temp_directory_path() / ("riffrun-save-" + std::to_string(::getpid()) + "-" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The folder is cleared but not created here, so a test that plants a file by hand first calls
    // CheckCurrentSlot to get slot0.
    fs::remove_all(folder);
    // This must come before instance(), because a newly made service already works on the data
    // folder when it starts.
    Platform::SetDataFolder(folder.string());
    saves = GamePersistenceSystem::instance();
  }
  ~Persistence() override { fs::remove_all(folder); }

  /// The contents of the files set aside in the slot folder, oldest name first.
  std::vector<std::string> SetAside() const {
    // The slot folder must exist, since iterating a missing one throws.
    std::vector<fs::path> paths;
    for (const auto& e : fs::directory_iterator(folder / "slot0")) {
      if (e.path().filename().string().starts_with("game.data.broken-")) paths.push_back(e.path());
    }
    // The iterator's order is unspecified, so the paths are sorted before their contents are read.
    std::sort(paths.begin(), paths.end());
    std::vector<std::string> contents;
    for (const auto& p : paths) {
      std::ifstream in(p, std::ios::binary);
      contents.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return contents;
  }

  fs::path folder;
  GamePersistenceSystem* saves = nullptr;
};

TEST_F(Persistence, DeleteOnAFirstRunCreatesTheEmptySlotAndNothingLoads) {
  saves->DeleteGame();
  EXPECT_TRUE(fs::is_directory(folder / "slot0"));
  EXPECT_FALSE(saves->LoadGame());
  // A boss with no record loads as nothing, rather than as a record that says it is alive.
  for (FinalBossId id : {FinalBossId::AlienBoss, FinalBossId::HeadBoss, FinalBossId::Dracula}) {
    EXPECT_FALSE(saves->LoadFinalBossState(id));
  }
  EXPECT_FALSE(saves->LoadGameAndUpdatePlayerPosition());
  // The flag asks the next level load to move the Guy. After a failed load it must stay down, or a
  // new game would start with a move to nowhere.
  EXPECT_FALSE(saves->updatePlayerPosition);
}

TEST_F(Persistence, RecordsRoundTripAndEachOperationLogsItsPath) {
  GameData data;
  data.currentScene = SceneId::Level5;
  data.playerLastPosition = VectorSerializable3(3, 4, 0);
  data.charactersUnlocked.Add(7);
  data.playerMoney = 120;
  saves->SaveGame(data);
  saves->SaveFinalBossState({FinalBossId::Dracula, true});
  EXPECT_TRUE(Logged((folder / "slot0" / "game.data").string() + ": saved, currentScene Level5"));
  EXPECT_TRUE(Logged((folder / "slot0" / "fbsDracula.data").string()));
  const auto back = saves->LoadGame();
  ASSERT_TRUE(back);
  // Compares the whole record, so a field that the file format drops or changes fails here even
  // though the test does not name it.
  EXPECT_EQ(*back, data);
  ASSERT_EQ(back->charactersUnlocked.size(), 1);
  EXPECT_GT(back->charactersUnlocked.capacity(), 1);  // one element in a longer backing array
  const auto boss = saves->LoadFinalBossState(FinalBossId::Dracula);
  ASSERT_TRUE(boss);
  EXPECT_TRUE(boss->dead);
  // Deleting the game takes the boss records along with the progress file.
  saves->DeleteGame();
  EXPECT_FALSE(saves->LoadGame());
  EXPECT_FALSE(saves->LoadFinalBossState(FinalBossId::Dracula));
}

// Money 5 goes to slot0 and 9 to the second slot; reading 5 after switching back shows that
// neither save touched the other.
TEST_F(Persistence, SlotsAreSeparateAndASlotLeavingTheDataFolderIsRefused) {
  GameData data;
  data.playerMoney = 5;
  saves->SaveGame(data);
  saves->slot = "second";
  EXPECT_FALSE(saves->LoadGame());
  data.playerMoney = 9;
  saves->SaveGame(data);
  saves->slot = "slot0";
  EXPECT_EQ(saves->LoadGame()->playerMoney, 5);
  // These names climb out of the data folder, are absolute, or reach into a subfolder. Both saving
  // and loading must refuse them.
  for (const char* bad : {"../escape", "/tmp", "a/b", "..", ""}) {
    saves->slot = bad;
    saves->SaveGame(data);
    EXPECT_FALSE(saves->LoadGame()) << bad;
  }
  // Joined to the data folder, "../escape" would land right beside it, which is where a leak would
  // show.
  EXPECT_FALSE(fs::exists(folder.parent_path() / "escape"));
  EXPECT_TRUE(Logged("is not a plain folder name"));
}

TEST_F(Persistence, ABrokenFileCountsAsNoSaveAndSaysWhy) {
  // Creates slot0; without the folder the stream below could not open its file.
  saves->CheckCurrentSlot();
  std::ofstream(folder / "slot0" / "game.data") << "not a save file";
  EXPECT_FALSE(saves->LoadGame());
  EXPECT_TRUE(Logged("set aside as " + (folder / "slot0" / "game.data.broken-").string()));
  // The bad bytes are kept unchanged under the new name, so they can still be looked at.
  EXPECT_EQ(SetAside(), std::vector<std::string>{"not a save file"});
  // A boss record where the progress belongs is another class: none, as if missing.
  ASSERT_TRUE(save::WriteFile(folder / "slot0" / "game.data", FinalBossStateData{FinalBossId::HeadBoss, true}));
  EXPECT_FALSE(saves->LoadGame());
  EXPECT_TRUE(Logged("holds another kind of record; set aside as " + (folder / "slot0" / "game.data.broken-").string()));
  // The second broken file gets a name of its own and does not overwrite the first.
  EXPECT_EQ(SetAside().size(), 2u);
}

// The service has saved and loaded a good record before the file is torn, so the next load answers
// with that record instead of nothing. In the test above no good record came first, and the same
// damage counts as no save. Without this, a checkpoint would write back an empty record and lose
// the money and the characters.
TEST_F(Persistence, AFailedReadKeepsWhatTheFileHeldForTheNextSave) {
  GameData owned;
  owned.charactersUnlocked.Add(3);
  owned.playerMoney = 60;
  saves->SaveGame(owned);
  ASSERT_TRUE(saves->LoadGame());
  std::ofstream(folder / "slot0" / "game.data", std::ios::trunc) << "torn";
  // A checkpoint reads, changes the position and writes back.
  std::optional<GameData> read = saves->LoadGame();
  ASSERT_TRUE(read);
  read->playerLastPosition = VectorSerializable3(5, 1, 0);
  saves->SaveGame(*read);
  // Reads the file itself, since the service could answer from what it remembers and hide a bad
  // write.
  const auto stored = save::ReadFile(folder / "slot0" / "game.data");
  ASSERT_TRUE(stored) << stored.error().message;
  const GameData& kept = std::get<GameData>(*stored);
  EXPECT_EQ(kept.playerMoney, 60);
  EXPECT_TRUE(kept.charactersUnlocked.Contains(3));
  EXPECT_EQ(SetAside(), std::vector<std::string>{"torn"});
}

TEST_F(Persistence, TemporaryFilesOfSavesCutShortAreRemovedAtStart) {
  saves->CheckCurrentSlot();
  // A temporary's name is a dot, the game's file name, another dot and six characters.
  const std::vector<fs::path> stale = {folder / "slot0" / ".game.data.Ab12Cd", folder / ".playgames.json.x9Y8z7"};
  // The data folder may be one the player named (--data-dir): only the game's own files' temporaries go.
  const std::vector<fs::path> kept = {folder / "slot0" / ".hidden", folder / "slot0" / "notes.txt.Ab12Cd",
                                      folder / ".bash_history.backup", folder / ".notes.txt.Ab12Cd"};
  for (const auto& f : stale) std::ofstream(f) << "partial";
  for (const auto& f : kept) std::ofstream(f) << "mine";
  // The cleanup runs when the service starts, so the old one is destroyed, a step lets that take
  // effect, and instance() makes a new one. `saves` points to the destroyed service from here on.
  world.Destroy(saves->entity());
  Step();
  ASSERT_NE(GamePersistenceSystem::instance(), nullptr);
  for (const auto& f : stale) {
    EXPECT_FALSE(fs::exists(f)) << f;
    EXPECT_TRUE(Logged(f.string() + ": removed"));
  }
  for (const auto& f : kept) EXPECT_TRUE(fs::exists(f)) << f;
}

// Starts one below the largest int: the first gift reaches the top and the second must leave it
// there. Plain addition would overflow, which is undefined for a signed int.
TEST_F(Persistence, MoneyStopsAtTheTopInsteadOfWrapping) {
  auto& doll = world.CreateEntity("Doll").AddComponent<PlayerController>();
  doll.playerMoney = std::numeric_limits<int>::max() - 1;
  doll.GiveMoney();
  EXPECT_EQ(doll.playerMoney, std::numeric_limits<int>::max());
  doll.GiveMoney();
  EXPECT_EQ(doll.playerMoney, std::numeric_limits<int>::max());
}

TEST_F(Persistence, ContinueMovesTheGuyToTheStoredPositionAfterTheLoad) {
  GameData data;
  data.playerLastPosition = VectorSerializable3(12, 3, 0);
  saves->SaveGame(data);
  ASSERT_TRUE(saves->LoadGameAndUpdatePlayerPosition());
  ASSERT_TRUE(world.LoadScene("Level1"));
  // Uses up the flag at once but moves the Guy only after a delay: at 0.05 s he is not yet at x =
  // 12, at 0.11 s he is.
  saves->OnLoadNewLevel();
  EXPECT_FALSE(saves->updatePlayerPosition);
  StepSeconds(0.05);
  Entity* guy = world.FindWithTag("Player");
  ASSERT_NE(guy, nullptr);
  EXPECT_NE(guy->transform().position().x, 12.0f);
  StepSeconds(0.06);
  EXPECT_NEAR(guy->transform().position().x, 12.0f, 0.01f);
  // The height gets a wider tolerance than x, 0.05 instead of 0.01.
  EXPECT_NEAR(guy->transform().position().y, 3.0f, 0.05f);
}

struct SavedPlaceCase {
  const char* name;
  // Held as a plain number so that a case can store a value that no SceneId has.
  std::int32_t scene;
  float x, y;
  std::string expected;
};

class SavedPlaces : public Persistence, public ::testing::WithParamInterface<SavedPlaceCase> {};

// Continue with a stored scene or position the game cannot use: it goes on from Level1 or from
// the level's spawn, and says why.
TEST_P(SavedPlaces, ContinueStartsSomewherePlayable) {
  const SavedPlaceCase& c = GetParam();
  GameData data;
  data.currentScene = static_cast<SceneId>(c.scene);
  data.playerLastPosition = VectorSerializable3(c.x, c.y, 0);
  saves->CheckCurrentSlot();
  // Written past the service, so the unusable values are on disk exactly as the case gives them.
  ASSERT_TRUE(save::WriteFile(folder / "slot0" / "game.data", data));
  const auto saved = saves->LoadGameAndUpdatePlayerPosition();
  ASSERT_TRUE(saved);
  // Loads the scene that the service returned, which for an unusable number is already Level1 and
  // not the stored one.
  ASSERT_TRUE(world.LoadScene(engine::EnumName(saved->currentScene)));
  EXPECT_EQ(world.activeScene(), c.scene == 3 ? "Level3" : "Level1");
  Entity* guy = world.FindWithTag("Player");
  ASSERT_NE(guy, nullptr);
  // Taken before OnLoadNewLevel, while the Guy still stands where the level put him.
  const Vec3 spawn = guy->transform().position();
  saves->OnLoadNewLevel();
  // Long enough for the delayed move to have happened if the service had accepted the position.
  StepSeconds(0.2);
  EXPECT_TRUE(Logged(c.expected)) << ::testing::PrintToString(log);
  const Vec3 now = guy->transform().position();
  // Only x is compared with the spawn, so this is the check that catches an infinite height.
  EXPECT_TRUE(std::isfinite(now.x) && std::isfinite(now.y));
  EXPECT_NEAR(now.x, spawn.x, 1.0f);
}

// Copying the bytes is the defined way to see a float's bits; reading it through an integer
// pointer would break the aliasing rules.
std::uint32_t Bits(float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}
// The reverse of Bits, used to turn a changed pattern back into a number.
float FromBits(std::uint32_t u) {
  float f;
  std::memcpy(&f, &u, sizeof f);
  return f;
}

// The first three cases store a bad scene and expect Level1; the rest store scene 3 with a bad
// position and expect Level3 at its spawn. In the flipped-bit case 12 is 1.5 * 2^3 with a stored
// exponent of 130; setting bit 29 adds 64 to it, which gives 1.5 * 2^67, about 2.2e20. That is
// finite, so a test for NaN and infinity alone would let it through.
INSTANTIATE_TEST_SUITE_P(
    Cases, SavedPlaces,
    ::testing::Values(
        SavedPlaceCase{"SceneBeyondTheList", 27, 0, 0, "field 'currentScene' is 27, which names no scene of the game; it goes on from Level1"},
        SavedPlaceCase{"SceneUnknown", 99, 0, 0, "field 'currentScene' is 99"},
        SavedPlaceCase{"SceneNegative", -1, 0, 0, "field 'currentScene' is -1"},
        SavedPlaceCase{"PositionNaN", 3, std::numeric_limits<float>::quiet_NaN(), 0, "lies outside the level; the Guy starts at its spawn"},
        SavedPlaceCase{"PositionInfinite", 3, 0, -std::numeric_limits<float>::infinity(), "lies outside the level"},
        SavedPlaceCase{"PositionFarBelow", 3, 0, -1e8f, "lies outside the level"},
        // One flipped bit of the exponent of a plausible x.
        SavedPlaceCase{"PositionWithAFlippedBit", 3, FromBits(Bits(12.0f) ^ (1u << 29)), 2, "lies outside the level"}),
    [](const auto& p) { return std::string(p.param.name); });

struct PortalCase {
  const char* scene;
  PortalType type;
  SceneId target;
};

class PortalTargets : public Persistence, public ::testing::WithParamInterface<PortalCase> {};

// The portal holds only its type; the target comes from the level that is loaded, so the scene
// must be loaded before GetSceneToLoad is asked.
TEST_P(PortalTargets, LeadToTheNeighbouringLevelOrTheMainScreen) {
  const PortalCase& c = GetParam();
  ASSERT_TRUE(world.LoadScene(c.scene));
  Entity& e = world.CreateEntity("Portal");
  auto& portal = e.AddComponent<ScenePortal>();
  portal.portalType = c.type;
  EXPECT_EQ(portal.GetSceneToLoad(), c.target);
}

// From Level5 the portals lead to 4 and 6. Level1 has nothing before it, and Level26 forwards and
// Level28 backwards also lead to the main screen instead of a neighbouring number.
INSTANTIATE_TEST_SUITE_P(
    Levels, PortalTargets,
    ::testing::Values(PortalCase{"Level1", PortalType::ReturnPortal, SceneId::MainScreen},
                      PortalCase{"Level1", PortalType::NextLevelPortal, SceneId::Level2},
                      PortalCase{"Level5", PortalType::ReturnPortal, SceneId::Level4},
                      PortalCase{"Level5", PortalType::NextLevelPortal, SceneId::Level6},
                      PortalCase{"Level26", PortalType::NextLevelPortal, SceneId::MainScreen},
                      PortalCase{"Level28", PortalType::ReturnPortal, SceneId::MainScreen}),
    [](const auto& p) {
      // The scene alone would name two cases alike, and gtest needs unique names: Level1Return and
      // Level1Next.
      return std::string(p.param.scene) + (p.param.type == PortalType::ReturnPortal ? "Return" : "Next");
    });

TEST_F(Persistence, PortalSavesTargetDeathsAndKeepsPurchasesButNoPosition) {
  GameData owned;
  owned.charactersUnlocked.Add(3);
  owned.characterSelected = 3;
  owned.playerMoney = 60;
  owned.playerLastPosition = VectorSerializable3(1, 1, 0);
  saves->SaveGame(owned);
  ASSERT_TRUE(world.LoadScene("Level1"));
  // The saved count must come from the manager, as the older record has no deaths set.
  GameManager::instance()->deaths = 2;
  Step(70);  // the manager's one second after its own load is over: InGame
  ScenePortal* next = nullptr;
  for (ScenePortal* p : world.FindObjectsOfType<ScenePortal>()) {
    if (p->portalType == PortalType::NextLevelPortal) next = p;
  }
  ASSERT_NE(next, nullptr);
  // Calls the trigger directly with the Guy, so the test does not depend on walking him there.
  next->OnTriggerBegin(*world.FindWithTag("Player"));
  const auto saved = saves->LoadGame();
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->currentScene, SceneId::Level2);
  EXPECT_EQ(saved->deaths, 2);
  // The old (1, 1) belongs to the level being left; kept, it would move the Guy to that spot in
  // Level2.
  EXPECT_FALSE(saved->playerLastPosition);
  EXPECT_EQ(saved->characterSelected, 3);
  EXPECT_EQ(saved->playerMoney, 60);
  EXPECT_TRUE(saved->charactersUnlocked.Contains(3));
  // The portal also starts the scene change, after the record is complete on disk or at least
  // within the same call.
  EXPECT_TRUE(SceneHelper::instance()->loadingScene);
}

TEST_F(Persistence, PortalIgnoresTheGuyOutsideInGame) {
  ASSERT_TRUE(world.LoadScene("Level1"));
  // Forces a state other than InGame; each portal in the level is then touched, and neither a save
  // nor a scene change may follow.
  GameManager::instance()->gameState = GameState::Loading;
  for (ScenePortal* p : world.FindObjectsOfType<ScenePortal>()) p->OnTriggerBegin(*world.FindWithTag("Player"));
  EXPECT_FALSE(saves->LoadGame());
  EXPECT_FALSE(SceneHelper::instance()->loadingScene);
}

TEST_F(Persistence, CheckpointHitTwiceWithinASecondSavesOnceWithTheFirstPosition) {
  ASSERT_TRUE(world.LoadScene("Level1"));
  Entity* guy = world.FindWithTag("Player");
  ASSERT_NE(guy, nullptr);
  Entity& e = world.CreateEntity("CheckPoint");
  Entity& sign = world.CreateEntity("Lit", &e);
  // The sign starts dark, so finding it lit after the hit is the checkpoint's doing.
  sign.SetActive(false);
  auto& checkpoint = e.AddComponent<CheckPoint>();
  checkpoint.greenSprite = sign;
  guy->transform().SetPosition({7, 3, 0});
  checkpoint.TakeDamage(1);
  EXPECT_TRUE(sign.activeSelf());
  // Moving the Guy between the hits tells the two positions apart: a save with x = 9 would mean
  // that the second hit was used.
  guy->transform().SetPosition({9, 3, 0});
  StepSeconds(0.5);
  checkpoint.TakeDamage(1);
  // Now 1.05 s after the first hit. Had the hit at 0.5 s restarted the second, the sign would stay
  // lit until 1.5 s.
  StepSeconds(0.55);
  EXPECT_FALSE(sign.activeSelf());
  const auto saved = saves->LoadGame();
  ASSERT_TRUE(saved && saved->playerLastPosition);
  EXPECT_EQ(saved->playerLastPosition->x, 7.0f);
  EXPECT_EQ(saved->currentScene, SceneId::Level1);
  EXPECT_GE(saved->timePlaying, 1.0f) << "the second the sign is lit is play time too";
  // The ignored second hit must not save later either.
  fs::remove(folder / "slot0" / "game.data");
  // Reaches 2.55 s, well past the 1.5 s at which a save from the second hit would fall due; the
  // removed file would then be back.
  StepSeconds(1.5);
  EXPECT_FALSE(fs::exists(folder / "slot0" / "game.data"));
}

}  // namespace
