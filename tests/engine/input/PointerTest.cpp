// The primary pointer across its sources: one press, one down, one up, whatever delivered it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/input/InputFixture.h"

namespace {

using namespace inputtest;
using engine::Input;
using engine::Key;

constexpr SDL_FingerID kFirst = 11;
constexpr SDL_FingerID kSecond = 12;
constexpr SDL_JoystickID kPad = 3;

// The two lists run in parallel: expected[i] is what the game reads once the batch frames[i] has
// been stepped.
struct SequenceCase {
  const char* name;
  std::vector<std::vector<SDL_Event>> frames;  // the events that arrive before each frame
  std::vector<std::string> expected;           // GameToken() after each frame
};

// The pointer goes down with the first source to press and up with the last to let go. In
// MouseAndFingerOverlap the mouse presses in frame 0, the finger in frame 1, the mouse releases in
// frame 2 and the finger in frame 3, which reads DH, H, H, U: no second D, and no U while the
// finger remains. TouchPlusSyntheticMouse delivers one touch three times over, as a finger, a
// tagged mouse copy and an untagged one, and must still count as one press.
std::vector<SequenceCase> Sequences() {
  // The refocus cases bracket a time limit without fixing it: a mouse press 10 ms after the focus
  // came is ignored along with its release, one 600 ms after it counts. A finger at 10 ms counts
  // at once, so the limit is the mouse's alone. In FocusLostLetsGo, losing the focus ends both
  // holds with one U, and the real mouse release that follows must not add another.
  return {
      {"MouseOnly",
       {{MouseButton(true, 10, 20)}, {MouseMove(15, 25)}, {MouseButton(false, 15, 25)}, {}},
       {"DH", "H", "U", "."}},
      {"TouchOnly",
       {{Finger(SDL_FINGERDOWN, kFirst, 0.5f, 0.5f)},
        {Finger(SDL_FINGERMOTION, kFirst, 0.4f, 0.5f)},
        {Finger(SDL_FINGERUP, kFirst, 0.4f, 0.5f)},
        {}},
       {"DH", "H", "U", "."}},
      {"TouchPlusSyntheticMouse",
       {{Finger(SDL_FINGERDOWN, kFirst, 0.5f, 0.5f), MouseButton(true, 270, 480, SDL_TOUCH_MOUSEID),
         MouseButton(true, 270, 480)},
        {Finger(SDL_FINGERMOTION, kFirst, 0.5f, 0.4f), MouseMove(270, 384, SDL_TOUCH_MOUSEID)},
        {Finger(SDL_FINGERUP, kFirst, 0.5f, 0.4f), MouseButton(false, 270, 384, SDL_TOUCH_MOUSEID),
         MouseButton(false, 270, 384)},
        {}},
       {"DH", "H", "U", "."}},
      {"MouseCopyOfATouchIsDropped",
       {{MouseButton(true, 9, 9, SDL_TOUCH_MOUSEID)}, {MouseButton(false, 9, 9, SDL_TOUCH_MOUSEID)}},
       {".", "."}},
      // X11's own emulation may deliver its untagged release a frame after the finger's.
      {"TouchWithLateUntaggedMouseRelease",
       {{Finger(SDL_FINGERDOWN, kFirst, 0.5f, 0.5f), MouseButton(true, 270, 480)},
        {Finger(SDL_FINGERUP, kFirst, 0.5f, 0.5f)},
        {MouseButton(false, 270, 480)},
        {}},
       {"DH", "H", "U", "."}},
      {"TwoFingersThenOneUpStillHeld",
       {{Finger(SDL_FINGERDOWN, kFirst, 0.2f, 0.2f)},
        {Finger(SDL_FINGERDOWN, kSecond, 0.8f, 0.8f)},
        {Finger(SDL_FINGERUP, kFirst, 0.2f, 0.2f)},
        {Finger(SDL_FINGERUP, kSecond, 0.8f, 0.8f)}},
       {"DH", "H", "H", "U"}},
      {"PressAndReleaseInOneFrame", {{MouseButton(true, 5, 5), MouseButton(false, 5, 5)}, {}}, {"DU", "."}},
      {"ReleasePressInOneFrameIsANewPress",
       {{MouseButton(true, 5, 5)},
        {MouseButton(false, 5, 5), MouseButton(true, 5, 5)},
        {MouseButton(false, 5, 5)}},
       {"DH", "DUH", "U"}},
      {"GamepadA",
       {{Pad(true, kPad)},
        {Pad(true, kPad, SDL_CONTROLLER_BUTTON_B)},
        {Pad(false, kPad)},
        {Pad(false, kPad, SDL_CONTROLLER_BUTTON_B)}},
       {"DH", "H", "U", "."}},
      {"GamepadUnpluggedWhileHeld", {{Pad(true, kPad)}, {PadRemoved(kPad)}, {}}, {"DH", "U", "."}},
      {"EnterKeyWithRepeats",
       {{KeyEvent(true, SDLK_RETURN)},
        {KeyEvent(true, SDLK_RETURN, KMOD_NONE, 1)},
        {KeyEvent(false, SDLK_RETURN)}},
       {"DH", "H", "U"}},
      {"KeypadEnter", {{KeyEvent(true, SDLK_KP_ENTER)}, {KeyEvent(false, SDLK_KP_ENTER)}}, {"DH", "U"}},
      {"AltEnterIsTheWindowsNotThePointers",
       {{KeyEvent(true, SDLK_RETURN, KMOD_LALT)}, {KeyEvent(false, SDLK_RETURN)}},
       {".", "."}},
      {"RightButtonIsNotThePointer", {{MouseButton(true, 1, 1, 0, SDL_BUTTON_RIGHT)}}, {"."}},
      {"MouseAndFingerOverlap",
       {{MouseButton(true, 1, 1)},
        {Finger(SDL_FINGERDOWN, kFirst, 0.5f, 0.5f)},
        {MouseButton(false, 1, 1)},
        {Finger(SDL_FINGERUP, kFirst, 0.5f, 0.5f)}},
       {"DH", "H", "H", "U"}},
      {"EverySourceAtOnce",
       {{MouseButton(true, 1, 1), Finger(SDL_FINGERDOWN, kFirst, 0.5f, 0.5f), Pad(true, kPad),
         KeyEvent(true, SDLK_RETURN)},
        {MouseButton(false, 1, 1), Finger(SDL_FINGERUP, kFirst, 0.5f, 0.5f), Pad(false, kPad)},
        {KeyEvent(false, SDLK_RETURN)}},
       {"DH", "H", "U"}},
      {"FocusLostLetsGo",
       {{MouseButton(true, 1, 1), Pad(true, kPad)}, {FocusLost()}, {MouseButton(false, 1, 1)}},
       {"DH", "U", "."}},
      {"TheClickThatRefocusesIsNoPress",
       {{FocusGained(1000), At(MouseButton(true, 1, 1), 1010)},
        {At(MouseButton(false, 1, 1), 1100)},
        {At(MouseButton(true, 1, 1), 2000)}},
       {".", ".", "DH"}},
      {"AClickWellAfterRefocusIsAPress",
       {{FocusGained(1000)}, {At(MouseButton(true, 1, 1), 1600)}},
       {".", "DH"}},
      {"AFingerAfterRefocusIsAPress",
       {{FocusGained(1000), At(Finger(SDL_FINGERDOWN, kFirst, 0.5f, 0.5f), 1010)}},
       {"DH"}},
  };
}

class PointerSequence : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(PointerSequence, ReadsAsExpectedFrameByFrame) {
  const SequenceCase& c = GetParam();
  // The loop indexes expected by the number of frames, so a mismatch has to stop the test before
  // it reads past the end.
  ASSERT_EQ(c.frames.size(), c.expected.size());
  // One world lives through all frames of a case, so holds carry from frame to frame, while the
  // next case starts with nothing pressed.
  InputWorld world;
  for (std::size_t frame = 0; frame < c.frames.size(); ++frame) {
    world.Step(c.frames[frame]);
    EXPECT_EQ(GameToken(), c.expected[frame]) << "frame " << frame;
  }
}

// The case's name becomes part of the test's name, so it must be unique and made of letters and
// digits, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Sources, PointerSequence, ::testing::ValuesIn(Sequences()),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(PointerPosition, FollowsTheMouseAndTheFirstFingerInWindowUnits) {
  InputWorld world;
  // Fingers are scaled by this size: 0.5 of 500 and 0.25 of 1000 both give 250. The sides differ
  // so that mixed-up axes show in the later check, where 0.1, 0.1 must become 50, 100.
  world.input.SetViewSize({500.0f, 1000.0f});
  world.Step({MouseMove(30, 40)});
  EXPECT_EQ(Input::PointerPosition(), glm::vec2(30, 40));

