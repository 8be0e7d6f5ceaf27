/*
 * Runs the scene checker as a separate program on small fixture folders and judges it as a user
 * would, by its exit status and the text it prints. A test names a fixture, Check turns that into
 * a path, and RunChecker runs the program and hands back an Outcome. Status 1 means that problems
 * were found and 2 that the command line was refused, so the tests can tell faulty content from a
 * wrong call.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// A status of -1 means there was no normal exit: the pipe could not be opened, or the program was
// ended by a signal.
struct Outcome {
  int status = -1;
  std::string output;
  bool Says(const std::string& text) const { return output.find(text) != std::string::npos; }
};

/// Runs the checker, built beside the game, with `arguments`.
Outcome RunChecker(const std::string& arguments) {
  const std::filesystem::path checker = std::filesystem::path(RIFFRUN_BINARY).parent_path() / "scenecheck";
  Outcome run;
  // popen passes on standard output only; 2>&1 adds the error messages to the same text.
  FILE* pipe = popen((checker.string() + " " + arguments + " 2>&1").c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
  // Waits for the program to end, so it comes after the output has been read to its end. The
  // result is a wait status, not the exit code: on Linux, exit code 1 arrives as 256 and has to be
  // unpacked.
  const int raw = pclose(pipe);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return run;
}

/// Checks a fixture folder of tests/tools/fixtures.
Outcome Check(const std::string& fixture) {
  return RunChecker(std::string(RIFFRUN_TEST_DIR) + "/tools/fixtures/" + fixture);
}

TEST(SceneCheck, ReportsEachBrokenSceneMapTemplateAndBuildListEntry) {
  const Outcome run = Check("broken");
  EXPECT_EQ(run.status, 1) << run.output;
  struct Expected {
    const char* what;
    const char* text;
  };
  // One run has to report all of these, so a broken file must not keep the checker from going on
  // to the next.
  for (const Expected& e : {
           Expected{"unknown field", "testMod"},
           Expected{"unknown component", "NoSuchComponent"},
           Expected{"unknown layer", "Grund"},
           Expected{"dangling reference", "Title/Missing"},
           Expected{"missing template", "Props/Missing"},
           Expected{"truncated scene", "Level2.json: invalid JSON"},
           Expected{"missing scene", "scenes/Nowhere.json: file not found"},
           Expected{"listed twice", "'Level1' is listed twice"},
           Expected{"not a name", "7 is not a scene name"},
           Expected{"a level the game loads", "the game loads 'Level3', which is not listed"},
           Expected{"the end of the game", "the last scene 'Workshop' names no level"},
           Expected{"wrong field type", "fadeSpeed"},
           Expected{"missing sprite", "sprites/none"},
           Expected{"a missing sibling", "Lamp.json: entity 'Lamp', component CanvasFade: needs a CanvasGroup on its entity"},
           Expected{"truncated template", "Torn.json: invalid JSON"},
           Expected{"a scene's map", "Workshop.tmj: layer 'Things', object 'Lamp' (id 1)"},
           Expected{"a map no scene names", "Spare.tmj: layer 'Floor', tile at (1, 0)"},
           Expected{"a tileset off its atlas", "tiles.tsj: tile 1: Tiled shows the cell at (35, 1)"},
           Expected{"a drag out of its range", "entity 'Spinner', component Rigidbody2D, field 'angularDrag': must be at least 0"},
           Expected{"a float that does not fit", "field 'mass': 1e+300 does not fit a float field"},
           Expected{"an int that does not fit", "field 'burstCount': 3000000000 does not fit an integer field"},
       }) {
    // EXPECT lets the loop go on, so a failing run names each message that is absent.
    EXPECT_TRUE(run.Says(e.text)) << e.what << ": no \"" << e.text << "\" in\n" << run.output;
  }
  // Files without faults give no line, and the count is not zero.
  EXPECT_FALSE(run.Says("MainScreen.json")) << run.output;
  EXPECT_FALSE(run.Says("Crate.json")) << run.output;
  // Level1 is in the list, if twice, so it must not be reported as unlisted the way Level3 is.
  EXPECT_FALSE(run.Says("the game loads 'Level1'")) << run.output;
  // The comma matters: "0 problems" alone would also be found in "20 problems".
  EXPECT_FALSE(run.Says(", 0 problems")) << run.output;
}

TEST(SceneCheck, AMissingOrMalformedBuildListIsAProblem) {
  const Outcome missing = Check("nobuild");
  EXPECT_EQ(missing.status, 1) << missing.output;
  EXPECT_TRUE(missing.Says("build.json: file not found")) << missing.output;
  const Outcome malformed = Check("badbuild");
  EXPECT_EQ(malformed.status, 1) << malformed.output;
  EXPECT_TRUE(malformed.Says("build.json: field 'scenes'")) << malformed.output;
}

TEST(SceneCheck, AWrongCommandLineIsRefused) {
  // The shell splits this into two arguments.
  EXPECT_EQ(RunChecker("one two").status, 2);
  const Outcome notAFolder = Check("broken/build.json");
  EXPECT_EQ(notAFolder.status, 2);
  EXPECT_TRUE(notAFolder.Says("not a folder")) << notAFolder.output;
}

}  // namespace
