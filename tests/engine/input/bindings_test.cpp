/*
 * Checks how key, button and axis bindings are read from the shipped defaults, overlaid with a
 * player's file, reloaded while the game runs, and described in words for a device. The tests
 * built on InputTest use an InputSystem that loaded the defaults when the fixture made its world,
 * then call LoadPlayerBindings or ReloadBindings with a folder that may hold an input.json. Merge
 * is also tested by itself on bindings set up by hand. Errors arrive as log lines or as strings in
 * a list, and in both forms they start with the file and the path to the field.
 */
#include "engine/input/Bindings.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "InputFixture.h"
#include "engine/core/Assets.h"

using engine::Bindings;
using engine::Input;

namespace {
// Ends with a slash, so a test picks its player folder by appending the name.
const std::string kFixtures = std::string(RIFFRUN_TEST_DIR) + "/engine/input/fixtures/";
}

TEST_F(InputTest, ShippedBindingsLoadCleanly) {
  EXPECT_TRUE(log.empty()) << log.front();
  const Bindings& b = input.bindings();
  EXPECT_FLOAT_EQ(b.deadZone, 0.25f);
  for (const char* axis : {"Horizontal", "Vertical"}) EXPECT_TRUE(b.axes.contains(axis)) << axis;
  for (const char* button : {"Jump", "Fire1", "Cancel", "Submit", "Fullscreen"}) {
    EXPECT_TRUE(b.buttons.contains(button)) << button;
  }
  EXPECT_EQ(b.buttons.at("Fullscreen").keys, std::vector<SDL_Scancode>{SDL_SCANCODE_F11});
  EXPECT_TRUE(b.actions.contains("leftButton"));
  EXPECT_TRUE(b.actions.contains("rightButton"));
}

TEST_F(InputTest, PlayerFileMergesOverTheDefaults) {
  // A copy, taken before the player's file is loaded, since comparing the live bindings with
  // themselves would prove nothing.
  const Bindings defaults = input.bindings();
  ASSERT_TRUE(input.LoadPlayerBindings(kFixtures + "override"));
  const Bindings& b = input.bindings();
  EXPECT_FLOAT_EQ(b.deadZone, 0.4f);
  // A list in the player's file replaces the default one instead of adding to it: Space and Z no
  // longer mean Jump.
  EXPECT_EQ(b.buttons.at("Jump").keys, std::vector<SDL_Scancode>{SDL_SCANCODE_W});
  EXPECT_EQ(b.buttons.at("Jump").gamepad, defaults.buttons.at("Jump").gamepad)
      << "unnamed fields stay";
  EXPECT_EQ(b.buttons.at("Fire1").keys, defaults.buttons.at("Fire1").keys);
  // Dash is not among the defaults, so a player's file can also bring in a new button.
  EXPECT_EQ(b.buttons.at("Dash").keys, std::vector<SDL_Scancode>{SDL_SCANCODE_LSHIFT});
  // The same rule one level down for an axis: its negative keys are replaced while its gamepad
  // axis stays.
  EXPECT_EQ(b.axes.at("Horizontal").negative, std::vector<SDL_Scancode>{SDL_SCANCODE_J});
  EXPECT_EQ(b.axes.at("Horizontal").gamepadAxis, SDL_CONTROLLER_AXIS_LEFTX);
}