  world.Step({Finger(SDL_FINGERDOWN, kFirst, 0.5f, 0.25f)});
  EXPECT_EQ(Input::PointerPosition(), glm::vec2(250, 250));
  // A second finger neither moves the pointer nor presses again.
  world.Step({Finger(SDL_FINGERDOWN, kSecond, 0.9f, 0.9f), Finger(SDL_FINGERMOTION, kSecond, 0.8f, 0.8f)});
  EXPECT_EQ(Input::PointerPosition(), glm::vec2(250, 250));
  // The tagged mouse move comes after the finger's in the batch, so if it were not dropped the
  // pointer would end at 1, 1.
  world.Step({Finger(SDL_FINGERMOTION, kFirst, 0.1f, 0.1f), MouseMove(1, 1, SDL_TOUCH_MOUSEID)});
  EXPECT_EQ(Input::PointerPosition(), glm::vec2(50, 100));
  // Gamepad and Enter presses leave it where it is.
  world.Step({Pad(true, kPad), KeyEvent(true, SDLK_RETURN)});
  EXPECT_EQ(Input::PointerPosition(), glm::vec2(50, 100));
}

// The resize comes just ahead of the finger in the same batch, so the new size must already apply
// to the events behind it: 0.5 of 200 by 100 is 100, 50.
TEST(PointerPosition, WindowResizeRescalesFingers) {
  InputWorld world;
  SDL_Event resized{};
  resized.type = SDL_WINDOWEVENT;
  resized.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  resized.window.data1 = 200;
  resized.window.data2 = 100;
  world.Step({resized, Finger(SDL_FINGERDOWN, kFirst, 0.5f, 0.5f)});
  EXPECT_EQ(Input::PointerPosition(), glm::vec2(100, 50));
}

