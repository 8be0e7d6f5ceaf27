// Rebinding: a control given to one slot is swapped away from any other, never doubled, and no
// slot is left without a control.
#include <SDL2/SDL_keyboard.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/input/Rebinding.h"

using namespace engine;

namespace {

using Kind = BindingSlot::Kind;

// Case::slot below indexes this list, and the expected keys follow its order. Submit is bound in
// Defaults but is not in this list, so a rebinding must leave it alone.
const std::vector<BindingSlot> kSlots{{Kind::Button, "Jump"},
                                      {Kind::Button, "Fire1"},
                                      {Kind::AxisNegative, "Horizontal"},
                                      {Kind::AxisPositive, "Horizontal"}};

// Builds the bindings from JSON through the same Merge that reads an override. Jump and Submit
// share the pad button a, which the gamepad test relies on. The error check is an EXPECT because a
// function that returns a value cannot use ASSERT.
Bindings Defaults() {
  Bindings b;
  std::vector<std::string> errors;
  b.Merge(nlohmann::json::parse(R"({
    "axes": {"Horizontal": {"negative": ["Left", "A"], "positive": ["Right", "D"],
                            "gamepadNegative": ["dpleft"], "gamepadPositive": ["dpright"]}},
    "buttons": {"Jump": {"keys": ["Space", "Z"], "gamepad": ["a"]}, "Fire1": {"keys": ["X"], "gamepad": ["x"]},
                "Submit": {"keys": ["Return"], "gamepad": ["a"]}}})"),
          "test", errors);
  EXPECT_TRUE(errors.empty());
  return b;
}

std::vector<std::string> Keys(const Bindings& b, const BindingSlot& slot) {
  std::vector<std::string> names;
  for (SDL_Scancode k : KeysOf(b, slot)) names.emplace_back(SDL_GetScancodeName(k));
  return names;
}

// The new key replaces the slot's first key, and the key pushed out goes to the place the new one
// came from. For D given to the negative side, {Left, A} becomes {D, A} and {Right, D} becomes
// {Right, Left}; with K, which no slot holds, Space is simply dropped.
TEST(Rebinding, AKeyTakenFromAnotherSlotIsSwappedAndNoSlotIsLeftUnbound) {
  struct Case {
    std::size_t slot;
    const char* key;
    std::vector<std::vector<std::string>> expected;  // keys of every slot, in kSlots order
  };
  for (const Case& c : {
           Case{0, "K", {{"K", "Z"}, {"X"}, {"Left", "A"}, {"Right", "D"}}},         // a free key replaces the first
           Case{0, "X", {{"X", "Z"}, {"Space"}, {"Left", "A"}, {"Right", "D"}}},     // Fire1's only key: swapped
           Case{2, "D", {{"Space", "Z"}, {"X"}, {"D", "A"}, {"Right", "Left"}}},     // one of two: swapped too
           Case{1, "Z", {{"Space", "X"}, {"Z"}, {"Left", "A"}, {"Right", "D"}}},     // the second key of another
           Case{0, "Z", {{"Z", "Space"}, {"X"}, {"Left", "A"}, {"Right", "D"}}},     // its own second key moves up
       }) {
    SCOPED_TRACE(std::string(kSlots[c.slot].name) + " <- " + c.key);
    Bindings b = Defaults();
    BindKey(b, kSlots, kSlots[c.slot], SDL_GetScancodeFromName(c.key));
    // All the slots are compared, so a change to one that took no part in the swap fails too.
    for (std::size_t i = 0; i < kSlots.size(); ++i) EXPECT_EQ(Keys(b, kSlots[i]), c.expected[i]) << "slot " << i;
  }
}

