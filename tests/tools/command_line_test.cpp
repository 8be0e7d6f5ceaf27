// The game's command line refuses what it cannot do, with a message and a failing exit status,
// instead of crashing or reporting success.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

struct CommandCase {
  const char* name;
  std::string arguments;
  int status;
  std::string says;
  std::string shellBefore = {};  // run by the shell before the game, as for a file-size limit
};

class CommandLine : public ::testing::TestWithParam<CommandCase> {};

TEST_P(CommandLine, FailsWithAMessage) {
  const CommandCase& c = GetParam();
  const std::string command = c.shellBefore + "SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null '" + RIFFRUN_BINARY +
                              "' --headless --frames 3 " + c.arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  const int raw = pclose(pipe);
  ASSERT_TRUE(WIFEXITED(raw)) << "ended by a signal: " << output;
  EXPECT_EQ(WEXITSTATUS(raw), c.status) << output;
  EXPECT_NE(output.find(c.says), std::string::npos) << output;
}

const std::string kTests = RIFFRUN_TEST_DIR;

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLine,
    ::testing::Values(
        CommandCase{"HugeSize", "--size 40000x40000 --screenshot 1:/dev/null", 2, "each from 64 to 16384"},
        CommandCase{"InputIsAFolder", "--input '" + kTests + "'", 2, "is a folder, not an input script"},
        CommandCase{"DumpOnAFullDisk", "--dump /dev/full", 1, "/dev/full: cannot write the dump"},
        CommandCase{"LogNowhere", "--log /nonexistent/folder/run.log", 2, "cannot open the log file"},
        // The log opens, then its lines stop reaching the disk.
        CommandCase{"LogOnAFullDisk", "--log /dev/full", 1, "/dev/full: cannot write the log file"},
        CommandCase{"LogPastTheFileSizeLimit", "--log \"$d/run.log\"", 1, "/run.log: cannot write the log file",
                    "d=$(mktemp -d) && trap 'rm -rf \"$d\"' EXIT && ulimit -f 0 && "},
        CommandCase{"ScreenshotOnAFullDisk", "--screenshot 1:/dev/full", 1, "screenshot /dev/full: cannot write the file"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
