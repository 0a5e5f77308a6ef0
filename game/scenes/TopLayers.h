#pragma once
// The layers above the interface, each on a canvas of its own: the first-time hints (one line of
// text on a card over the track between the cutter and what comes; TutorialHints decides when), the
// end of a run's moment ("LEVEL n COMPLETE", and the layer that holds the screens back) and, above
// everything, the desktop's "Paused" layer with its count-in; and the quit question with the keys
// that go back (BackKeys), under the pause.

#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"

namespace spinward {

class PlayerController;
class BackKeys;
class PauseLayer;
class RunEnding;
class TutorialHints;

TutorialHints& BuildHintLayer(engine::Scene& scene, PlayerController& player);
PauseLayer& BuildPauseLayer(engine::Scene& scene);
BackKeys& BuildQuitLayer(engine::Scene& scene);
// `held`: the screens that wait for the moment to end (the game-over panel, the rating prompt).
RunEnding& BuildEndingLayer(engine::Scene& scene, std::vector<engine::Ref<engine::SceneObject>> held);

}  // namespace spinward
