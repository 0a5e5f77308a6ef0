#pragma once
// The input system: the primary pointer and the keys, latched once a frame.
//
// Events arrive at any time (SDL events from the window driver, Inject from tests and tools, a
// replay file) and wait in a queue; BeginFrame, the first phase of every frame, applies them in
// arrival order. What components read then holds for the whole frame.
//
// The primary pointer is held while any of its sources holds it: the left mouse button, any finger,
// the A button of any gamepad, the Enter key, or a script. It goes down and up only when that
// combined state changes, so a touch that also produces mouse events presses once. "Went down this
// frame" is true in exactly one frame per press; a press and release that arrive between two frames
// read as down and up in the same frame, with held false after.
//
// The UI may claim the pointer (ClaimPointer) when a press lands on one of its controls; from then
// until the frame after it goes up the game reads no down, held or up for it. The UI claims in its
// own BeginFrame, ordered after this system's, so every component sees the claim.

#include <array>
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Runtime.h"
#include "engine/input/InputEvent.h"
#include "engine/input/InputFile.h"
#include "engine/input/Key.h"

union SDL_Event;

namespace engine {

struct PointerState {
  bool down = false;     // went down this frame
  bool up = false;       // went up this frame
  bool held = false;     // held at the end of this frame's events
  bool claimed = false;  // the UI has this press
  bool letGo = false;    // went up because the window lost the focus: a release that clicks nothing
  glm::vec2 position{0.0f};
};

class InputSystem : public FrameSystem {
 public:
  // Before every other system: the frame's input is settled before anything reads it.
  static constexpr int kSystemOrder = -1000;

  // One input system at a time; it is the one the Input facade reads while it lives. Add it with
  // runtime.AddSystem(input, kSystemOrder); destroying it takes it out of the current runtime.
  InputSystem();
  ~InputSystem() override;
  InputSystem(const InputSystem&) = delete;
  InputSystem& operator=(const InputSystem&) = delete;
  static InputSystem* Current();

  // Arrives now, applies at the next BeginFrame.
  void Queue(const InputEvent& event);
  // Translates one SDL event (mouse, touch, gamepad, keyboard, focus loss) and queues the result.
  void HandleSdlEvent(const SDL_Event& event);
  // Lets go of every source, as when the window loses focus and would never see the releases.
  void ReleaseAll();
  // The window's size in window units; fingers (reported 0..1) are scaled by it. 540x960 until set.
  void SetViewSize(glm::vec2 size) { viewSize_ = size; }
  glm::vec2 ViewSize() const { return viewSize_; }

  void BeginFrame() override;

  const PointerState& Pointer() const { return pointer_; }
  bool KeyDown(Key key) const { return keys_[Index(key)].down; }
  bool KeyUp(Key key) const { return keys_[Index(key)].up; }
  bool KeyHeld(Key key) const { return keys_[Index(key)].held; }
  // This frame let go of everything held because the window lost the focus (see InputEvent.h).
  bool LetGo() const { return letGo_; }
  // Claims the current press for the UI; does nothing while the pointer is neither down nor held.
  void ClaimPointer();

  // The pointer and key changes latched this frame, in order: transitions of the combined pointer
  // (source Script), one move for the frame's last position, key presses and releases.
  const std::vector<InputEvent>& FrameEvents() const { return frameEvents_; }

  // Replays a script: each event is queued at the start of its frame (the runtime's frame count),
  // before the frame's latch. Events for frames already past are queued at the next frame.
  void Play(InputScript script);
  bool Playing() const { return playNext_ < playing_.events.size(); }
  void StopPlaying();

  // Records every frame's FrameEvents with the frame number, ready for WriteInputFile.
  void StartRecording();
  InputScript StopRecording();
  bool Recording() const { return recording_; }
  const InputScript& Recorded() const { return recorded_; }

 private:
  struct KeyState {
    bool down = false;
    bool up = false;
    bool held = false;
  };

  static std::size_t Index(Key key) { return static_cast<std::size_t>(key); }
  long long FrameNumber() const;
  void Apply(const InputEvent& e);
  bool SourcesHeld() const;
  void Note(const InputEvent& event);

  std::vector<InputEvent> queue_;
  std::vector<InputEvent> applying_;  // the queue while BeginFrame applies it
  PointerState pointer_;
  std::array<KeyState, static_cast<std::size_t>(Key::Count)> keys_{};
  std::vector<InputEvent> frameEvents_;
  bool letGo_ = false;
  glm::vec2 viewSize_{540.0f, 960.0f};

  // What holds the pointer.
  bool mouseHeld_ = false;
  bool enterHeld_ = false;
  bool scriptHeld_ = false;
  std::vector<std::int64_t> fingers_;   // in the order they went down; the first one moves the pointer
  std::vector<std::int64_t> gamepads_;  // controllers holding A

  // The click that brings the window back into focus is the player's way back to the game, not a
  // press: a left mouse press within kRefocusMilliseconds of gaining focus is dropped with its release.
  static constexpr std::uint32_t kRefocusMilliseconds = 250;
  std::uint32_t focusGainedAt_ = 0;
  bool justFocused_ = false;
  bool droppingRefocusClick_ = false;

  long long latches_ = 0;
  InputScript playing_;
  std::size_t playNext_ = 0;
  bool recording_ = false;
  InputScript recorded_;
};

// The facade components read: the current input system's state (all false without one).
class Input {
 public:
  // As the game sees them: false for a press the UI has claimed.
  static bool PointerDown();
  static bool PointerUp();
  static bool PointerHeld();
  static glm::vec2 PointerPosition();
  // What the UI reads before claiming: the same, claimed or not.
  static PointerState RawPointer();
  static void ClaimPointer();
  static bool PointerClaimed();

  static bool KeyDown(Key key);
  static bool KeyUp(Key key);
  static bool KeyHeld(Key key);
  // Keys and the pointer went up this frame only because the window lost the focus.
  static bool LetGo();

  // The window driver calls this for every SDL event it pumps (dropped without an input system).
  static void HandleSdlEvent(const SDL_Event& event);
  // Tests and tools; asserts that an input system exists.
  static void Inject(const InputEvent& event);

  // Touches must not also arrive as mouse events: call before the window is created.
  static void DisableTouchMouseEvents();
};

// The input events one SDL event stands for (none for most). Mouse events that SDL made from a
// touch are dropped: the finger events already carry the touch.
std::vector<InputEvent> TranslateSdlEvent(const SDL_Event& event, glm::vec2 viewSize);

}  // namespace engine