TEST(Keys, DownInExactlyOneFramePerPressAndUnknownKeysIgnored) {
  InputWorld world;
  world.Step({KeyEvent(true, SDLK_SPACE)});
  EXPECT_TRUE(Input::KeyDown(Key::Space));
  EXPECT_TRUE(Input::KeyHeld(Key::Space));
  EXPECT_EQ(GameToken(), ".") << "space is a key, not the pointer";
  world.Step({KeyEvent(true, SDLK_SPACE, KMOD_NONE, 1)});
  EXPECT_FALSE(Input::KeyDown(Key::Space)) << "a key repeat is not a press";
  // Space is still held from the first frame, so this is a release, a new press and a release.
  // Down and up are both reported for the frame, while held tells only how it ended.
  world.Step({KeyEvent(false, SDLK_SPACE), KeyEvent(true, SDLK_SPACE), KeyEvent(false, SDLK_SPACE)});
  EXPECT_TRUE(Input::KeyDown(Key::Space));
  EXPECT_TRUE(Input::KeyUp(Key::Space));
  EXPECT_FALSE(Input::KeyHeld(Key::Space));
  // The press of a key the engine has no name for must not make Key::Unknown read as down.
  world.Step({KeyEvent(true, SDLK_PRINTSCREEN)});
  EXPECT_FALSE(Input::KeyDown(Key::Unknown));
  world.Step({KeyEvent(true, SDLK_RETURN)});
  EXPECT_TRUE(Input::KeyDown(Key::Enter)) << "Enter is both a key and the pointer";
  EXPECT_TRUE(Input::PointerDown());
}

TEST(Keys, TheGamepadsButtonsAndPadAreKeysAndItsAAlsoThePointer) {
  struct Case {
    Uint8 button;
    Key key;
    bool pointer;
  };
  // Each button gets a world of its own, gone by the end of the pass, so no press leaks into the
  // next case and the world made after the loop is the only one.
  for (Case c : {Case{SDL_CONTROLLER_BUTTON_A, Key::PadA, true}, Case{SDL_CONTROLLER_BUTTON_B, Key::PadB, false},
                 Case{SDL_CONTROLLER_BUTTON_DPAD_UP, Key::PadUp, false},
                 Case{SDL_CONTROLLER_BUTTON_DPAD_DOWN, Key::PadDown, false},
                 Case{SDL_CONTROLLER_BUTTON_DPAD_LEFT, Key::PadLeft, false},
                 Case{SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Key::PadRight, false},
                 Case{SDL_CONTROLLER_BUTTON_START, Key::PadStart, false}}) {
    SCOPED_TRACE(std::string(engine::KeyName(c.key)));
    InputWorld world;
    world.Step({Pad(true, kPad, c.button)});
    EXPECT_TRUE(Input::KeyDown(c.key));
    EXPECT_EQ(Input::PointerDown(), c.pointer);
    // Key to name and back must give the same key, or a script that stores names would replay
    // another one.
    EXPECT_EQ(engine::KeyFromName(engine::KeyName(c.key)), c.key) << "a recording names it";
    world.Step({Pad(false, kPad, c.button)});
    EXPECT_TRUE(Input::KeyUp(c.key));
  }
  InputWorld world;
  world.Step({Pad(true, kPad)});
  // No button release is sent: the removal alone has to end the hold.
  world.Step({PadRemoved(kPad)});
  EXPECT_FALSE(Input::KeyHeld(Key::PadA)) << "an unplugged pad holds nothing";
  // SDL has separate codes for the left and right modifiers; one of each side is sent, and the
  // engine's single Shift and Ctrl must answer to them.
  world.Step({KeyEvent(true, SDLK_LSHIFT), KeyEvent(true, SDLK_RCTRL)});
  EXPECT_TRUE(Input::KeyHeld(Key::Shift));
  EXPECT_TRUE(Input::KeyHeld(Key::Ctrl));
}

