#include "game/scenes/RunInfo.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/core/GameManager.h"
#include "game/core/StoredValues.h"
#include "game/core/Strings.h"
#include "game/player/PlayerController.h"
#include "game/scenes/UiKit.h"
#include "game/shop/SkinCatalogue.h"
#include "game/shop/SkinIcons.h"
#include "game/track/PipeGenerator.h"
#include "platform/settings/SettingsKeys.h"

namespace spinward {
namespace {

// The finish segment's "Finish" volume begins this far above the segment's base.
constexpr float kFinishReach = 0.5f;

}  // namespace

int FinishMarker::ClimbUnits(float units) {
  return static_cast<int>(std::ceil(std::max(units, 0.0f)));
}

std::string FinishMarker::ClimbText(float units) {
  return strings::Format("hud.climb_left", ClimbUnits(units));
}

void FinishMarker::OnStart() {
  if (word) word->SetActive(false);
}

void FinishMarker::OnUpdate() {
  auto manager = GameManager::Instance();
  auto generator = PipeGenerator::Instance();
  if (!manager || !generator || !manager->player || manager->ProgressFill() < 1.0f) return;
  // Where the finish stands, or will: a requested finish goes where the next segment would.
  float finishY = generator->lastSpawnPoint.y;
  if (generator->finishSpawned && !generator->listOfGeneratedPipes.empty() &&
      generator->listOfGeneratedPipes.back()) {
    finishY = generator->listOfGeneratedPipes.back()->transform.Position().y;
  }
  climbLeft_ = std::max(0.0f, finishY + kFinishReach - manager->player->GetTransform().Position().y);
  if (climbAtFull_ < 0.0f) climbAtFull_ = std::max(climbLeft_, 1.0f);
  if (fill) {
    fill->fillAmount = std::clamp(climbLeft_ / climbAtFull_, 0.0f, 1.0f);
    fill->color = ui::kGold;
  }
  // Written when the whole units shown change (or the language), not every frame.
  const int shown = ClimbUnits(climbLeft_);
  if (climb && (shown != shownUnits_ || strings::Current() != shownLanguage_)) {
    shownUnits_ = shown;
    shownLanguage_ = strings::Current();
    climb->text = ClimbText(climbLeft_);
  }
  if (word) word->SetActive(true);
}

namespace {

std::string SelectedSkin(bool ring) {
  namespace keys = platform::settings_keys;
  return ring ? catalogue::SelectedName(catalogue::kRingsFolder, keys::kRingSelected, "ring_1")
              : catalogue::SelectedName(catalogue::kPipesFolder, keys::kSkinSelected, "pipe_1");
}

// The picture of the skin entry `name` (null when there is no such entry).
engine::SpritePtr SkinPicture(bool ring, const std::string& name) {
  const ShopItemData* entry =
      catalogue::Entry(ring ? catalogue::kRingsFolder : catalogue::kPipesFolder, name);
  return entry ? SkinIcon(entry->Icon()) : nullptr;
}

}  // namespace

void MenuInfo::OnEnable() {
  Refresh();
}

void MenuInfo::OnUpdate() {
  // The shop opens over the menu: a skin chosen there shows by the time the shop closes.
  // A change of language in the settings over it shows at once.
  sinceRefresh_ += engine::Time::UnscaledDeltaTime();
  if (sinceRefresh_ >= kRefreshSeconds || strings::Current() != shownLanguage_) Refresh();
}

void MenuInfo::Refresh() {
  sinceRefresh_ = 0.0f;
  shownLanguage_ = strings::Current();
  auto write = [](engine::Label* label, std::string text) {
    if (label && label->text != text) label->text = std::move(text);
  };
  write(level.Get(), strings::Format("menu.level", stored::Level()));
  write(best.Get(), strings::Format("menu.best", stored::BestScore()));
  auto show = [](engine::Image* image, bool ring, std::string& shown) {
    if (!image) return;
    const std::string name = SelectedSkin(ring);
    if (name == shown) return;
    shown = name;
    if (engine::SpritePtr picture = SkinPicture(ring, name)) image->sprite = std::move(picture);
  };
  show(pipeSkin.Get(), false, shownPipe_);
  show(ringSkin.Get(), true, shownRing_);
}

void MenuInfo::PreparePicture(bool ring) {
  SkinPicture(ring, SelectedSkin(ring));
}

}  // namespace spinward
