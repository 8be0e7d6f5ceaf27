// Assets named by path: one load per path for the run, shared by every copy, and a copy that
// gives its value away is left empty.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "engine/core/Reflection.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

struct Note {
  std::string text;
};

int loads = 0;

const bool noteLoaderRegistered = [] {
  AssetLoader<Note>::load() = [](const std::string& path, std::string& error) -> std::shared_ptr<Note> {
    ++loads;
    if (path.starts_with("missing")) {
      error = "no note at \"" + path + "\"";
      return nullptr;
    }
    return std::make_shared<Note>(Note{"read from " + path});
  };
  return true;
}();

TEST(Assets, APathLoadsOnceAndEveryCopySharesIt) {
  World world;
  const int before = loads;
  Asset<Note> first;
  Asset<Note> second;
  ASSERT_EQ(first.Assign("notes/shared-once", world), std::nullopt);
  ASSERT_EQ(second.Assign("notes/shared-once", world), std::nullopt);
  EXPECT_EQ(loads, before + 1);
  EXPECT_EQ(first.get(), second.get());

  Asset<Note> copied;
  copied.CopyFrom(*first.Clone(), world);
  EXPECT_EQ(copied.get(), first.get());
  EXPECT_EQ(copied.path(), "notes/shared-once");
  EXPECT_EQ(copied->text, "read from notes/shared-once");
  EXPECT_EQ(copied.shared().get(), first.get());
}

TEST(Assets, AMovedFromAssetIsEmpty) {
  World world;
  Asset<Note> given;
  ASSERT_EQ(given.Assign("notes/moved", world), std::nullopt);
  Note* const value = given.get();

  Asset<Note> taken(std::move(given));
  EXPECT_EQ(taken.get(), value);
  EXPECT_EQ(taken.path(), "notes/moved");
  EXPECT_FALSE(given);  // what a move leaves behind is the point
  EXPECT_EQ(given.path(), "");
  EXPECT_EQ(given.shared(), nullptr);

  Asset<Note> assigned;
  assigned = std::move(taken);
  EXPECT_EQ(assigned.get(), value);
  EXPECT_FALSE(taken);
  EXPECT_EQ(taken.path(), "");
}

TEST(Assets, AFailedLoadKeepsItsPathAndCanBeAssignedItAgain) {
  World world;
  Asset<Note> note;
  EXPECT_EQ(note.Assign("missing/note", world), "no note at \"missing/note\"");
  EXPECT_FALSE(note);
  EXPECT_EQ(note.path(), "missing/note");
  // Its own path, held only by itself: read before it lets go of it.
  EXPECT_EQ(note.Assign(note.path(), world), "no note at \"missing/note\"");
  EXPECT_EQ(note.path(), "missing/note");
  EXPECT_EQ(note.Assign("", world), std::nullopt);
  EXPECT_EQ(note.path(), "");
}

}  // namespace
