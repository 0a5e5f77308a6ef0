#include "app/bot/ScreenPilot.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"

namespace spinward::bot {
namespace {

bool ShowsText(const engine::SceneObject& object, std::string_view text) {
  if (!object.ActiveInHierarchy()) return false;
  if (const engine::Label* label = object.Get<engine::Label>(); label && label->text == text) return true;
  for (const engine::SceneObject* child : object.Children()) {
    if (ShowsText(*child, text)) return true;
  }
  return false;
}

engine::SceneObject* FindIn(const engine::Scene& scene, const ControlSpec& spec) {
  for (const auto& object : scene.Objects()) {
    // The name is the cheap test; a control found by its words needs every button looked at.
    if (spec.labelText.empty() && object->Name() != spec.objectName) continue;
    if (!object->ActiveInHierarchy()) continue;
    const engine::Button* button = object->Get<engine::Button>();
    if (!button || !button->IsInteractable() || !object->Get<engine::UiRect>()) continue;
    const bool named = !spec.objectName.empty() && object->Name() == spec.objectName;
    const bool labelled = !spec.labelText.empty() && ShowsText(*object, spec.labelText);
    if (named || labelled) return object.get();
  }
  return nullptr;
}

// The UI lays out in drawable pixels; the pointer moves in window units.
glm::vec2 ToWindow(const engine::Runtime& runtime, glm::vec2 drawable) {
  const engine::InputSystem* input = engine::InputSystem::Current();
  const engine::UiSystem* ui = runtime.GetSystem<engine::UiSystem>();
  if (!input || !ui) return drawable;
  const glm::vec2 screen(ui->ScreenSize());
  if (screen.x <= 0.0f || screen.y <= 0.0f) return drawable;
  return drawable * input->ViewSize() / screen;
}

}  // namespace

ScreenPilot::ScreenPilot(int reactionFrames, std::uint64_t seed)
    : reactionFrames_(reactionFrames), random_(seed) {}

engine::SceneObject* ScreenPilot::Find(const engine::Runtime& runtime, const ControlSpec& spec) {
  if (engine::SceneObject* found = FindIn(runtime.ActiveScene(), spec)) return found;
  return FindIn(runtime.PersistentScene(), spec);
}

std::optional<Offer> ScreenPilot::Look(const engine::Runtime& runtime) {
  for (const ControlSpec& spec : kControls) {
    engine::SceneObject* object = Find(runtime, spec);
    if (!object) continue;
    if (inView_.Get() != object) {
      inView_ = *object;
      inViewFrames_ = 0;
      // Some moments pass before a player's finger is there: the reaction time and a little more.
      std::uniform_int_distribution<int> extra(0, 6);
      waitFrames_ = reactionFrames_ + extra(random_);
    }
    ++inViewFrames_;
    Offer offer;
    offer.control = &spec;
    offer.at = ToWindow(runtime, object->Get<engine::UiRect>()->ScreenRect().Center());
    offer.ready = inViewFrames_ > waitFrames_;
    return offer;
  }
  inView_ = {};
  inViewFrames_ = 0;
  return std::nullopt;
}

void ScreenPilot::StartTap(const Offer& offer) {
  tapAt_ = offer.at;
  tapFrames_ = kTapFrames;
  ContinueTap();
}

void ScreenPilot::ContinueTap() {
  if (tapFrames_ <= 0) return;
  if (tapFrames_ == kTapFrames) engine::Input::Inject(engine::InputEvent::PressAt(tapAt_));
  if (tapFrames_ == 1) {
    engine::Input::Inject(engine::InputEvent::ReleaseAt(tapAt_));
    // The same control may show again (the next menu): it is a new sight then.
    inView_ = {};
  }
  --tapFrames_;
}

}  // namespace spinward::bot
