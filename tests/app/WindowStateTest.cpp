// The desktop window's stored size, place and fullscreen flag: kept across runs, and a damaged or
// edited file falls back to the default window with a message naming the file and the field.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "app/WindowState.h"
#include "tests/support/TempDir.h"

namespace {

using spinward::LoadWindowState;
using spinward::SaveWindowState;
using spinward::WindowState;

// One round trip with every field set to something recognisable, then a second save over the same
// file.
TEST(WindowState, WhatIsSavedIsWhatTheNextRunOpens) {
  TempDir data;
  const std::filesystem::path file = data.Path() / spinward::kWindowStateFile;
  // Nothing has been written yet: a missing file reports an empty problem, unlike a damaged one.
  EXPECT_EQ(LoadWindowState(file).problem, "") << "a first start is no problem";

  WindowState placed;
  placed.x = -40;  // a second monitor left of the first
  placed.y = 75;
  placed.width = 700;
  placed.height = 1000;
  placed.fullscreen = true;
  ASSERT_EQ(SaveWindowState(file, placed), "");
  const spinward::WindowStateLoad load = LoadWindowState(file);
  EXPECT_EQ(load.problem, "");
  EXPECT_EQ(load.state.x, -40);
  EXPECT_EQ(load.state.y, 75);
  EXPECT_EQ(load.state.width, 700);
  EXPECT_EQ(load.state.height, 1000);
  EXPECT_TRUE(load.state.fullscreen);

  // The mode also carries the file type, so the mask keeps the permission bits alone: a regular
  // file's 0100600 becomes 0600.
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u) << "readable by the player alone";
  EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));

  // The file still holds x = -40 from the first save. A place left unset has to replace it, so
  // that loading gives no x at all rather than the old one or 0.
  WindowState unplaced;  // never moved: stays centred
  ASSERT_EQ(SaveWindowState(file, unplaced), "");
  EXPECT_FALSE(LoadWindowState(file).state.x.has_value());
}

// The limits are inclusive: -65536 to 65536 for a place, 200 to 16384 for a size. The two rows put
// x and y at opposite ends, so each is tried at both. The next test takes 65537 and 16385, one
// step past the top.
TEST(WindowState, ValuesAtTheEndsOfTheirRangesOpenAsWritten) {
  struct Case {
    const char* text;
    int x, y, width, height;
  };
  const Case cases[] = {
      {R"({"x": 65536, "y": -65536, "width": 16384, "height": 16384})", 65536, -65536, 16384, 16384},
      {R"({"x": -65536, "y": 65536, "width": 200, "height": 200})", -65536, 65536, 200, 200},
  };
  TempDir data;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const spinward::WindowStateLoad load = LoadWindowState(data.Write(spinward::kWindowStateFile, c.text));
    EXPECT_EQ(load.problem, "");
    EXPECT_EQ(load.state.x, c.x);
    EXPECT_EQ(load.state.y, c.y);
    EXPECT_EQ(load.state.width, c.width);
    EXPECT_EQ(load.state.height, c.height);
  }
}

// One bad field rejects the whole file: a good width beside a height of 99999 is not kept, and an
// x of 10 without its y leaves the window unplaced. An unknown field counts as bad too. The y of
// 9000000000 does not fit 32 bits, yet the message must show it in full, so it can't be cut down
// before the range check.
TEST(WindowState, ABadFileOpensTheDefaultWindowAndSaysWhy) {
  struct Case {
    const char* text;
    const char* problem;
  };
  const Case cases[] = {
      {"{\"width\": 540, \"height\"", "is not JSON"},
      {"[540, 960]", "expected an object"},
      {R"({"height": 960})", "field 'width': missing"},
      {R"({"width": "wide", "height": 960})", "field 'width': expected an integer, got \"wide\""},
      {R"({"width": 540.5, "height": 960})", "field 'width': expected an integer"},
      {R"({"width": 20, "height": 960})", "field 'width': 20 is outside 200 to 16384"},
      {R"({"width": 540, "height": 99999})", "field 'height': 99999 is outside"},
      {R"({"width": 16385, "height": 960})", "field 'width': 16385 is outside 200 to 16384"},
      {R"({"x": 65537, "y": 0, "width": 540, "height": 960})", "field 'x': 65537 is outside"},
      {R"({"x": 10, "width": 540, "height": 960})", "field 'y': missing"},
      {R"({"x": 10, "y": 9000000000, "width": 540, "height": 960})", "field 'y': 9000000000 is outside"},
      {R"({"width": 540, "height": 960, "fullscreen": 1})", "field 'fullscreen': expected true or false"},
      {R"({"width": 540, "height": 960, "maximised": true})", "field 'maximised': is not a field"},
  };
  TempDir data;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::filesystem::path file = data.Write(spinward::kWindowStateFile, c.text);
    const spinward::WindowStateLoad load = LoadWindowState(file);
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // message begins with the file's path.
    EXPECT_EQ(load.problem.rfind(file.string() + ": ", 0), 0u) << load.problem;
    EXPECT_NE(load.problem.find(c.problem), std::string::npos) << load.problem;
    // A default-built state gives the expected size, so the test follows the defaults if they
    // change.
    const WindowState fallback;
    EXPECT_EQ(load.state.width, fallback.width);
    EXPECT_EQ(load.state.height, fallback.height);
    EXPECT_FALSE(load.state.x.has_value());
    EXPECT_FALSE(load.state.fullscreen);
  }
}

// Saving reports failure through the returned text, empty on success, so both cases look for a
// message: one where the parent directory doesn't exist, one where the target's name is taken.
TEST(WindowState, AFailedSaveSaysWhereAndLeavesNoTemporaryFile) {
  TempDir data;
  // The data directory removed while the game ran.
  const std::filesystem::path gone = data.Path() / "gone" / spinward::kWindowStateFile;
  const std::string problem = SaveWindowState(gone, WindowState{});
  EXPECT_NE(problem.find(gone.string()), std::string::npos) << problem;
  // In the way of the file, a directory: the old state stays, and the temporary file goes.
  const std::filesystem::path blocked = data.Path() / "blocked";
  // This makes the save's own target a directory with something in it. The file inside must
  // survive, which shows that the save doesn't clear the way by deleting what is there.
  data.Write("blocked/keep", "x");
  EXPECT_NE(SaveWindowState(blocked, WindowState{}), "");
  EXPECT_TRUE(std::filesystem::exists(blocked / "keep"));
  EXPECT_FALSE(std::filesystem::exists(blocked.string() + ".tmp"));
}

}  // namespace
