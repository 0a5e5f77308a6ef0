#pragma once
// GLSL 3.30 sources of the three shader families (Material.h lists what each reads).

namespace engine::glsl {

// Shared by the gradient and unlit families: per-vertex position, normal, uv; per-instance model
// matrix and tint.
extern const char* const kMeshVertex;
extern const char* const kGradientFragment;
extern const char* const kUnlitFragment;
// A triangle covering the screen; the fragment shader works out the view direction.
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;

}  // namespace engine::glsl
