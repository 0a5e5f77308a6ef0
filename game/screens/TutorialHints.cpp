#include "game/screens/TutorialHints.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiRect.h"
#include "game/core/GameManager.h"
#include "game/core/SettingsKeys.h"
#include "game/core/Strings.h"
#include "game/player/PlayerController.h"
#include "game/track/Pipe.h"
#include "game/track/PipeGenerator.h"
#include "platform/settings/SettingsStore.h"

namespace spinward {
namespace {

bool Seen(std::string_view key) {
  return platform::SettingsStore::Instance().GetInt(key, keys::kDefaultHintShown) == keys::kSwitchOn;
}

// The obstacles of a segment: its children tagged as one (a segment makes its obstacle its child).
template <class Visit>
void ForEachObstacle(const engine::SceneObject& segment, const Visit& visit) {
  for (const engine::SceneObject* child : segment.Children()) {
    if (!child->ActiveInHierarchy()) continue;
    if (child->CompareTag("Obstacle") || child->CompareTag("Inverse Obstacle")) visit(*child);
  }
}

}  // namespace

void TutorialHints::OnStart() {
  Hide();
}

bool TutorialHints::NearestUnseen(float cutterY, Danger& found) const {
  auto generator = PipeGenerator::Instance();
  if (!generator) return false;
  const bool cutting = player->IsCutting();
  bool any = false;
  auto consider = [&](std::string_view key, std::string_view text, float y) {
    const float ahead = y - cutterY;
    if (ahead <= 0.0f || ahead > lookAhead || (any && y >= found.y) || Seen(key)) return;
    found = {key, text, y};
    any = true;
  };
  for (const engine::Ref<engine::SceneObject>& segment : generator->listOfGeneratedPipes) {
    if (!segment) continue;
    const float base = segment->transform.Position().y;
    // Size ids run 1..3 with the pipe's class; 0 is a cutter not yet in any pipe.
    const Pipe* pipe = segment->Get<Pipe>();
    // The first wider pipe is named whether or not the cutter cuts as it comes: it is the lip's
    // meaning that a player has to learn.
    if (pipe && player->MySize() > 0 && static_cast<int>(pipe->Type()) + 1 > player->MySize()) {
      consider(keys::kHintWiderPipe, kWiderPipe, base);
    }
    ForEachObstacle(*segment, [&](const engine::SceneObject& obstacle) {
      const float y = obstacle.transform.Position().y;
      if (obstacle.CompareTag("Inverse Obstacle")) {
        consider(keys::kHintInverseObstacle, kHoldThrough, y);
      } else if (cutting) {
        consider(keys::kHintObstacle, kLetGo, y);
      }
    });
  }
  return any;
}

void TutorialHints::OnUpdate() {
  if (!player) return;
  auto manager = GameManager::Instance();
  const bool running =
      manager && manager->CurrentGameState() == GameManager::GameState::Game && !player->IsBroken();
  const float cutterY = player->Owner().transform.Position().y;
  if (!showing_.empty()) {
    shownFor_ += engine::Time::DeltaTime();
    if (!running || cutterY > passY_ || shownFor_ >= maxSeconds) {
      Hide();
    } else {
      PointAt(danger_);
    }
    return;
  }
  Danger danger;
  if (running && NearestUnseen(cutterY, danger)) Show(danger);
}

void TutorialHints::Show(const Danger& danger) {
  // Remembered as it shows: a player who breaks on it has still been told.
  platform::SettingsStore::Instance().SetInt(danger.key, keys::kSwitchOn);
  danger_ = danger;
  showing_ = danger.text;
  passY_ = danger.y;
  shownFor_ = 0.0f;
  if (label) label->text = strings::Get(danger.text);
  if (panel) panel->SetActive(true);
  PointAt(danger);
}

void TutorialHints::PointAt(const Danger& danger) const {
  const engine::Camera* camera = engine::Camera::Main();
  auto* rect = panel ? panel->Get<engine::UiRect>() : nullptr;
  const engine::Canvas* canvas = Owner().Get<engine::Canvas>();
  if (!camera || !rect || !canvas) return;
  const engine::vec2 size = canvas->Size();
  if (size.x <= 0.0f || size.y <= 0.0f) return;
  const engine::vec3 seen = camera->WorldToViewport(engine::vec3(0.0f, danger.y, 0.0f), size.x / size.y);
  if (seen.z <= 0.0f) return;
  // The card hangs from the top of the screen at most: a danger still beyond it is pointed at from
  // the top edge.
  const float top = size.y - rect->sizeDelta.y * 0.5f;
  rect->anchorMin = rect->anchorMax = engine::vec2(0.5f, 0.0f);
  rect->anchoredPosition = engine::vec2(0.0f, std::min(seen.y * size.y + pointerLift, top));
}

void TutorialHints::Hide() {
  showing_ = {};
  if (panel) panel->SetActive(false);
}

}  // namespace spinward