TEST_F(InputTest, AReloadLaysThePlayersFileOverTheDefaultsReadAtTheStart) {
  const Bindings defaults = input.bindings();
  ASSERT_TRUE(input.LoadPlayerBindings(kFixtures + "override"));
  // With the assets gone the reload still starts from the defaults: they are not read again.
  const std::string root = engine::Assets::Root();
  // With the root moved away, reading the defaults again would log "file not found", and the check
  // below looks for exactly that.
  engine::Assets::SetRoot(kFixtures + "no_such_folder");
  // A folder with no input.json leaves the defaults alone in force, so what the earlier player
  // file added or changed is undone.
  input.ReloadBindings(kFixtures + "no_such_folder");
  EXPECT_EQ(input.bindings().buttons.at("Jump").keys, defaults.buttons.at("Jump").keys);
  EXPECT_FALSE(input.bindings().buttons.contains("Dash")) << "the old player file is gone with its folder";
  EXPECT_FALSE(Logged("file not found"));

  input.ReloadBindings(kFixtures + "override");
  EXPECT_EQ(input.bindings().buttons.at("Jump").keys, std::vector<SDL_Scancode>{SDL_SCANCODE_W});
  // A broken file met on a reload is named with its field, and the defaults stay.
  input.ReloadBindings(kFixtures + "broken_field");
  // The root is put back before the last checks. Nothing since it was moved can leave the test
  // early, as EXPECT goes on after a failure.
  engine::Assets::SetRoot(root);
  EXPECT_TRUE(Logged(kFixtures + "broken_field/input.json: buttons.Jump.keys[1]: unknown key 'Spacebar'"));
  EXPECT_EQ(input.bindings().buttons.at("Jump").keys, defaults.buttons.at("Jump").keys);
}

// The key that answers a rebinding prompt is still down when the new bindings come in: it must
// not read as a fresh press of the action it joined (a menu would take it as a second Submit).
TEST_F(LiveInputTest, AKeyHeldThroughAReloadIsNoNewPressOfTheActionItJoins) {
  input.HandleEvent(Key(SDL_SCANCODE_W, true));
  // The frame makes W an old press before the reload. W isn't bound to Jump yet.
  Step();
  input.ReloadBindings(kFixtures + "override");  // W is Jump's key there
  // One letter per frame, with a press tested first: H means Jump is held without having gone
  // down, where a fresh press would show D.
  EXPECT_EQ(ButtonTrace("Jump", 2), "HH");
  input.HandleEvent(Key(SDL_SCANCODE_W, false));
  EXPECT_EQ(ButtonTrace("Jump", 2), "U.");
  input.HandleEvent(Key(SDL_SCANCODE_W, true));
  EXPECT_EQ(ButtonTrace("Jump", 1), "D") << "a press after the reload is one";

  // Space, Jump's default key, is held as the reload takes it away: Jump lets go.
  input.ReloadBindings(kFixtures + "no_such_folder");
  // W is still down from the check above and will be Jump's key again after the next reload.
  // Unless it is released here, Jump would stay held and the U would never come.
  input.HandleEvent(Key(SDL_SCANCODE_W, false));
  input.HandleEvent(Key(SDL_SCANCODE_SPACE, true));
  // Lets Jump be seen as held by Space before the reload takes that key away.
  Step();
  input.ReloadBindings(kFixtures + "override");
  EXPECT_EQ(ButtonTrace("Jump", 2), "U.");
}

TEST_F(InputTest, NoPlayerFileKeepsTheDefaultsQuietly) {
  const Bindings defaults = input.bindings();
  // No file counts as success, so true here means "nothing wrong" and not "a file was read".
  EXPECT_TRUE(input.LoadPlayerBindings(kFixtures + "no_such_folder"));
  EXPECT_EQ(input.bindings().buttons.at("Jump").keys, defaults.buttons.at("Jump").keys);
  EXPECT_TRUE(log.empty());
}

// The pair holds the folder of a broken file and the start of the problem reported after its path.
class BrokenPlayerFile : public InputTest,
                         public ::testing::WithParamInterface<std::pair<const char*, const char*>> {
};

TEST_P(BrokenPlayerFile, IsReportedByNameAndIgnoredWhole) {
  const auto [folder, problem] = GetParam();
  const Bindings defaults = input.bindings();
  // Unlike a missing file, a broken one makes the call return false.
  EXPECT_FALSE(input.LoadPlayerBindings(kFixtures + folder));
  const std::string path = kFixtures + folder + "/input.json";
  // The fallback text avoids calling front() on an empty log when nothing was reported at all.
  EXPECT_TRUE(Logged(path + ": " + problem)) << (log.empty() ? "" : log.front());
  EXPECT_TRUE(Logged(path + ": ignored"));
  // Not even the good fields of the file apply.
  EXPECT_FLOAT_EQ(input.bindings().deadZone, defaults.deadZone);
  EXPECT_EQ(input.bindings().buttons.at("Jump").keys, defaults.buttons.at("Jump").keys);
  // Presses Jump on the first frame by script, which goes through the bindings in force and not
  // just the stored data.
  Script("0 press Jump");
  Step();
  EXPECT_TRUE(Input::GetButtonDown("Jump")) << "the game keeps running on the defaults";
}

