// The ragdoll player's looks, money and death; the coins it picks up; the countdown overlay.
#include <glm/geometric.hpp>

#include "SpecialFixture.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/GamePersistenceSystem.h"
#include "player/MoneyController.h"
#include "player/PlayerController.h"
#include "screens/Overlay.h"
#include "special/AimController.h"
#include "special/CountDownScreen.h"
#include "special/FootKeysHint.h"

using namespace engine;

namespace {

// Tests here run the player, its coins and the countdown in a live world. Data starts in the save
// record: Save writes it, a player reads it when it is created, then picks its look and passes its
// money to the countdown screen. The order of calls therefore matters: save first, then the
// screen, then the player. After that the tests advance frames with Step or StepSeconds and read
// public fields, tags and texts.
class PlayerTest : public SpecialTest {
 protected:
  // Call this before the player is created. The look is stored as the enum's integer, the same
  // number that the order of the look list follows.
  void Save(int money, Character selected) {
    GameData record;
    record.playerMoney = money;
    record.characterSelected = static_cast<int>(selected);
    GamePersistenceSystem::instance()->SaveGame(record);
  }

  /// The shipped ragdoll player, built without a complaint in the log.
  Entity& Ragdoll(Vec2 at = {0, 0}) {
    // The log may already hold lines from earlier work in the same test, so the check starts at
    // this count and covers just what building the player adds.
    const std::size_t before = log.size();
    Entity* e = world.Instantiate("Special/RagdollPlayer", {at, 0});
    EXPECT_NE(e, nullptr);
    for (std::size_t i = before; i < log.size(); ++i) {
      EXPECT_EQ(log[i].find("error"), std::string::npos) << log[i];
    }
    return *e;
  }

  // Returns names in the order of the look list. It tests each object's own active flag and skips
  // entries with no object, so an empty result means that no look is worn.
  std::vector<std::string> ActiveLooks(const Entity& player) const {
    std::vector<std::string> out;
    for (const CharacterData& look : player.GetComponent<PlayerController>()->characters) {
      if (look.characterObject && look.characterObject->activeSelf()) out.push_back(look.characterObject->name());
    }
    return out;
  }

  // Both texts are wired up while the component is being configured. Build the screen before the
  // player if the test expects the starting money to appear on it.
  CountDownScreen& Screen() {
    Entity& e = world.CreateEntity("CountDown");
    Text& time = world.CreateEntity("Time", &e).AddComponent<Text>();
    Text& money = world.CreateEntity("Money", &e).AddComponent<Text>();
    return AddConfigured<CountDownScreen>(e, [&](CountDownScreen& s) {
      s.countDownText = &time;
      s.playerMoneyText = &money;
    });
  }

  Entity& Coin(Vec2 at) { return *world.Instantiate("Special/Coin", {at, 0}); }
};

TEST_F(PlayerTest, WithoutASaveThePlayerWearsTheDefaultLookAndHasNoMoney) {
  CountDownScreen& screen = Screen();
  Entity& player = Ragdoll();
  const PlayerController& c = *player.GetComponent<PlayerController>();
  EXPECT_EQ(c.selectedCharacter, Character::Default);
  EXPECT_EQ(c.playerMoney, 0);
  EXPECT_EQ(ActiveLooks(player), std::vector<std::string>{"Default"});
  // No frame has run yet, so the amount was written while the player was being created.
  EXPECT_EQ(screen.playerMoneyText->text, "$0");
}

// The feet's controls named from the bindings of the device in use, on the desktop only.
TEST_F(PlayerTest, TheHintNamesTheFootKeysOnTheDesktopAndIsHiddenOnATouchBuild) {
  struct Case {
    PlatformId platform;
    bool shown;
  };
  for (const Case& c : {Case{PlatformId::PC, true}, Case{PlatformId::Android, false}}) {
    SCOPED_TRACE(EnumName(c.platform));
    // The platform has to be set before the ragdoll is built, because the hint is judged for that
    // platform one frame later.
    GameManager::instance()->platformId = c.platform;
    Entity& player = Ragdoll();
    Step();
    // The true argument includes inactive objects. Without it the hidden hint of the Android case
    // could not be found and checked.
    const FootKeysHint* hint = player.GetComponentInChildren<FootKeysHint>(true);
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->entity().activeSelf(), c.shown);
    if (c.shown) {
      EXPECT_EQ(hint->label->text, "Left foot: Q   Right foot: E");
    }
    world.Destroy(player);
    Step();
  }
}

