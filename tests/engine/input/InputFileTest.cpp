// Input files: a recorded session replays to the same frames; a bad line names its file and line.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/InputFile.h"
#include "tests/engine/input/InputFixture.h"
#include "tests/support/TempDir.h"

namespace {

using namespace inputtest;
using engine::Input;
using engine::Key;

// What a game can see of the input in one frame. Positions are compared exactly, so a recording
// that rounded them would fail.
struct FrameReading {
  std::string pointer;
  glm::vec2 position;
  bool space;
  bool spaceUp;
  bool operator==(const FrameReading&) const = default;
};

FrameReading Read() {
  return {GameToken(), Input::PointerPosition(), Input::KeyDown(Key::Space), Input::KeyUp(Key::Space)};
}

// A live session with every source, overlaps, a tap inside one frame and fractional finger positions.
std::vector<std::vector<SDL_Event>> LiveSession() {
  // Each inner list is what arrives in one frame. The finger and mouse presses share a frame and,
  // in a window of 540 by 960, a spot (0.3 × 540 = 162, 0.7 × 960 = 672), but the mouse lets go
  // one frame after the finger. Empty frames at both ends check that idle time is recorded too.
  return {
      {},
      {MouseMove(100, 200)},
      {MouseButton(true, 100, 200)},
      {MouseMove(110, 190), MouseMove(120, 180)},
      {MouseButton(false, 120, 180)},
      {KeyEvent(true, SDLK_SPACE)},
      {KeyEvent(false, SDLK_SPACE)},
      {Finger(SDL_FINGERDOWN, 7, 0.3f, 0.7f), MouseButton(true, 162, 672)},
      {Finger(SDL_FINGERMOTION, 7, 0.31f, 0.69f)},
      {Finger(SDL_FINGERUP, 7, 0.31f, 0.69f)},
      {MouseButton(false, 162, 672)},
      {MouseButton(true, 5, 5), MouseButton(false, 5, 5)},
      {Pad(true, 1), KeyEvent(true, SDLK_RETURN)},
      {Pad(false, 1)},
      {KeyEvent(false, SDLK_RETURN)},
      {KeyEvent(true, SDLK_SPACE), KeyEvent(false, SDLK_SPACE)},
      {},
  };
}

// Plays the session live while recording, writes it to a file, reads that back and plays it in a
// second world, then compares the two frame by frame.
TEST(InputFile, RecordedSessionReplaysToTheSameFrames) {
  TempDir dir;
  std::vector<FrameReading> live;
  {
    // The block ends this world before the replaying one is made, so the two never exist together.
    InputWorld world;
    world.input.StartRecording();
    for (const auto& events : LiveSession()) {
      world.Step(events);
      // Read after the step, once the frame's events have been taken in; the replay loop keeps the
      // same order.
      live.push_back(Read());
    }
    // An empty text means the write succeeded; otherwise it says what went wrong.
    std::string error = engine::WriteInputFile(dir / "session.txt", world.input.StopRecording());
    ASSERT_EQ(error, "");
  }

  engine::InputFileResult file = engine::ReadInputFile(dir / "session.txt");
  ASSERT_TRUE(file.Ok()) << file.error;
  std::vector<FrameReading> replayed;
  {
    InputWorld world;
    world.input.Play(file.script);
    for (std::size_t i = 0; i < live.size(); ++i) {
      // No events are passed in, so whatever is read here comes from the script.
      world.Step();
      replayed.push_back(Read());
    }
    // Playback must be over after as many steps as were recorded, even though the last of those
    // frames had no event.
    EXPECT_FALSE(world.input.Playing());
  }
  ASSERT_EQ(replayed.size(), live.size());
  for (std::size_t frame = 0; frame < live.size(); ++frame) {
    // Fields are compared one at a time so that a failure shows which one differs and in which
    // frame, counted from 1 as in the scripts.
    EXPECT_EQ(replayed[frame].pointer, live[frame].pointer) << "frame " << frame + 1;
    EXPECT_EQ(replayed[frame].position, live[frame].position) << "frame " << frame + 1;
    EXPECT_EQ(replayed[frame].space, live[frame].space) << "frame " << frame + 1;
    EXPECT_EQ(replayed[frame].spaceUp, live[frame].spaceUp) << "frame " << frame + 1;
  }
}

// One token per frame is gathered for the pointer and one mark for the space key, so each whole
// run can be compared as a single line.
TEST(InputFile, HandWrittenScriptPressesAtItsFrames) {
  // The text also mixes in what a hand-made file may hold: a comment, a blank line, extra spaces
  // and a Windows line ending.
  engine::InputFileResult file = engine::ParseInputScript(
      "# a tap, a hold and the developer shortcut\n"
      "3 press 10 20\n"
      "3 release\n"
      "5 press\n"
      "\n"
      "8   release\r\n"
      "9 key space\n"
      "11 key space\n",
      "hand.txt");
  ASSERT_TRUE(file.Ok()) << file.error;
  InputWorld world;
  world.input.Play(file.script);
  std::string pointer;
  std::string space;
  for (int frame = 1; frame <= 12; ++frame) {
    world.Step();
    pointer += GameToken() + " ";
    space += Input::KeyDown(Key::Space) ? "S" : ".";
  }
  // Press and release both fall in frame 3, giving DU there. The hold starts in frame 5 and ends
  // in frame 8, giving DH, H, H and U.
  EXPECT_EQ(pointer, ". . DU . DH H H U . . . . ");
  EXPECT_EQ(space, "........S.S.") << "a second 'key' line presses again without a 'keyup'";
  // The press in frame 5 names no position and so stays where the pointer was last put, in frame
  // 3.
  EXPECT_EQ(Input::PointerPosition(), glm::vec2(10, 20));
}

TEST(InputFile, TextRoundTripKeepsEveryEvent) {
  engine::InputScript script;
  // The values are hard on a text format: 0.1 has no exact binary form, 1e-7 is tiny and -4 has a
  // sign. Two frames hold two events each, whose order must be kept.
  script.events = {{1, engine::InputEvent::PressAt({0.1f, 1e-7f})},
                   {1, engine::InputEvent::Release()},
                   {2, engine::InputEvent::MoveTo({3.25f, -4.0f})},
                   {4, engine::InputEvent::KeyPress(Key::F11)},
                   {4, engine::InputEvent::KeyRelease(Key::Num7)},
                   {6, engine::InputEvent::LetGo()}};
  // Lies after the last event, in frame 6, so it has to be written on its own and cannot be worked
  // out from the events.
  script.endFrame = 9;
  engine::InputFileResult back = engine::ParseInputScript(engine::FormatInputScript(script), "memory");
  ASSERT_TRUE(back.Ok()) << back.error;
  EXPECT_EQ(back.script, script);
}

// A script that must be refused, with the text its error must contain.
struct BadLine {
  const char* text;
  const char* message;
};

TEST(InputFile, MalformedLineNamesTheFileAndLine) {
  // Line numbers count comments and blank lines too: in the row with only a comment before it, the
  // faulty line is the third. A frame number may repeat or grow but not go back, and that holds
  // for the 'end' line as well.
  const BadLine cases[] = {
      {"1 press\n120 jump\n", "replay.txt:2: unknown event 'jump'"},
      {"abc press\n", "replay.txt:1: 'abc' is not a frame number"},
      {"-4 press\n", "replay.txt:1: '-4' is not a frame number"},
      {"# only a comment\n\n10\n", "replay.txt:3: frame 10 has no event"},
      {"10 key warp\n", "replay.txt:1: unknown key 'warp'"},
      {"10 key\n", "replay.txt:1: 'key' takes one key name"},
      {"10 move 1\n", "replay.txt:1: 'move' takes a position"},
      {"10 press 1 x\n", "replay.txt:1: '1 x' is not a position"},
      // Found by fuzzing: a pointer at NaN or infinity would reach every hit test.
      {"10 press nan 2\n", "replay.txt:1: 'nan 2' is not a position"},
      {"10 move 1 -inf\n", "replay.txt:1: '1 -inf' is not a position"},
      {"10 release 1 2 3\n", "replay.txt:1: 'release' takes no position or x y"},
      {"20 press\n10 release\n", "replay.txt:2: frame 10 comes after frame 20"},
      {"20 press\n10 end\n", "replay.txt:2: frame 10 comes after frame 20"},
      {"5 end\n6 press\n", "replay.txt:2: nothing may follow the 'end' line"},
      {"5 end now\n", "replay.txt:1: 'end' takes nothing after it"},
      {"5 letgo 1 2\n", "replay.txt:1: 'letgo' takes nothing after it"},
      {"x end\n", "replay.txt:1: 'x' is not a frame number"},
  };
  for (const BadLine& c : cases) {
    engine::InputFileResult result = engine::ParseInputScript(c.text, "replay.txt");
    EXPECT_NE(result.error.find(c.message), std::string::npos) << c.text << " gave: " << result.error;
    // Some rows begin with a good line, such as "1 press", and that event must not be left in the
    // result.
    EXPECT_TRUE(result.script.events.empty()) << "a bad file replays nothing: " << c.text;
    // The value -1 stands for no end frame. The row that starts with "5 end" must read -1 too,
    // though its first line is valid.
    EXPECT_EQ(result.script.endFrame, -1) << c.text;
  }
}

// A file that cannot be opened comes back as a result with an error naming the path, in the same
// way as a malformed one.
TEST(InputFile, MissingFileSaysSo) {
  engine::InputFileResult result = engine::ReadInputFile("/nonexistent/spinward/replay.txt");
  EXPECT_FALSE(result.Ok());
  EXPECT_NE(result.error.find("/nonexistent/spinward/replay.txt: cannot be read"), std::string::npos);
}

}  // namespace
