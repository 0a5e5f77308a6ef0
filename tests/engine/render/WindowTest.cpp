// The window's own event handling and the driver's frame loop, on the offscreen window.

#include <SDL.h>

#include <filesystem>

#include "engine/render/WindowDriver.h"
#include "tests/engine/render/GlFixture.h"

namespace {

using render_test::GlScene;

void Push(Uint32 type, Uint8 windowEvent = 0) {
  SDL_Event event{};
  event.type = type;
  event.window.event = windowEvent;
  SDL_PushEvent(&event);
}

void PushKey(Uint32 type, SDL_Keycode key, Uint16 mod = KMOD_NONE) {
  SDL_Event event{};
  event.type = type;
  event.key.keysym.sym = key;
  event.key.keysym.mod = mod;
  SDL_PushEvent(&event);
}

using WindowTest = GlScene;

TEST_F(WindowTest, PassesEveryEventOnAndTracksFocusMinimiseAndQuit) {
  Start([](engine::Scene&) {});
  std::vector<Uint32> seen;
  auto id = GetWindow().Events().Subscribe([&](const SDL_Event& e) { seen.push_back(e.type); });
  GetWindow().PumpEvents();
  seen.clear();

  Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST);
  GetWindow().PumpEvents();
  EXPECT_TRUE(GetWindow().Paused());
  Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED);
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
  EXPECT_EQ(std::count(seen.begin(), seen.end(), static_cast<Uint32>(SDL_WINDOWEVENT)), 4);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), static_cast<Uint32>(SDL_QUIT)), 1);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), static_cast<Uint32>(SDL_KEYDOWN)), 1);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), static_cast<Uint32>(SDL_KEYUP)), 0);
  GetWindow().Events().Unsubscribe(id);
}

TEST_F(WindowTest, TheDriverRunsItsFramesAndWritesTheLastOne) {
  runtime_.RemoveSystem(Render());  // the driver adds it itself
  Start([](engine::Scene& s) {
    s.Create("Camera").Add<engine::Camera>().clearColor = engine::vec4(1, 0, 0, 1);
  });
  GetWindow().PumpEvents();
  std::filesystem::path path = std::filesystem::temp_directory_path() / "spinward-driver-test.png";
  std::filesystem::remove(path);
  engine::WindowDriver::Result result;
  {
    engine::WindowDriver driver(runtime_, GetWindow(), Render());
    result = driver.Run(3, path.string());
  }
  EXPECT_EQ(result.frames, 3);
  EXPECT_EQ(runtime_.GetTime().frameCount, 3);
  EXPECT_FLOAT_EQ(runtime_.GetTime().deltaTime, 1.0f / 60.0f) << "offscreen frames are fixed";
  EXPECT_TRUE(result.screenshotWritten);
  EXPECT_TRUE(std::filesystem::exists(path));
  std::filesystem::remove(path);

  engine::WindowDriver driver(runtime_, GetWindow(), Render());
  Push(SDL_QUIT);
  EXPECT_EQ(driver.Run(-1).frames, 0) << "a quit stops the loop before the next frame";
}

}  // namespace
