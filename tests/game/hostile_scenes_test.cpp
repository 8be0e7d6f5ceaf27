// What a level designer's typo can put in a scene, built from the game's real templates: each
// case loads with an error naming the file, entity, component and field, and the game plays on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SceneFile.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "game/GameFixture.h"

using namespace engine;

namespace {

// One scene entry and what must be said about it. The entry has the right shape but holds a value
// that its field cannot take; the table at the end feeds these to the single parameterised test.
struct HostileCase {
  // Becomes part of the test's name, so gtest needs it unique and made of letters, digits or
  // underscores.
  const char* name;
  const char* entity;  // one entity of the scene, JSON
  // Fragments looked for separately and in any order. Each must appear, but the whole message need
  // not be spelled out.
  std::vector<std::string> expected;
};

// Building on GameTest gives each case a fresh world whose frame counter starts at 0, which the
// last check of the test relies on.
class HostileScenes : public GameTest, public ::testing::WithParamInterface<HostileCase> {
 protected:
  // GameTest adds audio but no input system, so one is added here before any scene is built.
  HostileScenes() { world.AddSystem<InputSystem>(world, InputSystem::Mode::Scripted); }
};

TEST_P(HostileScenes, LoadWithAnErrorAndPlayOn) {
  const HostileCase& c = GetParam();
  // The entry becomes the only element of the list, which is why an expected path can begin with
  // entities[0].
  const std::string text = std::string(R"({"entities": [)") + c.entity + "]}";
  std::string error;
  const auto scene = SceneFile::Parse(text, "scenes/Hostile.json", error);
  // A number that even a double cannot hold, like 1e400, is reported as invalid JSON while the
  // text is parsed, so there may be no scene to play.
  if (scene) {
    scene->Instantiate(world);
    // 240 frames give moving, shooting and fading parts time to act on whatever value they ended
    // up with.
    Step(240);
  }
  // Complaints can come from the parser through error or from the log during building and play;
  // joining both lets a case ignore which.
  std::string all = error;
  for (const auto& line : log) all += line + "\n";
  for (const auto& fragment : c.expected) EXPECT_NE(all.find(fragment), std::string::npos) << all;
  // Without a scene no step runs and the counter stays 0. With one, all 240 steps must have
  // counted, so a game that stopped short fails here.
  EXPECT_EQ(world.clock().frameCount, scene ? 240u : 0u);
}

// Each value crosses one limit. 1e400 exceeds a double; 1e300 and 1e39 fit a double but not a
// float, whose largest value is about 3.4e38; 3000000000 exceeds the 2147483647 of a 32-bit int.
// Others fit their type and break the field's own range instead, such as 2000000 shots where 1000
// is the most, or a fade speed of 0 where it must be greater. The function at the end names each
// test after its case.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostileScenes,
    ::testing::Values(
        HostileCase{"NumberTooLargeForADouble",
                    R"({"template": "Level/SawTrap", "overrides": {"Rigidbody2D": {"mass": 1e400}}})",
                    {"scenes/Hostile.json: invalid JSON", "field 'entities[0].overrides.Rigidbody2D.mass'"}},
        HostileCase{"ShootForceTooLargeForAFloat",
                    R"({"template": "Bosses/Dracula", "position": [0, 3],
                        "overrides": {"SpiralBulletRainState": {"shootForce": 1e300}}})",
                    {"component SpiralBulletRainState, field 'shootForce': 1e+300 does not fit a float field"}},
        HostileCase{"ShotsPerRoundBeyondAnInt",
                    R"({"template": "Bosses/Dracula",
                        "overrides": {"SpiralBulletRainState": {"shootsPerRound": 3000000000}}})",
                    {"field 'shootsPerRound': 3000000000 does not fit an integer field"}},
        HostileCase{"ShotsPerRoundBeyondItsBound",
                    R"({"template": "Bosses/Dracula",
                        "overrides": {"SpiralBulletRainState": {"shootsPerRound": 2000000, "delayBetweenShoots": 0}}})",
                    {"field 'shootsPerRound': must be from 0 to 1000"}},
        // Traps, a platform's deck on its waypoints and enemies once ended at NaN positions with
        // no word.
        HostileCase{"TrapSpeedTooLargeForAFloat",
                    R"({"template": "Level/SawTrap", "overrides": {"MoveTrap": {"speed": 1e300, "ableToMove": true}}})",
                    {"entity 'SawTrap', component MoveTrap, field 'speed': 1e+300 does not fit a float field"}},
        HostileCase{"DeckSpeedTooLargeForAFloat",
                    R"({"template": "Level/CarryingPlatform", "overrides": {"Deck:FollowWayPoints": {"speed": 1e300}}})",
                    {"entity 'CarryingPlatform/Deck', component FollowWayPoints, field 'speed': 1e+300"}},
        HostileCase{"EnemySpeedTooLargeForAFloat",
                    R"({"template": "Enemies/Skeleton", "position": [0, 1],
                        "overrides": {"SkeletonWalkState": {"moveSpeed": -1e300}}})",
                    {"component SkeletonWalkState, field 'moveSpeed': -1e+300 does not fit a float field"}},
        HostileCase{"NegativeAngularDrag",
                    R"({"template": "Level/Missile", "overrides": {"Rigidbody2D": {"angularDrag": -5}}})",
                    {"entity 'Missile', component Rigidbody2D, field 'angularDrag': must be at least 0"}},
        HostileCase{"InfiniteRotation", R"({"template": "Level/SawTrap", "rotation": 1e39})",
                    {"entity 'SawTrap': field 'rotation'"}},
        HostileCase{"PositionTooLargeForAFloat", R"({"template": "Enemies/Skeleton", "position": [1e300, 0]})",
                    {"entity 'Skeleton': field 'position'"}},
        HostileCase{"AnimationTooFast",
                    R"({"template": "Level/SawTrap", "overrides": {"Animator": {"states": [
                        {"name": "spin", "frames": ["sprites/props.png#saw_0"], "fps": 1e39}]}}})",
                    {"component Animator, field 'states[0]', field 'fps': 1e+39 does not fit a float field"}},
        // A fade that never ends holds its screen for ever: a loading screen, the whole game.
        HostileCase{"FadeThatNeverEnds",
                    R"({"template": "UI/Screens/LoadingScreen", "overrides": {"CanvasFade": {"fadeSpeed": 0}}})",
                    {"entity 'LoadingScreen', component CanvasFade, field 'fadeSpeed': must be greater than 0"}},
        HostileCase{"HandsThatNeverBalance",
                    R"({"template": "Special/DollBody", "overrides": {"PlayerDoll": {"deltaBalanceHands": -10}}})",
                    {"component PlayerDoll, field 'deltaBalanceHands': must be greater than 0"}},
        HostileCase{"LegsThatNeverRecover",
                    R"({"template": "Special/DollBody", "overrides": {"PlayerDoll": {"deltaForce": 0}}})",
                    {"component PlayerDoll, field 'deltaForce': must be greater than 0"}},
        // Music aiming above what a source holds never finished its fade, nor started the next song.
        HostileCase{"MusicLouderThanFull",
                    R"({"template": "Audio/AudioManager", "overrides": {"AudioManager": {"musicVolume": 1.5}}})",
                    {"component AudioManager, field 'musicVolume': must be from 0 to 1"}},
        HostileCase{"AspectBeyondAnyScreen",
                    R"({"template": "Game/CameraRig", "overrides": {"Main Camera:AspectUtility": {"_wantedAspectRatio": 1e30}}})",
                    {"component AspectUtility, field '_wantedAspectRatio': must be"}},
        HostileCase{"CountdownBeyondAnInt",
                    R"({"template": "Special/CountDownScreen", "overrides": {"CountDownScreen": {"time": 1e30}}})",
                    {"component CountDownScreen, field 'time': must be from 0 to 120"}},
        HostileCase{"AnimationAtZeroFramesASecond",
                    R"({"template": "Level/SawTrap", "overrides": {"Animator": {"states": [
                        {"name": "spin", "frames": ["sprites/props.png#saw_0"], "fps": 0}]}}})",
                    {"field 'fps': must be greater than 0"}}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