TEST_F(PlayerTest, ThePlayerWearsTheSavedLookAndShowsTheSavedMoney) {
  Save(140, Character::Spidey);
  CountDownScreen& screen = Screen();
  Entity& player = Ragdoll();
  EXPECT_EQ(player.GetComponent<PlayerController>()->playerMoney, 140);
  EXPECT_EQ(ActiveLooks(player), std::vector<std::string>{"Spidey"});
  EXPECT_EQ(player.Find("Spidey/Torso")->GetComponent<SpriteRenderer>()->sprite.path(),
            "sprites/ragdoll.png#spidey_torso");
  EXPECT_EQ(player.Find("Spidey/ArmFront/Lower")->GetComponent<SpriteRenderer>()->sprite.path(),
            "sprites/ragdoll.png#spidey_arm_lower");
  EXPECT_EQ(screen.playerMoneyText->text, "$140");
  EXPECT_EQ(world.FindAllWithTag("PlayerLimp").size(), 7u);  // only the worn look's limbs
  // The template holds a torso for other looks too; the tag lookup has to land on the one being
  // worn.
  EXPECT_EQ(world.FindWithTag("Player"), player.Find("Spidey/Torso"));
}

TEST_F(PlayerTest, EveryLookOfTheTemplateIsOfferedOnce) {
  Entity& player = Ragdoll();
  const auto& characters = player.GetComponent<PlayerController>()->characters;
  // An assertion that ends the test here, because the loop below indexes 20 entries and 20
  // children.
  ASSERT_EQ(characters.size(), 20u);
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(static_cast<int>(characters[static_cast<std::size_t>(i)].character), i);
    // Position i in the list, enum value i and child i must all agree, so reordering the
    // template's children or the enum alone breaks this.
    EXPECT_EQ(characters[static_cast<std::size_t>(i)].characterObject.get(), player.children()[static_cast<std::size_t>(i)]);
  }
}

TEST_F(PlayerTest, ASelectionNoEntryOffersLeavesEveryLookOff) {
  // The saved look matches neither of the two entries below. There is no fallback to the first or
  // the default one.
  Save(0, Character::Jess);
  Entity& root = world.CreateEntity("Player");
  Entity& a = world.CreateEntity("A", &root);
  Entity& b = world.CreateEntity("B", &root);
  AddConfigured<PlayerController>(root, [&](PlayerController& c) {
    c.characters.resize(2);
    c.characters[0].character = Character::Default;
    c.characters[0].characterObject = &a;
    c.characters[1].character = Character::Batman;
    c.characters[1].characterObject = &b;
  });
  EXPECT_TRUE(ActiveLooks(root).empty());
}

TEST_F(PlayerTest, DyingLetsEveryDriverGoAndShowsTheGameOverScreenOnce) {
  Entity& player = Ragdoll({0, 1.1f});
  PlayerController& c = *player.GetComponent<PlayerController>();
  Step();
  c.Die();
  // The second call must change nothing: one game over screen and one death are expected below.
  c.Die();
  std::vector<BalanceDoll*> drivers;
  player.GetComponentsInChildren(drivers, true);
  // 20 looks with 8 drivers each make 160. Inactive looks are included, so dying has to slacken
  // the unworn ones as well.
  ASSERT_EQ(drivers.size(), 20u * 8);
  for (const BalanceDoll* d : drivers) EXPECT_EQ(d->force, 0);
  EXPECT_TRUE(c.isdied);
  EXPECT_EQ(world.FindObjectsOfType<GameOverScreen>().size(), 1u);
  EXPECT_EQ(GameManager::instance()->deaths, 1);
  // Taken after the deaths but before another frame runs, so the head is still at its standing
  // height.
  const float standing = player.Find("Default/Head")->transform().position().y;
  StepSeconds(2);
  EXPECT_LT(player.Find("Default/Head")->transform().position().y, standing - 0.5f);  // collapsed
}

