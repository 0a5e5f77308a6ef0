#include "app/bot/ScreenPilot.h"

#include <cstdio>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "game/core/SettingsKeys.h"
#include "platform/ads/AdOverlay.h"
#include "platform/settings/SettingsStore.h"

namespace spinward::bot {
namespace {

bool ShowsText(const engine::SceneObject& object, std::string_view text) {
  if (!object.ActiveSelf()) return false;
  if (const engine::Label* label = object.Get<engine::Label>(); label && label->text == text) return true;
  for (const engine::SceneObject* child : object.Children()) {
    if (ShowsText(*child, text)) return true;
  }
  return false;
}

// A button that takes a press and has a place on the screen. Every button is a selectable, which
// has a kind bit: objects without one (most of a screen) are passed over without a cast.
bool PressableButton(const engine::SceneObject& object) {
  if (!object.Get<engine::Selectable>()) return false;
  const engine::Button* button = object.Get<engine::Button>();
  return button && button->IsInteractable() && object.Get<engine::UiRect>();
}

bool Matches(const engine::SceneObject& object, const ControlSpec& spec) {
  // The name is the cheap test; a control found by its words needs its labels looked at.
  if (!spec.objectName.empty() && object.Name() != spec.objectName) return false;
  if (!PressableButton(object)) return false;
  return spec.labelText.empty() || ShowsText(object, spec.labelText);
}

// Walks the shown part of a canvas's tree (a hidden panel is skipped whole, so during a run only the
// HUD is looked at), counting matches; stops at the `wanted`-th.
engine::SceneObject* Walk(engine::SceneObject& object, const ControlSpec& spec, int wanted, int& seen) {
  if (!object.ActiveSelf()) return nullptr;
  if (Matches(object, spec) && seen++ == wanted) return &object;
  for (engine::SceneObject* child : object.Children()) {
    if (engine::SceneObject* found = Walk(*child, spec, wanted, seen)) return found;
  }
  return nullptr;
}

engine::SceneObject* FindMatch(std::span<engine::SceneObject* const> canvases, const ControlSpec& spec,
                               int wanted, int& seen) {
  for (engine::SceneObject* canvas : canvases) {
    if (engine::SceneObject* found = Walk(*canvas, spec, wanted, seen)) return found;
  }
  return nullptr;
}

// The `skip`-th match (modulo their number).
engine::SceneObject* FindIn(std::span<engine::SceneObject* const> canvases, const ControlSpec& spec,
                            int skip) {
  int count = 0;
  if (engine::SceneObject* found = FindMatch(canvases, spec, skip < 0 ? 0 : skip, count)) return found;
  if (count == 0 || skip <= 0) return nullptr;
  int again = 0;
  return FindMatch(canvases, spec, skip % count, again);
}

engine::UiSystem* Ui(const engine::Runtime& runtime) {
  return runtime.GetSystem<engine::UiSystem>();
}

// The UI lays out in drawable pixels; the pointer moves in window units.
glm::vec2 ToWindow(const engine::Runtime& runtime, glm::vec2 drawable) {
  const engine::InputSystem* input = engine::InputSystem::Current();
  const engine::UiSystem* ui = Ui(runtime);
  if (!input || !ui) return drawable;
  const glm::vec2 screen(ui->ScreenSize());
  if (screen.x <= 0.0f || screen.y <= 0.0f) return drawable;
  return drawable * input->ViewSize() / screen;
}

const platform::AdOverlay* Adverts(const engine::Runtime& runtime) {
  return runtime.GetSystem<platform::AdOverlay>();
}

int KeysHeld() {
  return platform::SettingsStore::Instance().GetInt(keys::kKeyAmount, keys::kDefaultKeyAmount);
}

}  // namespace

ScreenPilot::ScreenPilot(int reactionFrames, std::uint64_t seed, std::span<const ControlSpec> controls)
    : reactionFrames_(reactionFrames),
      random_(seed),
      controls_(controls.begin(), controls.end()),
      choices_(controls.size()),
      inSight_(controls.size()) {
  // Room for more than any screen shows (the shop's cells are the most of one name), so that a
  // frame's walk allocates nothing.
  for (std::vector<engine::SceneObject*>& matches : inSight_) matches.reserve(32);
}

void ScreenPilot::SeeControls() {
  for (std::vector<engine::SceneObject*>& matches : inSight_) matches.clear();
  for (engine::SceneObject* canvas : canvases_.Span()) Collect(*canvas);
}

void ScreenPilot::Collect(engine::SceneObject& object) {
  // The walk of Walk() above, for every control of the table at once.
  if (!object.ActiveSelf()) return;
  if (PressableButton(object)) {
    for (std::size_t index = 0; index < controls_.size(); ++index) {
      const ControlSpec& spec = controls_[index];
      if (!spec.objectName.empty() && object.Name() != spec.objectName) continue;
      if (!spec.labelText.empty() && !ShowsText(object, spec.labelText)) continue;
      inSight_[index].push_back(&object);
    }
  }
  for (engine::SceneObject* child : object.Children()) Collect(*child);
}

std::size_t ScreenPilot::Canvases::Gather() {
  count = 0;
  // The controls live on the canvases that are shown, each drawn on its own (not inside another).
  for (engine::Canvas* canvas : engine::LiveCanvases().Items()) {
    const engine::SceneObject& owner = canvas->Owner();
    if (count == roots.size()) break;
    if (owner.Parent() && owner.Parent()->GetInParent<engine::Canvas>()) continue;
    roots[count++] = &canvas->Owner();
  }
  return count;
}

engine::SceneObject* ScreenPilot::Find(const engine::Runtime& runtime, const ControlSpec& spec, int skip) {
  Canvases canvases;
  (void)runtime;  // the shown canvases are the engine's
  canvases.Gather();
  return FindIn(canvases.Span(), spec, skip);
}

std::optional<glm::vec2> ScreenPilot::PressPoint(const engine::Runtime& runtime,
                                                 const engine::SceneObject& object) {
  engine::UiSystem* ui = Ui(runtime);
  const engine::UiRect* rect = object.Get<engine::UiRect>();
  if (!ui || !rect) return std::nullopt;
  ui->Layout();  // a control shown this frame has no place yet
  glm::vec2 at = rect->ScreenRect().Center();
  // A press on the advert banner is the banner's: a control partly under it is pressed above it.
  if (const platform::AdOverlay* adverts = Adverts(runtime); adverts && adverts->Shown().banner) {
    const engine::Rect banner = platform::AdOverlay::LayoutFor(adverts->ScreenSize()).banner;
    if (banner.Contains(at)) {
      const float top = rect->ScreenRect().position.y;  // pixels, y down
      if (top >= banner.position.y) return std::nullopt;
      at.y = (top + banner.position.y) * 0.5f;
    }
  }
  // A press goes to the nearest control at or above what it hits, as the UI dispatches it.
  for (const engine::SceneObject* hit = ui->HitTest(at); hit; hit = hit->Parent()) {
    if (const engine::Selectable* control = hit->Get<engine::Selectable>(); control && control->Enabled()) {
      if (hit != &object) return std::nullopt;
      return at;
    }
  }
  return std::nullopt;
}

bool ScreenPilot::Reachable(const engine::Runtime& runtime, const engine::SceneObject& object) {
  return PressPoint(runtime, object).has_value();
}

void ScreenPilot::NewSceneLife(const engine::Runtime& runtime) {
  const auto& objects = runtime.ActiveScene().Objects();
  engine::SceneObject* first = objects.empty() ? nullptr : objects.front().get();
  if (sceneMark_.Get() == first) return;
  sceneMark_ = engine::Ref<engine::SceneObject>(first);
  for (std::size_t index = 0; index < controls_.size(); ++index) {
    if (!controls_[index].perAttempt) choices_[index] = {};
  }
  videoFrames_ = -1;
  videoControl_ = {};
}

void ScreenPilot::NewAttempt() {
  for (std::size_t index = 0; index < controls_.size(); ++index) {
    if (controls_[index].perAttempt) choices_[index] = {};
  }
}

bool ScreenPilot::Wants(std::size_t index) {
  const ControlSpec& spec = controls_[index];
  Choice& choice = choices_[index];
  if (spec.pressesPerScene > 0 && choice.presses >= spec.pressesPerScene) return false;
  if (spec.needsKey && KeysHeld() < 1) return false;
  if (choice.wanted < 0) {
    std::uniform_int_distribution<int> percent(0, 99);
    choice.wanted = spec.chancePercent >= 100 || percent(random_) < spec.chancePercent ? 1 : 0;
    std::uniform_int_distribution<int> pick(0, 1 << 20);
    choice.pick = spec.anyOfThem ? pick(random_) : 0;
  }
  return choice.wanted == 1;
}

bool ScreenPilot::WaitingForVideo(const engine::Runtime& runtime) {
  if (videoFrames_ < 0) return false;
  engine::SceneObject* control = videoControl_.Get();
  // The video covers the control, or the screen moved on: the wait is over.
  if (!control || !control->ActiveInHierarchy() || !Reachable(runtime, *control)) {
    videoFrames_ = -1;
    return false;
  }
  if (++videoFrames_ <= kVideoWaitFrames) return true;
  char line[160];
  std::snprintf(line, sizeof line, "autoplay: '%.*s' brought no video in %.1f s; going on without it",
                static_cast<int>(controls_[videoIndex_].objectName.size()),
                controls_[videoIndex_].objectName.data(), kVideoWaitFrames / 60.0);
  engine::Log::Info(line);
  videoFrames_ = -1;
  return false;
}

std::optional<Offer> ScreenPilot::LookAtAdvert(const engine::Runtime& runtime,
                                               const platform::AdOverlay& adverts) {
  const platform::AdScreen& shown = adverts.Shown();
  // The run's own clock, not the wall's: headless frames of 1/60 s run far faster than real time,
  // and the network's videos play on those frames there (on real time in a window, as the run's
  // clock does). Real time, since game time stands still under the advert.
  const double now = runtime.GetTime().unscaledTime;
  if (!advertShown_) {
    advertShown_ = true;
    advertOverdue_ = false;
    advertSince_ = now;
    advertFrames_ = 0;
    std::uniform_int_distribution<int> extra(0, 6);
    waitFrames_ = reactionFrames_ + extra(random_);
  }
  if (shown.fullScreen == platform::AdScreen::FullScreen::Video && !shown.videoFinished && !advertOverdue_) {
    if (now - advertSince_ < shown.videoSeconds + kAdvertGraceSeconds) {
      advertFrames_ = 0;  // watching; the reaction counts from the end of the countdown
      return Offer{};
    }
    char line[160];
    std::snprintf(line, sizeof line, "autoplay: the rewarded video did not end in %.0f s; closing it",
                  shown.videoSeconds + kAdvertGraceSeconds);
    engine::Log::Info(line);
    advertOverdue_ = true;
  }
  ++advertFrames_;
  Offer offer;
  offer.control = &kAdvertClose;
  offer.at = ToWindow(runtime, adverts.CloseControl().Center());
  offer.ready = advertFrames_ > waitFrames_;
  return offer;
}

std::optional<Offer> ScreenPilot::Look(const engine::Runtime& runtime) {
  NewSceneLife(runtime);
  if (const platform::AdOverlay* adverts = Adverts(runtime); adverts && adverts->Captures()) {
    videoFrames_ = -1;  // what was asked for came
    return LookAtAdvert(runtime, *adverts);
  }
  advertShown_ = false;
  if (WaitingForVideo(runtime)) return Offer{};
  canvases_.Gather();
  SeeControls();
  for (std::size_t index = 0; index < controls_.size(); ++index) {
    const ControlSpec& spec = controls_[index];
    // The pick-th of its name (modulo their number), as Find() finds it.
    const std::vector<engine::SceneObject*>& matches = inSight_[index];
    if (matches.empty()) continue;
    const int pick = choices_[index].pick;
    engine::SceneObject* object = matches[pick <= 0 ? 0 : static_cast<std::size_t>(pick) % matches.size()];
    if (!Wants(index)) continue;
    const std::optional<glm::vec2> at = PressPoint(runtime, *object);
    if (!at) continue;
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
    offer.index = static_cast<int>(index);
    offer.at = ToWindow(runtime, *at);
    // A control that takes a press only a moment after it shows is pressed once it does.
    const auto* selectable = object->Get<engine::Selectable>();
    offer.ready = inViewFrames_ > waitFrames_ && (!selectable || selectable->IsArmed());
    return offer;
  }
  inView_ = {};
  inViewFrames_ = 0;
  return std::nullopt;
}

void ScreenPilot::StartTap(const Offer& offer) {
  if (!offer.control) return;
  tapAt_ = offer.at;
  tapFrames_ = kTapFrames;
  tapped_ = offer.index;
  if (tapped_ >= 0) ++choices_[static_cast<std::size_t>(tapped_)].presses;
  ContinueTap();
}

void ScreenPilot::ContinueTap() {
  if (tapFrames_ <= 0) return;
  if (tapFrames_ == kTapFrames) engine::Input::Inject(engine::InputEvent::PressAt(tapAt_));
  if (tapFrames_ == 1) {
    engine::Input::Inject(engine::InputEvent::ReleaseAt(tapAt_));
    if (tapped_ >= 0 && controls_[static_cast<std::size_t>(tapped_)].asksVideo && inView_) {
      videoControl_ = inView_;
      videoIndex_ = static_cast<std::size_t>(tapped_);
      videoFrames_ = 0;
    }
    // The same control may show again (the next menu): it is a new sight then.
    inView_ = {};
  }
  --tapFrames_;
}

}  // namespace spinward::bot