INSTANTIATE_TEST_SUITE_P(
    Files, BrokenPlayerFile,
    ::testing::Values(std::make_pair("broken_syntax", "invalid JSON"),
                      std::make_pair("broken_field",
                                     "buttons.Jump.keys[1]: unknown key 'Spacebar'")));

// `error` is the start of the message after "bind.json: ", so the tail may be reworded freely.
struct MergeCase {
  const char* json;
  const char* error;
};
// Makes GoogleTest print the JSON of a failing case instead of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& o, const MergeCase& c) { return o << c.json; }

class MergeErrors : public ::testing::TestWithParam<MergeCase> {};

TEST_P(MergeErrors, NameTheFieldAndLeaveItAlone) {
  Bindings b;
  // Set by hand so that the bad input has something to spoil. The dead zone keeps the 0.25 a new
  // Bindings starts with.
  b.buttons["Jump"].keys = {SDL_SCANCODE_SPACE};
  b.axes["Horizontal"].gamepadAxis = SDL_CONTROLLER_AXIS_LEFTX;
  std::vector<std::string> errors;
  b.Merge(nlohmann::json::parse(GetParam().json), "bind.json", errors);
  // One mistake gives one message: a bad entry must not bring a second error about the list or
  // object around it.
  ASSERT_EQ(errors.size(), 1u) << GetParam().json;
  // rfind with position 0 can match only at the very start, so this is a test for a prefix.
  EXPECT_EQ(errors[0].rfind(std::string("bind.json: ") + GetParam().error, 0), 0u) << errors[0];
  EXPECT_EQ(b.buttons.at("Jump").keys, std::vector<SDL_Scancode>{SDL_SCANCODE_SPACE});
  EXPECT_EQ(b.axes.at("Horizontal").gamepadAxis, SDL_CONTROLLER_AXIS_LEFTX);
  EXPECT_FLOAT_EQ(b.deadZone, 0.25f);
}

// The path grows with the depth of the mistake, from "buttons" to "buttons.Jump.keys[0]", and is
// missing when the whole document isn't an object. A misspelt field such as keyz is an error and
// not skipped. A dead zone of 1.5 is refused although it is a number, with a message that starts
// like the one for text.
INSTANTIATE_TEST_SUITE_P(
    Fields, MergeErrors,
    ::testing::Values(
        MergeCase{R"({"buttons": {"Jump": {"keys": ["Nope"]}}})",
                  "buttons.Jump.keys[0]: unknown key 'Nope'"},
        MergeCase{R"({"buttons": {"Jump": {"keys": ["Space", 3]}}})",
                  "buttons.Jump.keys[1]: expected a key name"},
        MergeCase{R"({"buttons": {"Jump": {"keys": "Space"}}})",
                  "buttons.Jump.keys: expected a list of key names"},
        MergeCase{R"({"buttons": {"Jump": {"gamepad": ["triangle"]}}})",
                  "buttons.Jump.gamepad[0]: unknown gamepad button 'triangle'"},
        MergeCase{R"({"buttons": {"Jump": {"keyz": []}}})", "buttons.Jump.keyz: unknown field"},
        MergeCase{R"({"buttons": {"Jump": true}})", "buttons.Jump: expected an object"},
        MergeCase{R"({"buttons": []})", "buttons: expected an object"},
        MergeCase{R"({"axes": {"Horizontal": {"gamepadAxis": "sideways"}}})",
                  "axes.Horizontal.gamepadAxis: expected a gamepad axis name"},
        MergeCase{R"({"axes": {"Horizontal": {"invertGamepadAxis": "yes"}}})",
                  "axes.Horizontal.invertGamepadAxis: expected true or false"},
        MergeCase{R"({"deadZone": 1.5})", "deadZone: expected a number"},
        MergeCase{R"({"deadZone": "low"})", "deadZone: expected a number"},
        MergeCase{R"({"joysticks": {}})", "joysticks: unknown field"},
        MergeCase{R"([1, 2])", "expected a JSON object"}));

