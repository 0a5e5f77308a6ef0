#pragma once
// GL in the browser: WebGL 2, which is OpenGL ES 3.0, linked directly (no loader).

#include <GLES3/gl3.h>

namespace engine::glsl {

// Put before every shader source (which starts on its own line 2, after this line 1): GLSL ES
// 3.00 has no default float precision in fragment shaders.
inline constexpr const char* kPreamble =
    "#version 300 es\nprecision highp float; precision highp int;\n#line 2";

// WebGL has no shader compiler to release.
inline void ReleaseShaderCompiler() {}

}  // namespace engine::glsl
