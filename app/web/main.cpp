// spinward in the browser: the page (index.html) has mounted the player's storage and turned the
// address's query into the command line (?noads is --no-ads, ?autoplay=N&seed=S the bot); this
// starts the game on the page's canvas and hands the frames to the browser's animation frames.
// Nothing here waits: every frame is one call from the browser, and the page stays responsive.

#include <emscripten.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/Options.h"
#include "app/PerfOverlay.h"
#include "app/RunSession.h"
#include "app/Services.h"
#include "app/Startup.h"
#include "engine/assets/Assets.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"
#include "engine/render/WindowDriver.h"
#include "engine/system/Application.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "game/core/BuildSettings.h"
#include "game/core/GameManager.h"
#include "game/core/SoundManager.h"
#include "game/core/Strings.h"
#include "game/scenes/Scenes.h"
#include "game/screens/PauseLayer.h"
#include "platform/native/web/BrowserVibration.h"
#include "platform/settings/SettingsStore.h"
#include "platform/social/web/BrowserSocialService.h"

namespace {

// The data files, packed into the page's download.
constexpr const char* kAssetsDirectory = "/assets";

// Everything a running game holds. It lives as long as the page: the browser calls back into it
// after main has returned, so none of it may sit on main's stack.
struct WebGame {
  spinward::Options options;
  std::unique_ptr<spinward::RunSession> session;
  std::unique_ptr<spinward::AdvertFrameClock> adverts;
  std::unique_ptr<engine::Runtime> runtime;
  std::unique_ptr<spinward::Services> services;
  std::unique_ptr<engine::Window> window;
  std::unique_ptr<engine::RenderSystem> render;
  std::unique_ptr<spinward::PerfOverlay> overlay;
  std::unique_ptr<engine::WindowDriver> driver;
  bool firstFrameShown = false;
};

// Tells the page how start-up went: a step of the loading bar, or why the game cannot run.
void Progress(const char* step) {
  EM_ASM(
      {
        if (Module.spinwardProgress) Module.spinwardProgress(UTF8ToString($0));
      },
      step);
}
int Fail(const std::string& message) {
  std::fprintf(stderr, "spinward: %s\n", message.c_str());
  EM_ASM(
      {
        if (Module.spinwardFail) Module.spinwardFail(UTF8ToString($0));
      },
      message.c_str());
  return 1;
}

WebGame* running = nullptr;  // for the page's probes below

void Frame(void* argument) {
  WebGame& game = *static_cast<WebGame*>(argument);
  // The bot plays the same game as a native offscreen run of the same seed: fixed frames.
  const bool going = game.driver->Turn(/*fixedFrames=*/game.options.autoplay.has_value());
  if (!game.firstFrameShown) {
    game.firstFrameShown = true;
    EM_ASM({
      if (Module.spinwardFirstFrame) Module.spinwardFirstFrame();
    });
  }
  if (going) return;
  // The run asked to end (the bot's attempts are done): its closing lines, then no more frames.
  emscripten_cancel_main_loop();
  const int code = game.session->Finish(*game.runtime);
  EM_ASM(
      {
        if (Module.spinwardExit) Module.spinwardExit($0);
      },
      code);
}

}  // namespace