// Doesn't use the fixture, because that would build its world, and so read the defaults, before
// the root could be moved.
TEST(Bindings, MissingDefaultsFileIsReportedAndTheGameRunsUnbound) {
  engine::Log::SetQuiet(true);
  std::vector<std::string> lines;
  // The sink writes into the local `lines`, so it has to be taken off again before the function
  // returns.
  engine::Log::SetSink([&](std::string_view line) { lines.emplace_back(line); });
  const std::string root = engine::Assets::Root();
  engine::Assets::SetRoot(kFixtures + "no_such_folder");
  {
    // The inner scope ends the world while the sink and the moved root are still in place, so its
    // whole life runs under the same conditions.
    engine::World w;
    auto& in = w.AddSystem<engine::InputSystem>(w, engine::InputSystem::Mode::Scripted);
    w.Frame(1.0f / 60);
    EXPECT_TRUE(in.bindings().buttons.empty());
    // Asking for a button that has no binding is allowed and reads as not pressed.
    EXPECT_FALSE(Input::GetButton("Jump"));
  }
  engine::Assets::SetRoot(root);
  engine::Log::SetSink({});
  ASSERT_FALSE(lines.empty());
  // The first line logged must be about the missing file, so nothing else may be reported ahead of
  // it.
  EXPECT_NE(lines.front().find("no_such_folder/input.json: file not found"), std::string::npos)
      << lines.front();
}

struct Described {
  const char* name;
  engine::InputDevice device;
  const char* expected;
};
// GoogleTest finds this by name to print the parameter, so a failure shows the control and device
// in words.
void PrintTo(const Described& d, std::ostream* os) {
  *os << d.name << (d.device == engine::InputDevice::Keyboard ? " on the keyboard" : " on a gamepad");
}

class DescribedBindings : public InputTest, public ::testing::WithParamInterface<Described> {};

TEST_P(DescribedBindings, NameTheShippedControlsOfTheDevice) {
  const Described& d = GetParam();
  EXPECT_EQ(engine::DescribeBinding(input.bindings(), d.name, d.device), d.expected);
}

using engine::InputDevice;
// Choices are joined by "or", and an axis shows each pair of keys as negative/positive, as in
// "Left/Right or A/D". A control with nothing bound on the device, or one that doesn't exist such
// as Dash here, gives an empty string and not an error.
INSTANTIATE_TEST_SUITE_P(
    Shipped, DescribedBindings,
    ::testing::Values(Described{"Jump", InputDevice::Keyboard, "Space or Z"},
                      Described{"Jump", InputDevice::Gamepad, "A"},
                      Described{"Fire1", InputDevice::Keyboard, "X or Left Ctrl"},
                      Described{"Cancel", InputDevice::Gamepad, "B or Start"},
                      Described{"Horizontal", InputDevice::Keyboard, "Left/Right or A/D"},
                      Described{"Horizontal", InputDevice::Gamepad, "left stick or D-pad"},
                      Described{"leftButton", InputDevice::Gamepad, "LB"},
                      Described{"Fullscreen", InputDevice::Gamepad, ""},  // bound to keys only
                      Described{"Dash", InputDevice::Keyboard, ""}));

TEST_F(InputTest, DescriptionsFollowThePlayersBindings) {
  ASSERT_TRUE(input.LoadPlayerBindings(kFixtures + "override"));
  // The defaults give "Space or Z" here, so the text is made from the bindings passed in. Dash,
  // empty without the player's file, now has a name as well.
  EXPECT_EQ(engine::DescribeBinding(input.bindings(), "Jump", InputDevice::Keyboard), "W");
  EXPECT_EQ(engine::DescribeBinding(input.bindings(), "Dash", InputDevice::Keyboard), "Left Shift");
}
