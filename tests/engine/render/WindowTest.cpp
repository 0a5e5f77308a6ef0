// The window's own event handling and the driver's frame loop, on the offscreen window.

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/render/WindowDriver.h"
#include "tests/engine/render/GlFixture.h"

namespace {

using render_test::GlScene;

// Queues an event that nothing handles until the next PumpEvents. The window field is also written
// for other types such as SDL_QUIT, which do not read it.
void Push(Uint32 type, Uint8 windowEvent = 0) {
  SDL_Event event{};
  event.type = type;
  event.window.event = windowEvent;
  SDL_PushEvent(&event);
}

// Everything else stays zero, so the key counts as a fresh press and not as a repeat.
void PushKey(Uint32 type, SDL_Keycode key, Uint16 mod = KMOD_NONE) {
  SDL_Event event{};
  event.type = type;
  event.key.keysym.sym = key;
  event.key.keysym.mod = mod;
  SDL_PushEvent(&event);
}

using WindowTest = GlScene;

// Copies the value, because the pointer from getenv may not outlive a later change to the
// environment. An unset variable gives nullopt, which differs from one set to an empty string.
std::optional<std::string> Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

// Read before main, so before the suite's offscreen window opens.
const std::optional<std::string> kDriverBeforeTheWindow = Environment("SDL_VIDEODRIVER");

// Compares the variable with the copy taken before main. Both may be nullopt, so a variable that
// was unset must still be unset and not merely empty.
TEST_F(WindowTest, AnOffscreenWindowLeavesTheEnvironmentOfLaterProcessesAsItWas) {
  ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "offscreen");
  // A window run started from this process (a test's, or a link the game opens) must not be
  // sent offscreen by it.
  EXPECT_EQ(Environment("SDL_VIDEODRIVER"), kDriverBeforeTheWindow);
}

TEST_F(WindowTest, PassesEveryEventOnAndTracksFocusMinimiseAndQuit) {
  Start([](engine::Scene&) {});
  // The handler holds a reference to this local vector, which is why the test unsubscribes before
  // it returns.
  std::vector<Uint32> seen;
  auto id = GetWindow().Events().Subscribe([&](const SDL_Event& e) { seen.push_back(e.type); });
  // Drains whatever opening the window and starting the scene left in the queue, so the counts at
  // the end cover only the events pushed below.
  GetWindow().PumpEvents();
  seen.clear();

  Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST);
  GetWindow().PumpEvents();
  EXPECT_TRUE(GetWindow().Paused());
  Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED);
  // Focus returns in the same pump that minimises the window, so the pause seen next can only come
  // from being minimised. The two states are tracked apart, and either one pauses.
  Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED);
  GetWindow().PumpEvents();
  EXPECT_TRUE(GetWindow().Paused()) << "minimised";
  Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_RESTORED);
  GetWindow().PumpEvents();
  EXPECT_FALSE(GetWindow().Paused());

  // The fullscreen keys stay with the window; plain Enter (a primary pointer press) goes on.
  PushKey(SDL_KEYDOWN, SDLK_F11);
  PushKey(SDL_KEYUP, SDLK_F11);
  PushKey(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT);
  PushKey(SDL_KEYUP, SDLK_RETURN, KMOD_LALT);
  PushKey(SDL_KEYDOWN, SDLK_RETURN);
  GetWindow().PumpEvents();
  EXPECT_FALSE(GetWindow().Fullscreen()) << "an offscreen window never goes fullscreen";

  EXPECT_FALSE(runtime_.QuitRequested());
  Push(SDL_QUIT);
  GetWindow().PumpEvents();
  EXPECT_TRUE(runtime_.QuitRequested());
  // Focus lost, focus gained, minimised and restored make four.
  EXPECT_EQ(std::count(seen.begin(), seen.end(), static_cast<Uint32>(SDL_WINDOWEVENT)), 4);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), static_cast<Uint32>(SDL_QUIT)), 1);
  // Three key presses were pushed, but F11 and Alt+Enter are kept by the window, which leaves
  // plain Enter.
  EXPECT_EQ(std::count(seen.begin(), seen.end(), static_cast<Uint32>(SDL_KEYDOWN)), 1);
  // The releases of F11 and Alt+Enter are held back as well, so a subscriber does not get a
  // release without its press.
  EXPECT_EQ(std::count(seen.begin(), seen.end(), static_cast<Uint32>(SDL_KEYUP)), 0);
  GetWindow().Events().Unsubscribe(id);
}

// Unlike Push, this returns the event without queueing it, for calls that read an event directly.
SDL_Event WindowEvent(Uint8 what) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = what;
  return event;
}

// A repeat other than zero marks the events SDL sends while a key is held down.
SDL_Event KeyEvent(Uint32 type, SDL_Keycode key, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
  SDL_Event event{};
  event.type = type;
  event.key.keysym.sym = key;
  event.key.keysym.mod = mod;
  event.key.repeat = repeat;
  return event;
}

