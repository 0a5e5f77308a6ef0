// A player without a mouse: the shipped gameplay scene played by keys and the gamepad alone, every
// key arriving as the SDL event the window would pump. A whole game through the screens, and the
// back keys on each screen.

#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/input/InputFile.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Toggle.h"
#include "game/core/SettingsKeys.h"
#include "game/screens/BackKeys.h"
#include "game/screens/PauseLayer.h"
#include "platform/settings/SettingsStore.h"
#include "tests/game/scenario/ScreenRun.h"

namespace {

using scenario::GameState;
using scenario::ScreenRun;
using spinward::PauseLayer;

void KeyEvent(ScreenRun& run, SDL_Keycode key, bool down, Uint16 mod = KMOD_NONE) {
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.keysym.sym = key;
  event.key.keysym.mod = mod;
  run.input.HandleSdlEvent(event);
}

void PadEvent(ScreenRun& run, SDL_GameControllerButton button, bool down) {
  SDL_Event event{};
  event.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
  event.cbutton.button = static_cast<Uint8>(button);
  event.cbutton.which = 7;
  run.input.HandleSdlEvent(event);
}

// Down in one frame, up in the next.
void Tap(ScreenRun& run, SDL_Keycode key) {
  KeyEvent(run, key, true);
  run.Frames(1);
  KeyEvent(run, key, false);
  run.Frames(1);
}
void Pad(ScreenRun& run, SDL_GameControllerButton button) {
  PadEvent(run, button, true);
  run.Frames(1);
  PadEvent(run, button, false);
  run.Frames(1);
}

std::string Focused(const ScreenRun& run) {
  engine::Selectable* focused = run.uiSystem->Focused();
  return focused ? focused->Owner().Name() : "nothing";
}

// Presses a control the way a keyboard player does: waits until it shows and takes presses, Tabs
// to it (in reading order, round the screen at most twice) and presses Enter.
void TabAndPress(ScreenRun& run, std::string_view name) {
  SCOPED_TRACE("tabbing to " + std::string(name));
  ASSERT_TRUE(run.RunUntil([&] { return run.Shows(name); }, 400)) << name << " never shows";
  for (int i = 0; i < 40 && Focused(run) != name; ++i) Tap(run, SDLK_TAB);
  ASSERT_EQ(Focused(run), name);
  auto* control = run.uiSystem->Focused();
  ASSERT_TRUE(run.RunUntil([&] { return control->IsArmed(); }, 120));
  Tap(run, SDLK_RETURN);
}

platform::SettingsStore& Store() {
  return platform::SettingsStore::Instance();
}

TEST(KeyboardGame, AWholeGameThroughEveryScreenByKeysAndThePadAlone) {
  ScreenRun run;
  Store().SetInt("key_amount", 3);  // the chests come after the first run
  run.Boot();
  ASSERT_EQ(run.State(), GameState::Menu);
  EXPECT_FALSE(run.uiSystem->FocusRingShown()) << "no ring before a key is used";

  // The menu: the first key shows the ring on the start control; arrows go by the layout.
  Tap(run, SDLK_DOWN);
  EXPECT_TRUE(run.uiSystem->FocusRingShown());
  EXPECT_EQ(Focused(run), "Start Button");
  Tap(run, SDLK_DOWN);
  EXPECT_EQ(Focused(run), "Pipes Button");
  Tap(run, SDLK_RIGHT);
  EXPECT_EQ(Focused(run), "Settings Button");

  // Settings: a switch turned by Space, the log opened and closed, back to the menu.
  Tap(run, SDLK_RETURN);
  ASSERT_TRUE(run.Shows("Settings"));
  EXPECT_EQ(Focused(run), "Sound Switch");
  Tap(run, SDLK_DOWN);
  ASSERT_EQ(Focused(run), "Vibration Switch");
  Tap(run, SDLK_SPACE);
  EXPECT_FALSE(run.Find("Vibration Switch")->Get<engine::Toggle>()->IsOn());
  TabAndPress(run, "Log Button");
  ASSERT_TRUE(run.Shows("Log"));
  EXPECT_EQ(Focused(run), "Close Log Button");
  Tap(run, SDLK_ESCAPE);
  EXPECT_FALSE(run.Shows("Log"));
  EXPECT_TRUE(run.Shows("Settings"));
  Tap(run, SDLK_ESCAPE);
  EXPECT_FALSE(run.Shows("Settings"));
  EXPECT_EQ(Focused(run), "Start Button") << "back on the menu, the focus is on its start again";

  // The shop by the pad: its first cell takes the focus, the list follows the focus down, B goes back.
  Pad(run, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  Pad(run, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
  ASSERT_EQ(Focused(run), "Rings Button");
  Pad(run, SDL_CONTROLLER_BUTTON_A);
  ASSERT_TRUE(run.Shows("Shop"));
  EXPECT_EQ(Focused(run), "Skin Cell");
  engine::SceneObject* list = run.Find("List");
  ASSERT_NE(list, nullptr);
  const engine::Rect view = list->Get<engine::UiRect>()->ScreenRect();
  // Down the cells, each in the list's view when it has the focus, and on to BACK under the list.
  for (int i = 0; i < 12 && Focused(run) == "Skin Cell"; ++i) {
    run.uiSystem->Layout();  // as the frame's drawing does
    const engine::Rect cell = engine::UiSystem::FocusRect(*run.uiSystem->Focused());
    EXPECT_GE(cell.position.y, view.position.y - 1.0f) << "move " << i;
    EXPECT_LE(cell.Max().y, view.Max().y + 1.0f) << "move " << i << ": the focused cell is in the list's view";
    Pad(run, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  }
  EXPECT_EQ(Focused(run), "Back");
  Pad(run, SDL_CONTROLLER_BUTTON_B);
  run.Frames(2);
  ASSERT_FALSE(run.Shows("Shop"));
  ASSERT_EQ(run.State(), GameState::Menu);

  // The quit question, and staying.
  Tap(run, SDLK_ESCAPE);
  ASSERT_TRUE(run.Shows("Quit Prompt"));
  EXPECT_EQ(Focused(run), "Quit Button");
  Tap(run, SDLK_BACKSPACE);
  EXPECT_FALSE(run.Shows("Quit Prompt"));
  EXPECT_FALSE(run.runtime.QuitRequested());

  // A run: Enter starts it, Escape pauses and plays on after the count-in, a held Enter cuts
  // until the cutter breaks.
  ASSERT_EQ(Focused(run), "Start Button");
  Tap(run, SDLK_RETURN);
  ASSERT_EQ(run.State(), GameState::Game);
  Tap(run, SDLK_ESCAPE);
  EXPECT_TRUE(PauseLayer::IsPaused());
  Tap(run, SDLK_ESCAPE);
  EXPECT_TRUE(PauseLayer::IsCounting());
  ASSERT_TRUE(run.RunUntil([] { return !PauseLayer::IsPaused(); }, 400));
  KeyEvent(run, SDLK_RETURN, true);
  run.Frames(10);
  EXPECT_TRUE(run.Player()->IsCutting()) << "a held Enter cuts";
  ASSERT_TRUE(run.RunUntil([&] { return run.State() == GameState::GameOver; }, 4000));
  KeyEvent(run, SDLK_RETURN, false);
  run.Frames(1);
  run.AfterTheEnding();

  // The result: three keys, so the way into the chests has the focus.
  ASSERT_TRUE(run.RunUntil([&] { return Focused(run) == "Chests Button"; }, 200)) << Focused(run);
  Tap(run, SDLK_RETURN);
  ASSERT_TRUE(run.Shows("Key Chests"));
  for (int key = 3; key > 0; --key) {
    ASSERT_EQ(Focused(run), "Closed") << "a closed chest has the focus";
    Tap(run, SDLK_RETURN);  // an opened chest hides its press control; the focus moves on
    EXPECT_EQ(Store().GetInt("key_amount", -1), key - 1);
  }
  ASSERT_TRUE(run.RunUntil([&] { return run.Shows("No Thanks"); }, 400)) << "the decline comes with no key left";
  Tap(run, SDLK_ESCAPE);
  EXPECT_FALSE(run.Shows("Key Chests")) << "back from the chests to the result";
  ASSERT_TRUE(run.Shows("Result"));

  // The coin reward taken once, then the skin offer (when one is affordable) or the next run.
  TabAndPress(run, "No Thanks Button");
  if (run.State() != GameState::Menu && run.Shows("Unlock Item")) TabAndPress(run, "Next Button");
  ASSERT_TRUE(run.RunUntil([&] { return run.State() == GameState::Menu && run.Shows("Start Menu"); }, 200));

  // Quitting: Escape asks, Enter on QUIT ends the program after this frame.
  Tap(run, SDLK_ESCAPE);
  ASSERT_TRUE(run.Shows("Quit Prompt"));
  Tap(run, SDLK_RETURN);
  EXPECT_TRUE(run.runtime.QuitRequested());
  EXPECT_TRUE(run.Errors().empty()) << run.Errors().front();
}

TEST(KeyboardGame, KeysAndThePadAreRecordedAndReplayAsPlayed) {
  // Down, Down, Right to SETTINGS, A opens it, the pad down to the vibration switch, Space turns
  // it off, B closes the screen, Shift+Tab goes back one control on the menu.
  auto play = [](ScreenRun& run) {
    Tap(run, SDLK_DOWN);
    Tap(run, SDLK_DOWN);
    Tap(run, SDLK_RIGHT);
    Pad(run, SDL_CONTROLLER_BUTTON_A);
    Pad(run, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    Tap(run, SDLK_SPACE);
    Pad(run, SDL_CONTROLLER_BUTTON_B);
    KeyEvent(run, SDLK_LSHIFT, true);
    Tap(run, SDLK_TAB);
    KeyEvent(run, SDLK_LSHIFT, false);
    run.Frames(1);
  };
  std::string text;
  std::string focusedLive;
  long long endFrame = 0;
  {
    ScreenRun run;
    run.Boot();
    run.input.StartRecording();
    play(run);
    engine::InputScript script = run.input.StopRecording();
    endFrame = script.endFrame = run.runtime.GetTime().frameCount;
    text = engine::FormatInputScript(script);
    focusedLive = Focused(run);
    EXPECT_EQ(Store().GetInt(spinward::keys::kVibrateSwitch, 1), 0);
  }
  for (const char* line : {"key pad_a", "keyup pad_a", "key pad_down", "key pad_b", "key shift", "key tab"}) {
    EXPECT_NE(text.find(line), std::string::npos) << "the recording has no '" << line << "'";
  }
  engine::InputFileResult read = engine::ParseInputScript(text, "keys.txt");
  ASSERT_TRUE(read.Ok()) << read.error;
  ScreenRun replay;
  replay.input.Play(read.script);
  replay.Boot();
  ASSERT_TRUE(replay.RunUntil([&] { return replay.runtime.GetTime().frameCount >= endFrame; }, 2000));
  EXPECT_EQ(Store().GetInt(spinward::keys::kVibrateSwitch, 1), 0) << "the replay turned the switch off too";
  EXPECT_EQ(Focused(replay), focusedLive);
  EXPECT_NE(focusedLive, "Settings Button") << "Shift+Tab moved the focus";
}

TEST(KeyboardGame, CtrlQQuitsAtOnceFromAnyScreen) {
  ScreenRun run;
  run.Boot();
  Tap(run, SDLK_RETURN);  // into a run
  ASSERT_EQ(run.State(), GameState::Game);
  Tap(run, SDLK_q);
  EXPECT_FALSE(run.runtime.QuitRequested()) << "Q alone is no quit";
  KeyEvent(run, SDLK_LCTRL, true);
  Tap(run, SDLK_q);
  EXPECT_TRUE(run.runtime.QuitRequested());
  EXPECT_FALSE(run.Shows("Quit Prompt")) << "no question asked";
}

// The menu's SETTINGS focused by the arrows, and `key` held down on it.
void FocusSettingsAndHold(ScreenRun& run, SDL_Keycode key) {
  Tap(run, SDLK_DOWN);
  Tap(run, SDLK_DOWN);
  Tap(run, SDLK_RIGHT);
  ASSERT_EQ(Focused(run), "Settings Button");
  KeyEvent(run, key, true);
}

// A press that is under way when the window loses the focus ends there: what the press was on
// is not clicked (its release went to another window), and no key stays held.
TEST(KeyboardGame, LosingTheFocusMidPressClicksNothingAndHoldsNoKey) {
  SDL_Event focusLost{};
  focusLost.type = SDL_WINDOWEVENT;
  focusLost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  struct Case {
    const char* name;
    std::function<void(ScreenRun&)> pressSettings;  // goes down on SETTINGS and stays down
  };
  const Case cases[] = {
      {"mouse",
       [](ScreenRun& run) {
         run.uiSystem->Layout();
         const engine::vec2 at = spinward::ui::PressPoint(*run.Find("Settings Button"));
         SDL_Event down{};
         down.type = SDL_MOUSEBUTTONDOWN;
         down.button.button = SDL_BUTTON_LEFT;
         down.button.x = static_cast<int>(at.x);
         down.button.y = static_cast<int>(at.y);
         run.input.HandleSdlEvent(down);
       }},
      {"enter", [](ScreenRun& run) { FocusSettingsAndHold(run, SDLK_RETURN); }},
      {"space", [](ScreenRun& run) { FocusSettingsAndHold(run, SDLK_SPACE); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenRun run;
    run.Boot();
    KeyEvent(run, SDLK_LCTRL, true);
    c.pressSettings(run);
    run.Frames(1);
    ASSERT_TRUE(run.Find("Settings Button")->Get<engine::Selectable>()->IsPressed()) << "the press is under way";
    run.input.HandleSdlEvent(focusLost);
    run.Frames(2);
    EXPECT_FALSE(run.Shows("Settings")) << "a press the focus loss ended clicks nothing";
    EXPECT_FALSE(run.Find("Settings Button")->Get<engine::Selectable>()->IsPressed());
    EXPECT_EQ(run.State(), GameState::Menu) << "nor does it reach the game";
    Tap(run, SDLK_q);
    EXPECT_FALSE(run.runtime.QuitRequested()) << "Ctrl went up with the focus: a lone Q is no quit";
    run.Press("Settings Button");
    EXPECT_TRUE(run.Shows("Settings")) << "the next press works as ever";
  }
}

// Each screen's way back, by each back key.
TEST(KeyboardGame, EscapeBackspaceAndPadBGoBackOneScreen) {
  struct Case {
    const char* screen;
    std::function<void(ScreenRun&)> open;
    std::function<bool(ScreenRun&)> wentBack;
  };
  const Case cases[] = {
      {"settings", [](ScreenRun& run) { run.Press("Settings Button"); },
       [](ScreenRun& run) { return !run.Shows("Settings") && run.Shows("Start Menu"); }},
      {"log",
       [](ScreenRun& run) {
         run.Press("Settings Button");
         run.Press("Log Button");
       },
       [](ScreenRun& run) { return !run.Shows("Log") && run.Shows("Settings"); }},
      {"shop", [](ScreenRun& run) { run.Press("Pipes Button"); },
       [](ScreenRun& run) { return !run.Shows("Shop") && run.Shows("Start Menu"); }},
      {"menu", [](ScreenRun&) {}, [](ScreenRun& run) { return run.Shows("Quit Prompt"); }},
      {"quit question", [](ScreenRun& run) { run.Find("Quit Canvas")->Get<spinward::BackKeys>()->AskToQuit(); },
       [](ScreenRun& run) { return !run.Shows("Quit Prompt") && !run.runtime.QuitRequested(); }},
      {"rating prompt", [](ScreenRun& run) { run.Manager()->ratingLayer->SetActive(true); },
       [](ScreenRun& run) { return !run.Shows("Rating"); }},
      {"run", [](ScreenRun& run) { run.Press("Start Button"); }, [](ScreenRun&) { return PauseLayer::IsPaused(); }},
      {"pause",
       [](ScreenRun& run) {
         run.Press("Start Button");
         PauseLayer::Pause();
         run.Frames(2);
       },
       [](ScreenRun&) { return PauseLayer::IsCounting(); }},
  };
  struct Back {
    const char* name;
    std::function<void(ScreenRun&)> press;
  };
  const Back backs[] = {{"escape", [](ScreenRun& run) { Tap(run, SDLK_ESCAPE); }},
                        {"backspace", [](ScreenRun& run) { Tap(run, SDLK_BACKSPACE); }},
                        {"pad b", [](ScreenRun& run) { Pad(run, SDL_CONTROLLER_BUTTON_B); }}};
  for (const Back& back : backs) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.screen) + " by " + back.name);
      ScreenRun run;
      run.Boot();
      c.open(run);
      run.Frames(1);
      ASSERT_FALSE(c.wentBack(run)) << "already back before the key";
      back.press(run);
      run.Frames(2);  // the shop goes back by starting the scene again
      EXPECT_TRUE(c.wentBack(run));
    }
  }
}

}  // namespace
