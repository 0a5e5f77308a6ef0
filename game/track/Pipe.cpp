/*
 * Builds one track segment and scores its cuts. OnCreate takes the next id, places the obstacle
 * and then lays the lines; the id must come first because GenerateLines uses it to decide on the
 * key. Later, CutOneLine and PlayerEnter use that id with the manager's bonus record to raise or
 * reset the bonus.
 */
#include "game/track/Pipe.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/core/GameManager.h"
#include "game/track/PropLine.h"

namespace spinward {

void Pipe::OnCreate() {
  // Returns before GetId, so a segment without a spawn point uses up no number.
  if (!spawnPoint) return;
  pipeId = GetId();
  GenerateObstacle();
  if (totalHeight > 0.0f) GenerateLines();
}

void Pipe::GenerateObstacle() {
  auto generator = PipeGenerator::Instance();
  if (!generator) return;
  const engine::vec3 spawnWorld = spawnPoint->transform.Position();
  const float localY = GetTransform().InverseTransformPoint(spawnWorld).y;
  // GetObstacle remembers the height from its previous call, so ask once per segment and in track
  // order.
  TemplatePtr obstacle = generator->GetObstacle(type, localY);
  if (!obstacle) return;
  engine::SceneObject& placed =
      engine::Instantiate(*obstacle, nullptr, spawnWorld, engine::quat(1.0f, 0.0f, 0.0f, 0.0f));
  placed.SetParent(&Owner(), true);
}

void Pipe::GenerateLines() {
  auto generator = PipeGenerator::Instance();
  if (!generator || !lineRoot || !lineTemplate) {
    engine::Log::Error("Pipe: '" + Owner().Name() + "' cannot lay lines without " +
                       (!generator  ? "a pipe generator"
                        : !lineRoot ? "'lineRoot'"
                                    : "'lineTemplate'"));
    return;
  }
  const float space = generator->propConfig.lineSpace;
  if (!(space > 0.0f)) {
    // A zero spacing would ask for endless lines; the data check reports it.
    engine::Log::Error("Pipe: the prop configuration '" + generator->propConfig.name + "' has 'lineSpace' " +
                       std::to_string(space) + "; the pipe gets no lines");
    return;
  }
  // Rounds down: a height of 10 with a spacing of 3 gives 3 lines, at local heights -5, -2 and 1.
  linesCount = static_cast<int>(totalHeight / space);
  lineTemplate->Root().transform.SetLocalRotation(engine::quat(1.0f, 0.0f, 0.0f, 0.0f));
  auto manager = GameManager::Instance();
  for (int i = 0; i < linesCount; ++i) {
    engine::SceneObject& lineObject = engine::Instantiate(*lineTemplate, lineRoot.Get());
    lineObject.transform.SetLocalPosition(
        engine::vec3(0.0f, space * static_cast<float>(i) - totalHeight / 2.0f, 0.0f));
    PropLine* line = lineObject.Get<PropLine>();
    if (!line) {
      engine::Log::Error("Pipe: 'lineTemplate' of '" + Owner().Name() + "' carries no PropLine");
      continue;
    }
    // The key goes on the middle line (index 1 of 3), from id 3 onwards and only while the
    // manager's key state is EMPTY.
    const bool key =
        pipeId >= 3 && i == linesCount / 2 && manager && manager->keyState == GameManager::KeyState::EMPTY;
    line->GenerateProps(key);
    line->pipeInstance = this;
  }
}

void Pipe::CutOneLine() {
  ++cutCount;
  if (cutCount < linesCount) return;
  if (auto manager = GameManager::Instance()) {
    manager->SetBonus(manager->Bonus() + 1);
    manager->bonusIdRecord = pipeId;
  }
}

void Pipe::PlayerEnter() {
  auto manager = GameManager::Instance();
  // The record holds the last fully cut segment: with record 4, entering segment 5 keeps the
  // bonus, and entering 6 with 5 not fully cut gives a gap of 2 and resets it.
  if (manager && pipeId - manager->bonusIdRecord >= 2) manager->SetBonus(0);
}

}  // namespace spinward
