#pragma once
// GL on the desktop: OpenGL 3.3 core, its functions loaded by libepoxy.

#include <epoxy/gl.h>

namespace engine::glsl {

// Put before every shader source (which starts on its own line 2, after this line 1).
inline constexpr const char* kPreamble = "#version 330 core";

}  // namespace engine::glsl