TEST_F(PlayerTest, TwoLimbsOnACoinInOneFrameGiveTwentyOnce) {
  // Starting at 30, one coin of 20 gives 50. Paying once per touching limb would give 70.
  Save(30, Character::Default);
  CountDownScreen& screen = Screen();
  Entity& root = world.CreateEntity("Player");
  PlayerController& c = root.AddComponent<PlayerController>();
  Coin({0, 0});
  Limb("ArmA", {-0.1f, 0});
  Limb("ArmB", {0.1f, 0});
  Step(3);
  EXPECT_EQ(c.playerMoney, 50);
  EXPECT_EQ(screen.playerMoneyText->text, "$50");
  EXPECT_EQ(world.FindObjectOfType<MoneyController>(), nullptr);
}

// Removal of the coin must not depend on finding someone to pay.
TEST_F(PlayerTest, ACoinWithoutAPlayerControllerStillVanishes) {
  Coin({0, 0});
  Limb("Arm", {0, 0});
  Step(3);
  EXPECT_EQ(world.FindObjectOfType<MoneyController>(), nullptr);
}

TEST_F(PlayerTest, OnlyALimbOfTheRagdollCollectsACoin) {
  Entity& root = world.CreateEntity("Player");
  PlayerController& c = root.AddComponent<PlayerController>();
  Coin({0, 0});
  // The torso lies right on the coin and carries the player's tag, yet it must not collect: the
  // limb tag decides, not belonging to the player.
  Entity& torso = Body("Torso", {0, 0}, {0.4f, 0.6f}, "Player");
  torso.SetTag("Player");
  Body("Untagged", {0.1f, 0});
  Step(3);
  EXPECT_NE(world.FindObjectOfType<MoneyController>(), nullptr);
  EXPECT_EQ(c.playerMoney, 0);
}

TEST_F(PlayerTest, ACoinFloatsUpAndBackAboveItsPlaceNeverBelowItWheneverItIsMade) {
  // A coin made later in the run (a level played after others) swings the same from its making.
  for (const double madeAfter : {0.0, 11.0}) {
    SCOPED_TRACE(madeAfter);
    StepSeconds(madeAfter);
    Entity& coin = Coin({0, 1});
    const auto height = [&] { return coin.transform().position().y - 1; };
    float lowest = 0, highest = 0;
    for (int frame = 0; frame < 60 * 5; ++frame) {  // two swings of 2.5 seconds
      Step();
      lowest = std::min(lowest, height());
      highest = std::max(highest, height());
      // At 60 frames a second, frame 40 is about 0.68 s into the swing and still rising, frame 74
      // ends at 1.25 s, the top, and frame 110 is at about 1.85 s, on the way down.
      if (frame == 40) {
        EXPECT_GT(coin.GetComponent<Rigidbody2D>()->velocity().y, 0) << "rising first";
      } else if (frame == 74) {
        EXPECT_NEAR(height(), 0.3f, 0.02f) << "the top, half a swing on";
      } else if (frame == 110) {
        EXPECT_LT(coin.GetComponent<Rigidbody2D>()->velocity().y, 0);
      }
    }
    EXPECT_GT(lowest, -0.02f) << "it sank below its place";
    EXPECT_NEAR(highest, 0.3f, 0.02f);
    EXPECT_NEAR(height(), 0, 0.02f) << "back where it was put";
    EXPECT_EQ(coin.GetComponent<Rigidbody2D>()->velocity().x, 0);
    world.Destroy(coin);
  }
}

