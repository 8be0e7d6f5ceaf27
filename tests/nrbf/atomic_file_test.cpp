/*
 * These tests check that a save file is replaced as a whole or left as it was, that damaged copies
 * are set aside under separate names and that oversized files are refused. Each works in its own
 * temporary folder and counts the entries there to find leftovers. The last one forks a child that
 * keeps saving, kills it and reads back what remains.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>

#include "nrbf/AtomicFile.h"
#include "nrbf/SaveCodec.h"
#include "nrbf/TestSupport.h"

namespace {

using nrbf_test::ReadBytes;
using nrbf_test::TempDir;

std::size_t FilesIn(const std::filesystem::path& folder) {
  // Folders and pipes are counted like files, but nothing inside subfolders is.
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

TEST(AtomicFile, ReplacesTheContentAndLeavesNoTemporaryFile) {
  TempDir dir;
  const std::vector<std::uint8_t> first = {1, 2, 3};
  const std::vector<std::uint8_t> second(10000, 7);
  ASSERT_TRUE(nrbf::ReplaceFileAtomically(dir / "game.data", first));
  EXPECT_EQ(ReadBytes(dir / "game.data"), first);
  ASSERT_TRUE(nrbf::ReplaceFileAtomically(dir / "game.data", second));
  EXPECT_EQ(ReadBytes(dir / "game.data"), second);
  // Going from 10000 bytes to none shows that no tail of the longer content survives.
  ASSERT_TRUE(nrbf::ReplaceFileAtomically(dir / "game.data", {}));
  EXPECT_TRUE(ReadBytes(dir / "game.data").empty());
  // ReadBytes also returns nothing for a missing file, so this count proves that the empty file is
  // really there.
  EXPECT_EQ(FilesIn(dir.path()), 1u);
}

TEST(AtomicFile, AFailedReplacementKeepsTheOldFileAndNamesThePath) {
  TempDir dir;
  const std::filesystem::path target = dir / "game.data";
  ASSERT_TRUE(nrbf::ReplaceFileAtomically(target, std::vector<std::uint8_t>{9}));
  // A folder in the way cannot be replaced by a file.
  std::filesystem::create_directory(dir / "blocked");
  const nrbf::Status blocked = nrbf::ReplaceFileAtomically(dir / "blocked", std::vector<std::uint8_t>{1});
  ASSERT_FALSE(blocked);
  EXPECT_EQ(blocked.error().message, (dir / "blocked").string() + ": not a regular file; it is not replaced");
  EXPECT_EQ(ReadBytes(target), std::vector<std::uint8_t>{9});
  // The two entries are game.data and the folder named blocked.
  EXPECT_EQ(FilesIn(dir.path()), 2u) << "the temporary file is removed";
  // Nor is a device or a pipe (the save tool run as root over /dev/full once replaced the device).
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  EXPECT_FALSE(nrbf::ReplaceFileAtomically(dir / "pipe", std::vector<std::uint8_t>{1}));
  // The pipe must still be a pipe: a rename over it would have left a regular file under its name.
  EXPECT_TRUE(std::filesystem::is_fifo(dir / "pipe"));
  // A folder that cannot take a temporary file.
  const nrbf::Status nowhere = nrbf::ReplaceFileAtomically(dir / "missing" / "game.data", std::vector<std::uint8_t>{1});
  ASSERT_FALSE(nowhere);
  EXPECT_NE(nowhere.error().message.find("cannot create a temporary file"), std::string::npos) << nowhere.error().message;
}

TEST(AtomicFile, SetAsideKeepsEveryDamagedCopyUnderATimestampedName) {
  TempDir dir;
  // Both rounds use the same name and can fall within the same second, so the second copy needs a
  // name of its own to keep the first.
  for (std::uint8_t round = 1; round <= 2; ++round) {
    ASSERT_TRUE(nrbf::ReplaceFileAtomically(dir / "game.data", std::vector<std::uint8_t>{round}));
    const auto aside = nrbf::SetAside(dir / "game.data");
    ASSERT_TRUE(aside) << aside.error().message;
    // rfind from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(aside->filename().string().rfind("game.data.broken-20", 0), 0u) << *aside;
    EXPECT_EQ(ReadBytes(*aside), std::vector<std::uint8_t>{round});
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "game.data"));
  EXPECT_EQ(FilesIn(dir.path()), 2u);
  EXPECT_FALSE(nrbf::SetAside(dir / "game.data")) << "nothing to set aside";
}

TEST(AtomicFile, ReadWholeFileRefusesFilesAboveTheLimit) {
  TempDir dir;
  ASSERT_TRUE(nrbf::ReplaceFileAtomically(dir / "big", std::vector<std::uint8_t>(101, 0)));
  // The limit is inclusive: 101 bytes are refused at 100 and read at 101.
  const auto refused = nrbf::ReadWholeFile(dir / "big", 100);
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().message.find("101 bytes is more than a save file can be (100)"), std::string::npos);
  const auto read = nrbf::ReadWholeFile(dir / "big", 101);
  ASSERT_TRUE(read) << read.error().message;
  EXPECT_EQ(read->size(), 101u);
}

// A child saves two records in turn, as fast as it can, and is killed at random
// moments; whatever it leaves must be one of the two records, whole.
TEST(AtomicFile, KillingTheWriterAtAnyMomentLeavesAWholeRecord) {
  TempDir dir;
  const std::filesystem::path target = dir / "game.data";
  GameData a;
  a.currentScene = SceneId::Level3;
  a.playerMoney = 100;
  GameData b;
  b.currentScene = SceneId::Level30;
  b.playerLastPosition.emplace(4.0f, 5.0f, 6.0f);
  for (int i = 0; i < 50; ++i) b.charactersUnlocked.Add(i);  // a longer file than a's
  // A first record is in place before any child starts, so a child killed before its first save
  // still leaves something whole to read.
  ASSERT_TRUE(save::WriteFile(target, a));

  // The fixed seed repeats the same delays of up to 20 ms on each run, though the moment the kill
  // lands still depends on scheduling.
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> delayMicros(0, 20000);
  int sawA = 0;
  int sawB = 0;
  for (int round = 0; round < 50; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child never leaves this loop, so it cannot go on into the parent's checks. Even rounds
      // begin with a and odd ones with b, which helps both records turn up.
      for (bool useA = round % 2 == 0;; useA = !useA) {
        // _exit ends the child without running the exit handlers and buffers it inherited from the
        // test program.
        if (!save::WriteFile(target, useA ? save::Record{a} : save::Record{b})) ::_exit(3);
      }
    }
    ::usleep(static_cast<useconds_t>(delayMicros(random)));
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    // Waiting makes sure the child is gone before the file is read, so no save can run alongside
    // the check.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child whose save failed has exited with 3 and not by a signal, so a failing writer is not
    // mistaken for a killed one.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, status " << status;

    const nrbf::Result<save::Record> left = save::ReadFile(target);
    ASSERT_TRUE(left) << "round " << round << ": " << left.error().message;
    const auto& data = std::get<GameData>(*left);
    ASSERT_TRUE(data == a || data == b) << "round " << round;
    ++(data == a ? sawA : sawB);
  }
  // Both records were left at some point, so the writer did get to replace the file.
  EXPECT_GT(sawA, 0);
  EXPECT_GT(sawB, 0);
}

}  // namespace
