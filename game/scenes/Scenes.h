#pragma once
// The game's scenes, registered by build index and name: "Boot" (0) and "GamePlay" (1).

#include "engine/core/Runtime.h"

namespace spinward {

inline constexpr int kBootSceneIndex = 0;
inline constexpr int kGamePlaySceneIndex = 1;
inline constexpr const char* kBootSceneName = "Boot";
inline constexpr const char* kGamePlaySceneName = "GamePlay";

// Registers both scenes (and, first, the game's templates).
void RegisterScenes(engine::Runtime& runtime);

// The scenes' builders.
void BuildBootScene(engine::Scene& scene);
void BuildGamePlayScene(engine::Scene& scene);

}  // namespace spinward
