#include "app/Services.h"

#include <algorithm>

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"
#include "game/core/Strings.h"
#include "platform/ads/AdOverlay.h"
#include "platform/native/RumbleOutput.h"

namespace spinward {
namespace {

constexpr int kPhysicsOrder = -500;
constexpr int kAudioOrder = 500;

// The simulated adverts' captions in the player's language.
platform::AdOverlay::Captions AdvertCaptions() {
  platform::AdOverlay::Captions captions;
  captions.banner = strings::Get("advert.banner");
  captions.bannerNote = strings::Get("advert.banner_note");
  captions.heading = strings::Get("advert.heading");
  captions.video = strings::Get("advert.video");
  captions.interstitial = strings::Get("advert.interstitial");
  captions.rewardEarned = strings::Get("advert.reward_earned");
  captions.collect = strings::Get("advert.collect");
  captions.watch = strings::Get("advert.watch");
  captions.interstitialNote = strings::Get("advert.interstitial_note");
  captions.close = strings::Get("advert.close");
  captions.closeForfeit = strings::Get("advert.close_forfeit");
  return captions;
}

}  // namespace

Services::Services(engine::Runtime& runtime, bool sound) : runtime_(runtime) {
  // Before any window exists: a touch must not also arrive as a mouse click.
  engine::Input::DisableTouchMouseEvents();
  runtime_.AddSystem(input_, engine::InputSystem::kSystemOrder);
  runtime_.AddSystem(physics_, kPhysicsOrder);
  engine::AudioSettings audio;
  audio.openDevice = sound;
  audio_ = std::make_unique<engine::AudioSystem>(audio);
  runtime_.AddSystem(*audio_, kAudioOrder);
}

Services::~Services() {
  DetachWindow();
  DetachRenderer();
  runtime_.RemoveSystem(*audio_);
  runtime_.RemoveSystem(physics_);
  runtime_.RemoveSystem(input_);
}

glm::vec2 Services::ToDrawable(glm::vec2 windowPosition) const {
  if (!window_) return windowPosition;
  glm::vec2 window = window_->WindowSize();
  glm::vec2 drawable = window_->DrawableSize();
  return window.x > 0 && window.y > 0 ? windowPosition * drawable / window : windowPosition;
}

void Services::AttachRenderer(engine::RenderSystem& render) {
  DetachRenderer();
  auto pointer = [this] {
    engine::PointerFrame frame = engine::PointerFrame::FromInput();
    frame.position = ToDrawable(frame.position);
    return frame;
  };
  if (auto* network = dynamic_cast<platform::SimulatedAdNetwork*>(platform::AdNetwork::Instance())) {
    ads_ = std::make_unique<platform::AdOverlay>(*network, &render);
    ads_->SetPointerSource(pointer);
    ads_->SetFocusRingSource([this] { return ui_ && ui_->FocusRingShown(); });
    runtime_.AddSystem(*ads_, platform::AdOverlay::kSystemOrder);
    ads_->SetCaptions(AdvertCaptions());
    captionsChange_ = strings::Changed().Subscribe([this] {
      if (ads_) ads_->SetCaptions(AdvertCaptions());
    });
  }
  ui_ = std::make_unique<engine::UiSystem>(&render);
  // Without a window, positions are the renderer's pixels.
  if (!window_) input_.SetViewSize(glm::vec2(render.ViewportSize()));
  // The UI sees the input system's pointer (window units, scaled to drawable pixels) and claims the
  // presses that land on its controls, so the game never acts on a tap meant for a button. The
  // presses an advert owns (one begun over a full-screen advert or on the banner) it never sees.
  ui_->SetPointerSource([this, pointer] {
    engine::PointerFrame frame = pointer();
    return ads_ ? ads_->ForInterface(frame) : frame;
  });
  ui_->SetNavigationSource([this] {
    const engine::NavFrame keys = engine::NavFrame::FromKeys();
    return ads_ ? ads_->ForInterface(keys) : keys;
  });
  ui_->SetClaimHandler([] { engine::Input::ClaimPointer(); });
  runtime_.AddSystem(*ui_, engine::UiSystem::kSystemOrder);
}

void Services::DetachRenderer() {
  strings::Changed().Unsubscribe(captionsChange_);
  captionsChange_ = 0;
  if (ads_) {
    runtime_.RemoveSystem(*ads_);
    ads_.reset();
  }
  if (!ui_) return;
  runtime_.RemoveSystem(*ui_);
  ui_.reset();
}

void Services::DetachWindow() {
  if (!window_) return;
  window_->Events().Unsubscribe(windowEvents_);
  for (SDL_GameController* controller : controllers_) SDL_GameControllerClose(controller);
  controllers_.clear();
  if (ownsControllerSubsystem_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  ownsControllerSubsystem_ = false;
  window_ = nullptr;
}

void Services::AttachWindow(engine::Window& window) {
  window_ = &window;
  // Input positions (and the bot's presses) are in window units from the first frame, whatever size
  // the window opened at: an offscreen window never reports a change of size.
  input_.SetViewSize(glm::vec2(window.WindowSize()));
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
      ownsControllerSubsystem_ = true;
    } else {
      engine::Log::Warning(std::string("gamepads are not available: ") + SDL_GetError());
    }
  }
  windowEvents_ = window.Events().Subscribe([this](const SDL_Event& event) {
    engine::Input::HandleSdlEvent(event);
    switch (event.type) {
      case SDL_CONTROLLERDEVICEADDED:
        // The device index, not an instance id, comes with this one event.
        if (SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which)) {
          controllers_.push_back(controller);
        }
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        std::erase_if(controllers_, [&](SDL_GameController* controller) {
          if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller)) != event.cdevice.which) {
            return false;
          }
          SDL_GameControllerClose(controller);
          return true;
        });
        break;
      case SDL_MOUSEWHEEL:
        if (ui_) {
          ui_->HandleWheel(ToDrawable(engine::Input::RawPointer().position),
                           static_cast<float>(event.wheel.y));
        }
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
            event.window.event == SDL_WINDOWEVENT_MINIMIZED) {
          platform::RumbleOutput::Instance().Stop();
        }
        break;
      default: break;
    }
  });
}

}  // namespace spinward
