#include "engine/input/InputSystem.h"

#include <algorithm>
#include <cassert>

namespace engine {
namespace {

InputSystem* current = nullptr;

bool Contains(const std::vector<std::int64_t>& ids, std::int64_t id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

InputSystem::InputSystem() {
  assert(!current && "InputSystem: one at a time; destroy the previous input system first");
  current = this;
}

InputSystem::~InputSystem() {
  // A runtime that still lists this system would call into freed memory at its next frame.
  if (Runtime::Exists()) Runtime::Current().RemoveSystem(*this);
  if (current == this) current = nullptr;
}

InputSystem* InputSystem::Current() {
  return current;
}

void InputSystem::Queue(const InputEvent& event) {
  queue_.push_back(event);
}

void InputSystem::ReleaseAll() {
  Queue(InputEvent::LetGo());
}

long long InputSystem::FrameNumber() const {
  return Runtime::Exists() ? Runtime::Current().GetTime().frameCount : latches_;
}

void InputSystem::BeginFrame() {
  ++latches_;
  const long long frame = FrameNumber();
  // The script's events go behind whatever arrived live since the last frame.
  while (playNext_ < playing_.events.size() && playing_.events[playNext_].frame <= frame) {
    Queue(playing_.events[playNext_++].event);
  }

  // A claim lasts until the frame after its press went up.
  if (!pointer_.held) pointer_.claimed = false;
  pointer_.down = false;
  pointer_.up = false;
  pointer_.letGo = false;
  letGo_ = false;
  for (KeyState& key : keys_) key.down = key.up = false;
  frameEvents_.clear();

  // Apply the queue as it stands: nothing queued now would join this frame anyway, but the queue
  // must be empty for the next one. The two buffers trade places and keep their room, so a frame
  // with input allocates nothing.
  applying_.swap(queue_);
  for (const InputEvent& e : applying_) Apply(e);
  applying_.clear();

  if (recording_) {
    for (const InputEvent& event : frameEvents_) recorded_.events.push_back({frame, event});
  }
}

bool InputSystem::SourcesHeld() const {
  return mouseHeld_ || enterHeld_ || scriptHeld_ || !fingers_.empty() || !gamepads_.empty();
}

void InputSystem::Note(const InputEvent& event) {
  // One move a frame is enough to put the pointer where it ended.
  if (event.kind == InputEventKind::PointerMove && !frameEvents_.empty() &&
      frameEvents_.back().kind == InputEventKind::PointerMove) {
    frameEvents_.back() = event;
    return;
  }
  frameEvents_.push_back(event);
}

void InputSystem::Apply(const InputEvent& e) {
  const bool wasHeld = SourcesHeld();
  const glm::vec2 before = pointer_.position;
  bool moves = e.hasPosition;

  if (e.kind == InputEventKind::LetGo) {
    mouseHeld_ = enterHeld_ = scriptHeld_ = false;
    fingers_.clear();
    gamepads_.clear();
    // Keys let go too: their releases went to whichever window took the focus, and a Ctrl left
    // held here would make a lone Q quit once the player is back.
    bool keyHeld = false;
    for (KeyState& key : keys_) {
      keyHeld = keyHeld || key.held;
      if (key.held) key.up = true;
      key.held = false;
    }
    if (wasHeld) pointer_.up = pointer_.letGo = true;
    pointer_.held = false;
    letGo_ = letGo_ || wasHeld || keyHeld;
    // One event, so that a replay lets go as the game did (and clicks nothing either).
    if (wasHeld || keyHeld) Note(e);
    return;
  }
  if (e.kind == InputEventKind::KeyPress || e.kind == InputEventKind::KeyRelease) {
    if (e.key == Key::Unknown) return;
    KeyState& key = keys_[Index(e.key)];
    // SDL's key repeats never get here, so a press while held is a script pressing again.
    const bool press = e.kind == InputEventKind::KeyPress;
    if (press) key.down = true;
    if (!press && key.held) key.up = true;
    key.held = press;
    Note(InputEvent{e.kind, PointerSource::Script, 0, false, {}, e.key});
    return;
  } else {
    const bool press = e.kind == InputEventKind::PointerPress;
    const bool release = e.kind == InputEventKind::PointerRelease;
    switch (e.source) {
      case PointerSource::Script:
        if (press || release) scriptHeld_ = press;
        break;
      case PointerSource::Mouse:
        if (press || release) mouseHeld_ = press;
        break;
      case PointerSource::EnterKey:
        if (press || release) enterHeld_ = press;
        break;
      case PointerSource::Gamepad:
        if (press && !Contains(gamepads_, e.id)) gamepads_.push_back(e.id);
        if (release) std::erase(gamepads_, e.id);
        break;
      case PointerSource::Finger: {
        // Only the first finger still down steers the pointer; a second finger presses nothing new.
        const bool primary = fingers_.empty() || fingers_.front() == e.id;
        moves = moves && primary;
        if (press && !Contains(fingers_, e.id)) fingers_.push_back(e.id);
        if (release) std::erase(fingers_, e.id);
        break;
      }
    }
  }

  if (moves) pointer_.position = e.position;
  const bool held = SourcesHeld();
  pointer_.held = held;
  if (held != wasHeld) {
    (held ? pointer_.down : pointer_.up) = true;
    InputEvent transition = held ? InputEvent::Press() : InputEvent::Release();
    transition.hasPosition = moves;
    transition.position = pointer_.position;
    Note(transition);
  } else if (pointer_.position != before) {
    Note(InputEvent::MoveTo(pointer_.position));
  }
}

void InputSystem::ClaimPointer() {
  if (pointer_.down || pointer_.held) pointer_.claimed = true;
}

void InputSystem::Play(InputScript script) {
  playing_ = std::move(script);
  playNext_ = 0;
}

void InputSystem::StopPlaying() {
  playing_ = {};
  playNext_ = 0;
}

void InputSystem::StartRecording() {
  recorded_ = {};
  recording_ = true;
}

InputScript InputSystem::StopRecording() {
  recording_ = false;
  return std::move(recorded_);
}

// --- the facade ------------------------------------------------------------------------------

bool Input::PointerDown() {
  return current && current->Pointer().down && !current->Pointer().claimed;
}
bool Input::PointerUp() {
  return current && current->Pointer().up && !current->Pointer().claimed;
}
bool Input::PointerHeld() {
  return current && current->Pointer().held && !current->Pointer().claimed;
}
glm::vec2 Input::PointerPosition() {
  return current ? current->Pointer().position : glm::vec2(0.0f);
}
PointerState Input::RawPointer() {
  return current ? current->Pointer() : PointerState{};
}
void Input::ClaimPointer() {
  if (current) current->ClaimPointer();
}
bool Input::PointerClaimed() {
  return current && current->Pointer().claimed;
}

bool Input::KeyDown(Key key) {
  return current && current->KeyDown(key);
}
bool Input::KeyUp(Key key) {
  return current && current->KeyUp(key);
}
bool Input::KeyHeld(Key key) {
  return current && current->KeyHeld(key);
}
bool Input::LetGo() {
  return current && current->LetGo();
}

void Input::HandleSdlEvent(const SDL_Event& event) {
  if (current) current->HandleSdlEvent(event);
}

void Input::Inject(const InputEvent& event) {
  assert(current && "Input::Inject: create an engine::InputSystem and add it to the runtime first");
  if (current) current->Queue(event);
}

}  // namespace engine