// Fire1 takes a from Jump, and Jump gets x in return. Submit holds a as well but is not in kSlots,
// so Submit and Fire1 both end up with a.
TEST(Rebinding, GamepadButtonsSwapAndSlotsOutsideTheListAreLeftAlone) {
  Bindings b = Defaults();
  BindPadButton(b, kSlots, kSlots[1], SDL_CONTROLLER_BUTTON_A);
  EXPECT_EQ(PadButtonsOf(b, kSlots[1]), std::vector{SDL_CONTROLLER_BUTTON_A});
  EXPECT_EQ(PadButtonsOf(b, kSlots[0]), std::vector{SDL_CONTROLLER_BUTTON_X});
  EXPECT_EQ(b.buttons["Submit"].gamepad, std::vector{SDL_CONTROLLER_BUTTON_A}) << "the menus keep their button";
}

TEST(Rebinding, ASlotTheBindingsLackReadsAsNoneUntilItIsBound) {
  const Bindings defaults = Defaults();
  const BindingSlot dash{Kind::Button, "Dash"};
  const BindingSlot up{Kind::AxisPositive, "Vertical"};
  // The bindings are const here, so asking for a missing slot cannot add an entry.
  EXPECT_TRUE(KeysOf(defaults, dash).empty());
  EXPECT_TRUE(PadButtonsOf(defaults, up).empty());
  Bindings b = defaults;
  // Dash has no first key to give up, so K is simply added.
  BindKey(b, {dash, up}, dash, SDL_SCANCODE_K);
  EXPECT_EQ(Keys(b, dash), std::vector<std::string>{"K"});
}

TEST(Rebinding, TheOverrideHoldsTheSlotsAndKeepsTheRestOfTheFile) {
  Bindings b = Defaults();
  BindKey(b, kSlots, kSlots[0], SDL_SCANCODE_K);
  nlohmann::json file = nlohmann::json::parse(R"({"deadZone": 0.3, "buttons": {"Submit": {"keys": ["Tab"]}}})");
  WriteSlots(b, kSlots, file);
  EXPECT_EQ(file["deadZone"], 0.3);
  EXPECT_EQ(file["buttons"]["Submit"]["keys"], nlohmann::json::array({"Tab"}));
  EXPECT_EQ(file["buttons"]["Jump"]["keys"], nlohmann::json::array({"K", "Z"}));
  // Slots whose keys did not change are written as well.
  EXPECT_EQ(file["axes"]["Horizontal"]["negative"], nlohmann::json::array({"Left", "A"}));

  // Read back over the defaults, it gives the same bindings.
  Bindings read = Defaults();
  std::vector<std::string> errors;
  read.Merge(file, "input.json", errors);
  EXPECT_TRUE(errors.empty());
  for (const BindingSlot& slot : kSlots) EXPECT_EQ(Keys(read, slot), Keys(b, slot));

  // The axes table came in with WriteSlots alone, so it has to vanish entirely: an empty table
  // left behind would fail the comparison.
  EraseSlots(kSlots, file);
  EXPECT_EQ(file, nlohmann::json::parse(R"({"deadZone": 0.3, "buttons": {"Submit": {"keys": ["Tab"]}}})"));
}

// nlohmann::json throws when a string key is applied to an array, number or string, while null
// turns into an object. WriteSlots therefore has to replace such a value before it descends into
// it.
TEST(Rebinding, AnOverrideOfTheWrongShapeIsWrittenOverWhereTheSlotsGo) {
  // The loader reports such a table or entry and ignores it; saving a rebinding must not stop on it.
  for (const char* text : {R"({"buttons": []})", R"({"buttons": {"Jump": 5}})", R"({"axes": {"Horizontal": "x"}})",
                           R"({"buttons": {"Jump": {"keys": "Space"}}})", R"({"axes": 1, "buttons": null})"}) {
    SCOPED_TRACE(text);
    Bindings b = Defaults();
    BindKey(b, kSlots, kSlots[0], SDL_SCANCODE_K);
    nlohmann::json file = nlohmann::json::parse(text);
    WriteSlots(b, kSlots, file);
    EXPECT_EQ(file["buttons"]["Jump"]["keys"], nlohmann::json::array({"K", "Z"}));
    EXPECT_EQ(file["axes"]["Horizontal"]["positive"], nlohmann::json::array({"Right", "D"}));
  }
}

}  // namespace