// Its panel sits where the level's title comes in: it waits for the title to go.
TEST_F(PlayerTest, TheCountdownShowsOnceTheLevelsTitleHasGone) {
  Entity& title = world.CreateEntity("LevelTitle");
  title.AddComponent<Canvas>();
  title.AddComponent<CanvasGroup>().alpha = 1;
  title.AddComponent<Overlay>().rank = OverlayRank::LevelTitle;
  Entity* countdown = world.Instantiate("Special/CountDownScreen", {0, 0, 0});
  ASSERT_NE(countdown, nullptr);
  Step();
  // The countdown exists and is updated while it waits; just its canvas is switched off.
  EXPECT_FALSE(countdown->GetComponent<Canvas>()->enabled()) << "drawn over the title";
  world.Destroy(title);
  Step();
  EXPECT_TRUE(countdown->GetComponent<Canvas>()->enabled());
}

TEST_F(PlayerTest, TheCountdownOrdersTheKillOnceAtZeroAndKeepsShowingZero) {
  CountDownScreen& screen = Screen();
  Entity& s = world.CreateEntity("Sight");
  s.AddComponent<Rigidbody2D>().SetBodyType(RigidbodyType2D::Kinematic);
  AimController& aim = s.AddComponent<AimController>();
  Step();
  // One frame leaves about 119.98 seconds, and the text drops the fraction.
  EXPECT_EQ(screen.countDownText->text, "119");  // 120 less the first frame
  StepSeconds(60);
  EXPECT_EQ(screen.countDownText->text, "59");
  EXPECT_FALSE(aim.killPlayer);
  // About 119.97 seconds have now passed, two frames short of the end. The next 0.1 s crosses
  // zero.
  StepSeconds(59.95);
  EXPECT_FALSE(screen.kill);
  StepSeconds(0.1);
  EXPECT_TRUE(screen.kill);
  EXPECT_TRUE(aim.killPlayer);
  EXPECT_EQ(screen.countDownText->text, "0");
  // Clearing the flag by hand exposes a repeated order: if the countdown asked again in the next 5
  // seconds, it would be set once more.
  aim.killPlayer = false;
  StepSeconds(5);
  EXPECT_FALSE(aim.killPlayer);  // asked once
  EXPECT_EQ(screen.countDownText->text, "0");
}

TEST_F(PlayerTest, WithoutASightTheCountdownOnlyStopsAtZero) {
  CountDownScreen& screen = Screen();
  StepSeconds(121);
  EXPECT_TRUE(screen.kill);
  EXPECT_LE(screen.time, 0);
  // One frame is about 0.0167 s, so the time may overshoot zero by a frame at most. Counting on
  // through the 121 seconds would give about -1.
  EXPECT_GT(screen.time, -0.02f);  // it stops counting
  EXPECT_EQ(screen.countDownText->text, "0");
}

TEST_F(PlayerTest, MoneyShowsAsADollarSignAndTheAmount) {
  CountDownScreen& screen = Screen();
  struct Case {
    int money;
    const char* shown;
  };
  for (const Case& c : {Case{0, "$0"}, Case{20, "$20"}, Case{12340, "$12340"}}) {
    screen.UpdateMoney(c.money);
    EXPECT_EQ(screen.playerMoneyText->text, c.shown);
  }
  Save(40, Character::Default);
  PlayerController& player = world.CreateEntity("Player").AddComponent<PlayerController>();
  // Creating the player replaces the "$12340" left by the loop with the saved amount, without a
  // frame being run.
  EXPECT_EQ(screen.playerMoneyText->text, "$40");
  // Adds 20 to the 40 that was loaded and refreshes the screen within the same call.
  player.GiveMoney();
  EXPECT_EQ(player.playerMoney, 60);
  EXPECT_EQ(screen.playerMoneyText->text, "$60");
}

}  // namespace