// ReadWindowEvent turns one event into a request without a window. Its second argument says
// whether the fullscreen keys belong to the window, and each row is read both ways.
TEST(WindowEvents, EveryPlatformReadsAnEventTheSameWayButForTheFullscreenKeys) {
  using engine::WindowRequest;
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  struct Case {
    const char* what;
    SDL_Event event;
    WindowRequest desktop;  // the fullscreen keys the window's
    WindowRequest browser;  // they are not
  };
  // ToggleFullscreen comes only from the first press. A held key or its release gives
  // FullscreenKey, which still marks the key as the window's own but must not toggle again, or
  // holding F11 would flip the window back and forth. Where the window does not own these keys,
  // all of them give None. Either Alt key and either Enter key count, but Alt with another key
  // does not.
  const Case cases[] = {
      {"quit", quit, WindowRequest::Close, WindowRequest::Close},
      {"focus gained", WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), WindowRequest::Focus, WindowRequest::Focus},
      {"focus lost", WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), WindowRequest::Unfocus, WindowRequest::Unfocus},
      {"minimised", WindowEvent(SDL_WINDOWEVENT_MINIMIZED), WindowRequest::Minimise, WindowRequest::Minimise},
      {"hidden (a tab in the background)", WindowEvent(SDL_WINDOWEVENT_HIDDEN), WindowRequest::Minimise,
       WindowRequest::Minimise},
      {"shown", WindowEvent(SDL_WINDOWEVENT_SHOWN), WindowRequest::Restore, WindowRequest::Restore},
      {"restored", WindowEvent(SDL_WINDOWEVENT_RESTORED), WindowRequest::Restore, WindowRequest::Restore},
      {"maximised", WindowEvent(SDL_WINDOWEVENT_MAXIMIZED), WindowRequest::Restore, WindowRequest::Restore},
      {"resized", WindowEvent(SDL_WINDOWEVENT_RESIZED), WindowRequest::None, WindowRequest::None},
      {"F11 down", KeyEvent(SDL_KEYDOWN, SDLK_F11), WindowRequest::ToggleFullscreen, WindowRequest::None},
      {"F11 held (repeat)", KeyEvent(SDL_KEYDOWN, SDLK_F11, KMOD_NONE, 1), WindowRequest::FullscreenKey,
       WindowRequest::None},
      {"F11 up", KeyEvent(SDL_KEYUP, SDLK_F11), WindowRequest::FullscreenKey, WindowRequest::None},
      {"Alt+Enter down", KeyEvent(SDL_KEYDOWN, SDLK_RETURN, KMOD_RALT), WindowRequest::ToggleFullscreen,
       WindowRequest::None},
      {"Alt+keypad Enter up", KeyEvent(SDL_KEYUP, SDLK_KP_ENTER, KMOD_LALT), WindowRequest::FullscreenKey,
       WindowRequest::None},
      {"plain Enter (the pointer)", KeyEvent(SDL_KEYDOWN, SDLK_RETURN), WindowRequest::None,
       WindowRequest::None},
      {"Alt alone with another key", KeyEvent(SDL_KEYDOWN, SDLK_a, KMOD_LALT), WindowRequest::None,
       WindowRequest::None},
      {"a mouse move", motion, WindowRequest::None, WindowRequest::None},
  };
  // Compared as integers so that a failure prints readable numbers for the enum.
  for (const Case& c : cases) {
    EXPECT_EQ(static_cast<int>(engine::ReadWindowEvent(c.event, true)), static_cast<int>(c.desktop))
        << c.what;
    EXPECT_EQ(static_cast<int>(engine::ReadWindowEvent(c.event, false)), static_cast<int>(c.browser))
        << c.what;
  }
}

TEST_F(WindowTest, TheDriverRunsItsFramesAndWritesTheLastOne) {
  runtime_.RemoveSystem(Render());  // the driver adds it itself
  Start([](engine::Scene& s) {
    s.Create("Camera").Add<engine::Camera>().clearColor = engine::vec4(1, 0, 0, 1);
  });
  // Clears events left over from the start, so that none of them can affect the driver's run.
  GetWindow().PumpEvents();
  std::filesystem::path path = std::filesystem::temp_directory_path() / "spinward-driver-test.png";
  // Removes a picture left by an earlier run; otherwise the check that the file exists could pass
  // without a new one being written.
  std::filesystem::remove(path);
  engine::WindowDriver::Result result;
  {
    // The block ends this driver's life before another is made for the same runtime, window and
    // render system.
    engine::WindowDriver driver(runtime_, GetWindow(), Render());
    result = driver.Run(3, path.string());
  }
  EXPECT_EQ(result.frames, 3);
  // The runtime's own count agrees with the driver's, so each driver frame advanced the runtime
  // exactly once.
  EXPECT_EQ(runtime_.GetTime().frameCount, 3);
  EXPECT_FLOAT_EQ(runtime_.GetTime().deltaTime, 1.0f / 60.0f) << "offscreen frames are fixed";
  EXPECT_TRUE(result.screenshotWritten);
  EXPECT_TRUE(std::filesystem::exists(path));
  std::filesystem::remove(path);

  engine::WindowDriver driver(runtime_, GetWindow(), Render());
  // The quit is queued before Run starts, so the driver has to read events ahead of its first
  // frame for the count to be 0.
  Push(SDL_QUIT);
  EXPECT_EQ(driver.Run(-1).frames, 0) << "a quit stops the loop before the next frame";
}

}  // namespace
