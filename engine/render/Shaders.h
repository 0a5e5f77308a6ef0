#pragma once
// The sources of the three shader families (Material.h lists what each reads), in the GLSL that
// both GLSL 3.30 and GLSL ES 3.00 compile: each starts on its line 2, after the target's preamble
// (glsl::kPreamble in GlApi.h: the version line, and the default precision on the web).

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
