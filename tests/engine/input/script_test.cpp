/*
 * Turns script text into a list of events and checks both the events and the messages for text
 * that is refused. Parse takes a string and Load a file; both return an empty optional on success
 * and otherwise a message saying what went wrong and where. Names are checked against the bindings
 * of the fixture's input system, so whether a script is accepted depends on them. Scene lines cut
 * a script into blocks, include lines pull other files into the current block, and a failed read
 * leaves no events behind.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "InputFixture.h"
#include "engine/input/InputScript.h"

using engine::InputScript;
using engine::PointerPhase;
using Verb = engine::ScriptEvent::Verb;

class ScriptParse : public InputTest {
 protected:
  std::optional<std::string> Parse(const std::string& text) {
    return script.Parse(text, "level.script", input.bindings());
  }
  InputScript script;
};

TEST_F(ScriptParse, ReadsEveryVerbWithCommentsAndBlankLines) {
  const auto error = Parse(
      "# warm-up\n"
      "\n"
      "0   axis Horizontal 1\n"
      "12  press Jump            # down this frame, held until released\n"
      "20  release Jump\n"
      "30  tap Fire1\n"
      "40  click \"New Game\"  # a label with a space\n"
      "45  touch rightButton press\n"
      "46  touch Jump tap\n"
      "47  touch DPad -0.5\n"
      "48  touch leftButton release\r\n"
      "60  pointer 400 300.5 down\n"
      "61  pointer 410 300 move\n"
      "62  pointer 410 300 up");
  ASSERT_FALSE(error) << *error;
  const auto& e = script.events();
  ASSERT_EQ(e.size(), 12u);

  EXPECT_EQ(e[0].frame, 0u);
  EXPECT_EQ(e[0].line, 3);
  EXPECT_EQ(e[0].verb, Verb::Axis);
  EXPECT_EQ(e[0].name, "Horizontal");
  EXPECT_FLOAT_EQ(e[0].value, 1);

  EXPECT_EQ(e[1].verb, Verb::Press);
  EXPECT_EQ(e[1].frame, 12u);
  EXPECT_EQ(e[2].verb, Verb::Release);
  EXPECT_EQ(e[3].verb, Verb::Tap);
  EXPECT_EQ(e[3].name, "Fire1");
  EXPECT_EQ(e[4].verb, Verb::Click);
  EXPECT_EQ(e[4].name, "New Game");
  EXPECT_EQ(e[5].verb, Verb::TouchPress);
  EXPECT_EQ(e[5].name, "rightButton");
  EXPECT_EQ(e[6].verb, Verb::TouchTap);
  EXPECT_EQ(e[7].verb, Verb::TouchAxis);
  EXPECT_FLOAT_EQ(e[7].value, -0.5f);
  // This script line ends in a carriage return and a newline; the carriage return must not become
  // part of the word release.
  EXPECT_EQ(e[8].verb, Verb::TouchRelease);
  EXPECT_EQ(e[9].verb, Verb::Pointer);
  EXPECT_EQ(e[9].position, engine::Vec2(400, 300.5f));
  EXPECT_EQ(e[9].phase, PointerPhase::Down);
  EXPECT_EQ(e[10].phase, PointerPhase::Move);
  EXPECT_EQ(e[11].phase, PointerPhase::Up);
  EXPECT_EQ(e[11].line, 14);
}

TEST_F(ScriptParse, OrdersByFrameKeepingLineOrderWithinAFrame) {
  ASSERT_FALSE(Parse("5 tap Jump\n2 press Fire1\n5 tap Fire1\n2 release Fire1\n"));
  std::vector<int> lines;
  for (const auto& e : script.events()) lines.push_back(e.line);
  EXPECT_EQ(lines, (std::vector<int>{2, 4, 1, 3}));
}

struct Malformed {
  const char* text;
  const char* error;  // expected within the message, after "level.script:LINE: "
  int line;
};
std::ostream& operator<<(std::ostream& o, const Malformed& m) { return o << m.text; }

// ScriptParse already brings in the gtest base class, so the parameter comes from
// WithParamInterface; TestWithParam would add a second one.
class ScriptErrors : public ScriptParse, public ::testing::WithParamInterface<Malformed> {};

TEST_P(ScriptErrors, NameTheFileAndLine) {
  // Loads a valid event first, so the last check shows that a failed parse throws away what was
  // there before.
  script.Parse("0 tap Jump\n", "level.script", input.bindings());
  const Malformed& m = GetParam();
  const auto error = Parse(m.text);
  ASSERT_TRUE(error.has_value()) << m.text;
  const std::string prefix = "level.script:" + std::to_string(m.line) + ": ";
  EXPECT_EQ(error->rfind(prefix, 0), 0u) << *error;
  EXPECT_NE(error->find(m.error), std::string::npos) << *error;
  EXPECT_TRUE(script.events().empty()) << "a broken script must not half-load";
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ScriptErrors,
    ::testing::Values(Malformed{"press Jump", "expected a frame number", 1},
                      Malformed{"0 tap Jump\n-1 tap Jump", "expected a frame number", 2},
                      Malformed{"0 tap Jump\n\n3x tap Jump", "expected a frame number", 3},
                      Malformed{"7", "expected a verb", 1},
                      Malformed{"# fine\n7 jump", "unknown verb 'jump'", 2},
                      Malformed{"1 axis Horizontal", "'axis' takes an axis name and a value", 1},
                      Malformed{"1 axis Horizontal 2", "from -1 to 1", 1},
                      Malformed{"1 axis Horizontal fast", "from -1 to 1", 1},
                      Malformed{"1 axis Sideways 1", "unknown axis 'Sideways'", 1},
                      Malformed{"1 press Jmp", "unknown button 'Jmp'", 1},
                      Malformed{"1 tap Jump Fire1", "'tap' takes a button name", 1},
                      Malformed{"1 click", "'click' takes a button label", 1},
                      Malformed{"1 close now", "'close' takes nothing", 1},
                      Malformed{"1 click \"New Game", "unterminated quote", 1},
                      Malformed{"1 touch Jump hold", "press, release or tap", 1},
                      Malformed{"1 touch Kick press", "unknown touch control 'Kick'", 1},
                      Malformed{"1 touch DPad press", "DPad takes a value from -1 to 1", 1},
                      Malformed{"1 touch DPad -3", "DPad takes a value from -1 to 1", 1},
                      Malformed{"1 pointer 10 down", "'pointer' takes x y and down, move or up", 1},
                      Malformed{"1 pointer ten 20 down", "two numbers", 1},
                      Malformed{"1 pointer 10 20 drag", "down, move or up", 1},
                      Malformed{"0 tap Jump\nscene", "'scene' takes a scene name", 2},
                      Malformed{"scene Level1 Level2", "'scene' takes a scene name", 1},
                      Malformed{"include", "'include' takes a file name", 1},
                      Malformed{"0 tap Jump\ninclude nowhere.txt", "nowhere.txt: file not found", 2}));

TEST_F(ScriptParse, IncludedFilesPlayInTheBlockTheyAreIncludedIn) {
  WriteFile("level1.txt", "0 axis Horizontal 1\n30 tap Jump\n");
  // The second line has an unknown verb; this file serves the error check at the end.
  WriteFile("level2.txt", "5 tap Fire1\n9 jump\n");
  const std::string run = WriteFile("run.txt",
                                    "2 click \"New Game\"\n"
                                    "scene Level1\n"
                                    "include level1.txt\n"
                                    "40 release Jump\n"
                                    "scene Level2\n"
                                    "include level1.txt\n");
  ASSERT_FALSE(input.LoadScript(run));
  InputScript parsed;
  ASSERT_FALSE(parsed.Load(run, input.bindings()));
  // Block 0 is what stands before the first scene line, and its scene name is empty.
  EXPECT_EQ(parsed.blockScenes(), (std::vector<std::string>{"", "Level1", "Level2"}));
  std::vector<std::tuple<std::size_t, std::uint64_t, std::string>> seen;
  // Strips the directory from the file name. Without a slash rfind gives npos, and npos + 1 wraps
  // to 0, which keeps the whole name.
  for (const auto& e : parsed.events()) seen.emplace_back(e.block, e.frame, parsed.files()[e.file].substr(parsed.files()[e.file].rfind('/') + 1) + ":" + std::to_string(e.line));
  // level1.txt is included twice and gives its two events to blocks 1 and 2 alike. Events keep the
  // file and line they were written in, while block and frame say when they play.
  EXPECT_EQ(seen, (std::vector<std::tuple<std::size_t, std::uint64_t, std::string>>{
                      {0, 2, "run.txt:1"}, {1, 0, "level1.txt:1"}, {1, 30, "level1.txt:2"}, {1, 40, "run.txt:4"},
                      {2, 0, "level1.txt:1"}, {2, 30, "level1.txt:2"}}));

  // An error inside an included file names that file and its line.
  const auto error = parsed.Load(WriteFile("broken.txt", "scene Level2\ninclude level2.txt\n"), input.bindings());
  ASSERT_TRUE(error);
  EXPECT_NE(error->find("level2.txt:2: unknown verb 'jump'"), std::string::npos) << *error;
  // parsed held six events from run.txt until this load failed.
  EXPECT_TRUE(parsed.events().empty());
}

// A limit on nesting ends the recursion with an error; without one, loop.txt would go on including
// itself.
TEST_F(ScriptParse, AFileThatIncludesItselfStops) {
  const auto error = input.LoadScript(WriteFile("loop.txt", "0 tap Jump\ninclude loop.txt\n"));
  ASSERT_TRUE(error);
  EXPECT_NE(error->find("nested deeper"), std::string::npos) << *error;
}

TEST_F(ScriptParse, MissingFileIsAnErrorNamingIt) {
  const auto error = input.LoadScript("/nonexistent/run.script");
  ASSERT_TRUE(error.has_value());
  EXPECT_NE(error->find("/nonexistent/run.script"), std::string::npos);
}
