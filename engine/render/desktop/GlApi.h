#pragma once
// GL on the desktop: OpenGL 3.3 core, its functions loaded by libepoxy.

#include <epoxy/gl.h>

namespace engine::glsl {

// Put before every shader source (which starts on its own line 2, after this line 1).
inline constexpr const char* kPreamble = "#version 330 core";

// Lets the driver free its shader compiler once every program is linked (Mesa keeps the compiled
// GLSL built-in functions, some megabytes, until then). The call is GL 4.1 or
// ARB_ES2_compatibility; without either there is nothing to do.
inline void ReleaseShaderCompiler() {
  if (epoxy_gl_version() >= 41 || epoxy_has_gl_extension("GL_ARB_ES2_compatibility")) glReleaseShaderCompiler();
}

}  // namespace engine::glsl