// What the page (and the browser tests through it) can ask the running game. Both answer with text
// that stays valid until the next call.
extern "C" {

// {"frames":N,"state":S,"paused":B,"score":N,"coins":N,"level":N,"soundDb":F,"language":"en",
//  "stored":{key:value...}}
// state: 0 menu, 2 run, 3 game over; -1 before the game manager exists.
EMSCRIPTEN_KEEPALIVE const char* spinward_probe() {
  static std::string out;
  out = "{}";
  if (!running || !running->runtime) return out.c_str();
  engine::Runtime& runtime = *running->runtime;
  char line[256];
  int state = -1, score = 0, coins = 0, level = 0;
  const engine::SceneObject* managerObject = runtime.Find(spinward::kGameManagerObjectName);
  if (const auto* manager = managerObject ? managerObject->Get<spinward::GameManager>() : nullptr) {
    state = static_cast<int>(manager->CurrentGameState());
    score = manager->Score();
    coins = manager->Coins();
    level = manager->Level();
  }
  float soundDb = 0.0f;
  if (auto sounds = spinward::SoundManager::Instance(); sounds && sounds->mainMixer) {
    sounds->mainMixer->GetFloat("sound_volume", soundDb);
  }
  std::snprintf(line, sizeof line,
                "{\"frames\":%lld,\"state\":%d,\"paused\":%s,\"score\":%d,\"coins\":%d,\"level\":%d,"
                "\"soundDb\":%.1f,\"language\":\"%s\",\"stored\":{",
                static_cast<long long>(runtime.GetTime().frameCount), state,
                running->window && running->window->Paused() ? "true" : "false", score, coins, level,
                soundDb, std::string(spinward::Info(spinward::strings::Current()).id).c_str());
  out = line;
  bool first = true;
  for (const auto& [key, value] : platform::SettingsStore::Instance().Rows()) {
    const auto* number = std::get_if<int32_t>(&value);
    if (!number) continue;  // the numbers are what the tests look at
    out += (first ? "\"" : ",\"") + key + "\":" + std::to_string(*number);
    first = false;
  }
  out += "}}";
  return out.c_str();
}

// Where a tap reaches the control named `name` (an object's name, the first of that name in view), in the
// page's CSS pixels from the canvas's top-left: "x,y"; empty when it is not in view or covered.
EMSCRIPTEN_KEEPALIVE const char* spinward_control(const char* name) {
  static std::string out;
  out.clear();
  if (!running || !running->runtime || !running->window) return out.c_str();
  engine::UiSystem* ui = running->runtime->GetSystem<engine::UiSystem>();
  if (!ui) return out.c_str();
  // Where the last frame laid it out and drew it, and only if a press there reaches it.
  std::optional<glm::vec2> at;
  for (const auto& object : running->runtime->ActiveScene().Objects()) {
    if (object->Name() != name || !object->ActiveInHierarchy()) continue;
    const engine::UiRect* rect = object->Get<engine::UiRect>();
    if (!rect || rect->ScreenRect().size.x <= 0.0f || rect->ScreenRect().size.y <= 0.0f)
      continue;  // not laid out yet
    const glm::vec2 middle = rect->ScreenRect().Center();
    for (const engine::SceneObject* hit = ui->HitTest(middle); hit; hit = hit->Parent()) {
      if (const auto* control = hit->Get<engine::Selectable>(); control && control->Enabled()) {
        if (hit == object.get()) at = middle;
        break;
      }
    }
    if (at) break;
  }
  if (!at) return out.c_str();
  const glm::vec2 window = running->window->WindowSize();
  const glm::vec2 drawable = running->window->DrawableSize();
  const glm::vec2 css = drawable.x > 0 && drawable.y > 0 ? *at * window / drawable : *at;
  out = std::to_string(css.x) + "," + std::to_string(css.y);
  return out.c_str();
}

}  // extern "C"

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  spinward::ParseResult parsed = spinward::ParseOptions(arguments);
  if (!parsed.error.empty()) return Fail(parsed.error);
  auto* game = new WebGame();  // kept for the page's lifetime (see WebGame)
  game->options = parsed.options;
  spinward::Options& options = game->options;
  // The page is the window: the bot plays in it too.
  options.driver = spinward::DriverKind::Window;

  engine::Assets::SetRoot(kAssetsDirectory);
  engine::Application::SetIdentifier(spinward::LoadBuildSettings().applicationId);
  const std::uint64_t seed =
      options.seed ? *options.seed
                   : static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  game->session = std::make_unique<spinward::RunSession>(options, seed);
  if (std::string problem = game->session->Prepare(); !problem.empty()) return Fail(problem);
  Progress("settings");
  // The page names the data directory (/data, kept in IndexedDB) when the browser's storage
  // answered; without one, or for the bot, progress lasts for this visit only. The page is the
  // only copy of the game on it, so there is no lock to take.
  if (options.dataDir && !options.autoplay) {
    engine::Application::SetDataDirectory(*options.dataDir);
    engine::Application::SetConfigDirectory(*options.dataDir);
    engine::Application::SetCacheDirectory(std::filesystem::path(*options.dataDir) / "cache");
    platform::SettingsStore::SetInstance(std::make_unique<platform::SettingsStore>(*options.dataDir));
  }

  engine::Random::Seed(seed);
  // The browser's own vibration and console in the platform's slots.
  platform::RumbleOutput::SetInstance(std::make_unique<platform::BrowserVibration>());
  platform::SocialService::SetInstance(std::make_unique<platform::BrowserSocialService>());
  game->adverts = spinward::StartAdverts(
      options, seed, options.autoplay ? spinward::AdvertTime::FixedFrames : spinward::AdvertTime::MainLoop,
      platform::SimulatedAdNetwork::EventSource::Settle);
  game->runtime = std::make_unique<engine::Runtime>();
  engine::Runtime& runtime = *game->runtime;
  if (game->adverts) runtime.AddSystem(*game->adverts, spinward::AdvertFrameClock::kSystemOrder);
  spinward::RegisterScenes(runtime);
  runtime.StartScene(spinward::kBootSceneIndex);

  Progress("graphics");
  game->services = std::make_unique<spinward::Services>(runtime, /*sound=*/true);
  engine::WindowSettings settings;
  settings.appId = engine::Application::Identifier();
  std::string error;
  game->window = engine::Window::Open(settings, error);
  if (!game->window) return Fail(error);
  game->render = engine::RenderSystem::CreateGl(error);
  if (!game->render)
    return Fail("the renderer could not start on " + game->window->GlDescription() + ": " + error);
  game->services->AttachWindow(*game->window);
  game->services->AttachRenderer(*game->render);
  game->overlay = std::make_unique<spinward::PerfOverlay>(*game->render);
  runtime.AddSystem(*game->overlay, spinward::PerfOverlay::kSystemOrder);
  game->driver = std::make_unique<engine::WindowDriver>(runtime, *game->window, *game->render);
  game->driver->onPause.Subscribe([] { spinward::PauseLayer::Pause(); });
  game->session->Begin(runtime);
  Progress("running");
  // 0: at the browser's animation frames; true: main ends here and the frames take over.
  running = game;
  emscripten_set_main_loop_arg(Frame, game, 0, true);
  return 0;
}
