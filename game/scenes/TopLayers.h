#pragma once
// The layers above the interface, each on a canvas of its own: the first-time hints (one line of
// text on a card over the track between the cutter and what comes; TutorialHints decides when) and,
// above everything, the desktop's "Paused" layer.

#include "engine/core/Scene.h"

namespace spinward {

class PlayerController;
class PauseLayer;
class TutorialHints;

TutorialHints& BuildHintLayer(engine::Scene& scene, PlayerController& player);
PauseLayer& BuildPauseLayer(engine::Scene& scene);

}  // namespace spinward