TEST(Keys, LosingTheFocusLetsGoOfHeldKeysAndARecordingKeepsThat) {
  // Declared outside the block because the script must outlive the world that records it, which
  // has to be gone before the replay's is made.
  engine::InputScript recorded;
  {
    InputWorld world;
    world.input.StartRecording();
    world.Step({KeyEvent(true, SDLK_LCTRL), KeyEvent(true, SDLK_UP)});
    // No key-up events come with this, so the releases checked below are made by the input system
    // itself.
    world.Step({FocusLost()});
    EXPECT_TRUE(Input::KeyUp(Key::Ctrl));
    EXPECT_FALSE(Input::KeyHeld(Key::Ctrl));
    EXPECT_FALSE(Input::KeyHeld(Key::Up));
    // Back in the window, a lone Q is no Ctrl+Q.
    world.Step({FocusGained(5000), KeyEvent(true, SDLK_q)});
    EXPECT_TRUE(Input::KeyDown(Key::Q));
    EXPECT_FALSE(Input::KeyHeld(Key::Ctrl));
    recorded = world.input.StopRecording();
  }
  InputWorld replay;  // one input system at a time
  replay.input.Play(recorded);
  // Two steps without events replay the first two recorded frames: Ctrl and Up go down, then the
  // lost focus lets go. Had the recording kept only the key events, Ctrl would still be held here.
  replay.Step();
  replay.Step();
  EXPECT_FALSE(Input::KeyHeld(Key::Ctrl)) << "the replay lets go where the game did";
}

// The UI's part: a system after input that claims presses that land in its top half.
class FakeUi : public engine::FrameSystem {
 public:
  void BeginFrame() override {
    engine::PointerState p = Input::RawPointer();
    // The claim is made just once, in the frame of the press; it then lasts by itself until the
    // press ends.
    if (p.down && p.position.y < 100) Input::ClaimPointer();
    // One character a frame, with down taking precedence, so a press and release within one frame
    // is written as a single D.
    rawTokens += p.down ? "D" : p.up ? "U" : ".";
  }
  std::string rawTokens;
};

TEST(UiClaim, TheGameSeesNothingOfAClaimedPressUntilItEnds) {
  InputWorld world;
  FakeUi ui;
  // Ordered right after input, the UI sees this frame's pointer and can claim it before the test
  // reads what the game gets.
  world.runtime.AddSystem(ui, engine::InputSystem::kSystemOrder + 1);
  std::vector<std::vector<SDL_Event>> frames = {
      {MouseButton(true, 10, 10)},  // on the UI
      {},
      {MouseButton(false, 10, 10)},
      {MouseButton(true, 10, 500)},  // on the game
      {MouseButton(false, 10, 500)},
      {MouseButton(true, 10, 10), MouseButton(false, 10, 10)},  // a tap on the UI within one frame
      {},
  };
  std::vector<std::string> game = {".", ".", ".", "DH", "U", ".", "."};
  // The claim still stands in the frame of the release (frame 2), which hides the U from the game,
  // and is gone by the next press. The tap in frame 5 is claimed for that frame alone.
  std::vector<bool> claimed = {true, true, true, false, false, true, false};
  for (std::size_t frame = 0; frame < frames.size(); ++frame) {
    world.Step(frames[frame]);
    EXPECT_EQ(GameToken(), game[frame]) << "frame " << frame;
    EXPECT_EQ(Input::PointerClaimed(), claimed[frame]) << "frame " << frame;
  }
  EXPECT_EQ(ui.rawTokens, "D.UDUD.") << "the UI itself still sees every press and release";
  // The UI is a local declared after the world and so is destroyed first; the runtime must let go
  // of it before that.
  world.runtime.RemoveSystem(ui);
}

// With no InputWorld alive, the static calls must still be callable: the event goes nowhere and
// each query answers false.
TEST(NoInputSystem, ReadsAsNothingAndDropsSdlEvents) {
  Input::HandleSdlEvent(MouseButton(true, 1, 1));
  EXPECT_FALSE(Input::PointerDown());
  EXPECT_FALSE(Input::PointerHeld());
  EXPECT_FALSE(Input::KeyDown(Key::Space));
}

TEST(TouchMouseEvents, HintIsSwitchedOff) {
  Input::DisableTouchMouseEvents();
  const char* value = SDL_GetHint(SDL_HINT_TOUCH_MOUSE_EVENTS);
  // SDL returns null for a hint that was never set, so this tells a missing setting from a wrong
  // value.
  ASSERT_NE(value, nullptr);
  EXPECT_STREQ(value, "0");
}

}  // namespace
