#include "game/track/PipeGenerator.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/system/Application.h"
#include "game/core/GameManager.h"
#include "game/player/PlayerController.h"
#include "game/shop/SkinCatalogue.h"
#include "game/track/Pipe.h"
#include "game/track/PropLine.h"
#include "game/track/TrackData.h"
#include "platform/settings/SettingsKeys.h"
#include "platform/settings/SettingsStore.h"

namespace spinward {
namespace {

const char* kTag = "PipeGenerator: ";

int ClassOf(const TemplatePtr& prefab) {
  const Pipe* pipe = prefab ? prefab->Root().Get<Pipe>() : nullptr;
  return pipe ? static_cast<int>(pipe->Type()) : 0;
}

}  // namespace

void PipeGenerator::BuildPropMap() {
  propMap.emplace();
  for (const PropConfig& config : propList) {
    // A duplicate name is a data error (CheckTrackConfig reports it); the first entry keeps it.
    if (!propMap->emplace(config.name, config).second) {
      engine::Log::Error(std::string(kTag) + "two prop configurations are named '" + config.name +
                         "'; the first one is used");
    }
  }
}

void PipeGenerator::OnCreate() {
  Singleton<PipeGenerator>::OnCreate();
  if (!propMap) BuildPropMap();
  if (!configurationChecked) {
    configurationChecked = true;
    auto manager = GameManager::Instance();
    const std::vector<LevelConfig> noLevels;
    for (const std::string& error :
         CheckTrackConfig(*this, manager ? manager->levels : noLevels,
                          "scene '" + Owner().GetScene().Name() + "', '" + Owner().Name() + "'")) {
      engine::Log::Error(error);
    }
  }
  SelectSkin();
  PrepareCopies();
  if (dustParticle) dustParticle->startSize = propConfig.meshScale;
  if (dustRenderer) dustRenderer->mesh = propConfig.mesh;
}

void PipeGenerator::SelectSkin() {
  namespace keys = platform::settings_keys;
  const std::string selected =
      catalogue::SelectedName(catalogue::kPipesFolder, keys::kSkinSelected, "pipe_1");
  std::optional<ShopItemData> chosen;
  if (selected == catalogue::kRandomPipe) {
    std::vector<ShopItemData> owned = catalogue::LoadUnlocked(catalogue::kPipesFolder);
    if (owned.size() >= 2) {
      // The first owned entry in listing order is never picked.
      chosen = std::move(
          owned[static_cast<std::size_t>(engine::Random::Range(1, static_cast<int>(owned.size())))]);
    } else {
      // Fewer than two owned skins leave nothing to pick from; the run goes on with what there is.
      engine::Log::Error(std::string(kTag) + "\"" + std::string(catalogue::kRandomPipe) +
                         "\" needs at least two " + "owned pipe skins, " + std::to_string(owned.size()) +
                         " owned");
      if (!owned.empty()) chosen = std::move(owned.front());
    }
  } else {
    chosen = catalogue::LoadEntry(catalogue::kPipesFolder, selected);
  }
  if (!chosen) {
    engine::Log::Error(std::string(kTag) + "no pipe skin for \"" + selected + "\"; the track has no props");
    return;
  }
  selectedProps = chosen->PipePrefabs();
  auto config = propMap->find(chosen->name);
  if (config == propMap->end()) {
    engine::Log::Error(std::string(kTag) + "no prop configuration is named '" + chosen->name +
                       "'; the pipes get no prop lines");
    propConfig = PropConfig{};
    propConfig.name = chosen->name;
    return;
  }
  propConfig = config->second;
}

std::size_t PipeGenerator::LinesOf(const TemplatePtr& prefab, const PropConfig& config) {
  const Pipe* pipe = prefab ? prefab->Root().Get<Pipe>() : nullptr;
  if (!pipe || !pipe->lineTemplate || pipe->totalHeight <= 0.0f || !(config.lineSpace > 0.0f)) return 0;
  return static_cast<std::size_t>(pipe->totalHeight / config.lineSpace);
}

std::size_t PipeGenerator::PropsAtOnce(const PropConfig& config) const {
  // At most maxLength segments stand, and the oldest one with them until the frame that replaced it
  // ends; each lays its lines, a prop of the skin's for every place of a line's ring (any mix of
  // the skin's templates). The widest segment bounds them all.
  const std::size_t segments = static_cast<std::size_t>(std::max(maxLength, 0)) + 1;
  std::size_t most = 0;
  for (const TemplatePtr& prefab : pipePrefabs) {
    const std::size_t lines = LinesOf(prefab, config);
    if (lines == 0) continue;
    const PropLine* line = prefab->Root().Get<Pipe>()->lineTemplate->Root().Get<PropLine>();
    if (!line) continue;
    const auto type = static_cast<std::size_t>(line->ptype);
    if (type >= config.propParams.size() || config.propParams[type].num <= 0) continue;
    most = std::max(most, segments * lines * static_cast<std::size_t>(config.propParams[type].num));
  }
  return most;
}

void PipeGenerator::PrepareCopies() const {
  if (!engine::Runtime::Exists()) return;
  // Each segment lays its lines, perhaps a key, and one obstacle; the props are PropsAtOnce.
  const std::size_t segments = static_cast<std::size_t>(std::max(maxLength, 0)) + 1;
  auto prepare = [](const TemplatePtr& prefab, std::size_t count) {
    if (prefab) engine::PrepareCopies(*prefab, count);
  };
  for (const TemplatePtr& prefab : pipePrefabs) {
    if (!prefab) continue;
    prepare(prefab, segments);
    const std::size_t lines = LinesOf(prefab, propConfig);
    if (lines == 0) continue;
    const TemplatePtr& lineTemplate = prefab->Root().Get<Pipe>()->lineTemplate;
    prepare(lineTemplate, segments * lines);
    const PropLine* line = lineTemplate->Root().Get<PropLine>();
    if (!line) continue;
    // Two keys at most: one collected or going with its line, and the next one laid.
    prepare(line->keyRenderer, 2);
  }
  if (const std::size_t props = PropsAtOnce(propConfig); props > 0) engine::PrepareCopies(selectedProps, props);
  for (const std::vector<TemplatePtr>* obstacles : {&smallObstacles, &mediumObstacles, &bigObstacles}) {
    for (const TemplatePtr& obstacle : *obstacles) prepare(obstacle, segments);
  }
  prepare(finishPipe, 1);
}

void PipeGenerator::PrepareCopiesForEverySkin() const {
  if (!engine::Runtime::Exists()) return;
  for (const ShopItemData& skin : catalogue::Folder(catalogue::kPipesFolder)) {
    // The configuration SelectSkin would take: the first of propList by the skin's name.
    auto config = std::find_if(propList.begin(), propList.end(),
                               [&](const PropConfig& c) { return c.name == skin.name; });
    if (config == propList.end()) continue;
    if (const std::size_t props = PropsAtOnce(*config); props > 0) {
      engine::PrepareCopiesOfShape(skin.PipePrefabs(), props);
    }
  }
}

void PipeGenerator::OnStart() {
  for (int i = 0; i < startLength; ++i) GenerateBlock();
}

void PipeGenerator::OnUpdate() {
  (void)BuildsClear();  // notes the run's start on its first frame
  if (engine::Application::IsDeveloperMode() && engine::Input::KeyDown(engine::Key::Space)) GenerateBlock();
}

void PipeGenerator::GenerateBlock() {
  if (finishSpawned) return;
  if (static_cast<int>(listOfGeneratedPipes.size()) + 1 > maxLength && !listOfGeneratedPipes.empty()) {
    engine::Ref<engine::SceneObject> oldest = listOfGeneratedPipes.front();
    listOfGeneratedPipes.erase(listOfGeneratedPipes.begin());
    // Completes at the end of the frame: the new segment below is laid before the old one's
    // props return to the pool.
    if (oldest) engine::Destroy(*oldest);
  }
  const engine::quat noRotation(1.0f, 0.0f, 0.0f, 0.0f);
  if (spawnFinish) {
    if (finishPipe) {
      engine::SceneObject& finish = engine::Instantiate(*finishPipe, &Owner(), lastSpawnPoint, noRotation);
      listOfGeneratedPipes.emplace_back(finish);
    } else {
      engine::Log::Error(std::string(kTag) + "'finishPipe' is not set; the level has no finish");
    }
    finishSpawned = true;
  } else {
    if (pipePrefabs.empty()) {
      engine::Log::Error(std::string(kTag) + "'pipePrefabs' is empty; no segment is added");
    } else {
      const int index = engine::Random::Range(0, static_cast<int>(pipePrefabs.size()));
      const bool clear = BuildsClear();
      const TemplatePtr& drawn = pipePrefabs[static_cast<std::size_t>(index)];
      const TemplatePtr& prefab = clear ? NotWider(drawn) : drawn;
      if (prefab) {
        buildingClear_ = clear;
        engine::SceneObject& pipe = engine::Instantiate(*prefab, &Owner(), lastSpawnPoint, noRotation);
        buildingClear_ = false;
        lastClass_ = ClassOf(prefab);
        listOfGeneratedPipes.emplace_back(pipe);
      } else {
        engine::Log::Error(std::string(kTag) + "'pipePrefabs[" + std::to_string(index) + "]' is empty");
      }
    }
  }
  lastSpawnPoint.y += static_cast<float>(pipeLength);
}

bool PipeGenerator::BuildsClear() {
  if (fairStartSeconds <= 0.0f) return false;
  auto manager = GameManager::Instance();
  if (!manager || manager->CurrentGameState() != GameManager::GameState::Game) return !runStarted_;
  if (!runStarted_) {
    // Noted at the first look after the run began, at most a frame late: the stretch then ends a
    // little further up, never closer.
    runStarted_ = true;
    const PlayerController* cutter = manager->player.Get();
    if (!cutter) return false;
    // The cutter's volume meets a segment's a little before its centre reaches the base.
    constexpr float kReach = 1.0f;
    clearUntilY_ = cutter->GetTransform().Position().y + fairStartSeconds * cutter->speed + kReach;
  }
  return lastSpawnPoint.y < clearUntilY_;
}

const TemplatePtr& PipeGenerator::NotWider(const TemplatePtr& drawn) const {
  if (lastClass_ < 0 || ClassOf(drawn) <= lastClass_) return drawn;
  const TemplatePtr* narrowest = &drawn;
  for (const TemplatePtr& prefab : pipePrefabs) {
    if (!prefab) continue;
    if (ClassOf(prefab) == lastClass_) return prefab;
    if (ClassOf(prefab) < ClassOf(*narrowest)) narrowest = &prefab;
  }
  return *narrowest;
}

TemplatePtr PipeGenerator::Prop() const {
  if (selectedProps.empty()) {
    engine::Log::Error(std::string(kTag) + "the selected pipe skin '" + propConfig.name +
                       "' has no prop templates");
    return nullptr;
  }
  return selectedProps[static_cast<std::size_t>(
      engine::Random::Range(0, static_cast<int>(selectedProps.size())))];
}

TemplatePtr PipeGenerator::GetObstacle(PropType type, float yPos) {
  // A pipe whose spawn point lies below its middle gets no obstacle right after one whose point lay
  // above it, so two obstacles never stand close together across a segment boundary.
  if (yPos < 0.0f && lastYPos > 0.0f) {
    lastYPos = yPos;
    return nullptr;
  }
  lastYPos = yPos;
  auto manager = GameManager::Instance();
  if (!manager) return nullptr;
  const int kind = manager->GetObstacleId();
  if (kind < 0 || buildingClear_) return nullptr;
  const std::vector<TemplatePtr>& array =
      type == PropType::Medium ? mediumObstacles : (type == PropType::Small ? smallObstacles : bigObstacles);
  // Blocks built before the run starts (the first frame, in the menu) take the first entry.
  const std::size_t index =
      manager->CurrentGameState() == GameManager::GameState::Game ? static_cast<std::size_t>(kind) : 0;
  if (index >= array.size()) {
    engine::Log::Error(std::string(kTag) + "no obstacle template for kind " + std::to_string(kind) +
                       " in the array of size class " + std::to_string(static_cast<int>(type)));
    return nullptr;
  }
  return array[index];
}

}  // namespace spinward
