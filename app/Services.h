#pragma once
// The engine systems a run of the game needs besides the renderer: input, physics, sound and the
// user interface, connected to each other and, when there is one, to the window.

#include <memory>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/UiSystem.h"

namespace engine {
class RenderSystem;
class Window;
}  // namespace engine

namespace platform {
class AdOverlay;
}  // namespace platform

struct _SDL_GameController;

namespace spinward {

class Services {
 public:
  // `sound` opens the audio device; headless runs stay silent without one.
  Services(engine::Runtime& runtime, bool sound);
  ~Services();
  Services(const Services&) = delete;
  Services& operator=(const Services&) = delete;

  // The user interface draws in this renderer's canvas pass, and the simulated network's adverts
  // (when one is installed) in its overlay pass; while a full-screen advert shows, the interface
  // below gets no pointer.
  void AttachRenderer(engine::RenderSystem& render);
  void DetachRenderer();
  // Window events feed the input system; gamepads are opened as they connect; rumble stops while
  // the game is paused.
  void AttachWindow(engine::Window& window);
  // Before the window goes: stops listening to it and closes the gamepads.
  void DetachWindow();

 private:
  // Input positions are in window units; on high-DPI screens the UI lays out in drawable pixels.
  glm::vec2 ToDrawable(glm::vec2 windowPosition) const;

  engine::Runtime& runtime_;
  engine::InputSystem input_;
  engine::PhysicsWorld physics_;
  std::unique_ptr<engine::AudioSystem> audio_;
  std::unique_ptr<engine::UiSystem> ui_;
  std::unique_ptr<platform::AdOverlay> ads_;
  engine::Window* window_ = nullptr;
  int windowEvents_ = 0;
  int captionsChange_ = 0;  // the adverts' captions follow the language
  bool ownsControllerSubsystem_ = false;
  std::vector<_SDL_GameController*> controllers_;
};

}  // namespace spinward
