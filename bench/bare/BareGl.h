#pragma once
// What the bare programs share: SDL video on its offscreen driver, one 540x960 window with a GL
// 3.3 core context (as the game's offscreen window asks for), and the program made of two shader
// sources. Nothing here is timed apart: each program measures its own run, setup included.

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>

namespace bare {

constexpr int kWidth = 540;
constexpr int kHeight = 960;

// Prints what failed, with SDL's reason, as `program: what: reason`, and gives the exit code.
inline int Fail(const char* program, const char* what) {
  std::fprintf(stderr, "%s: %s: %s\n", program, what, SDL_GetError());
  return 1;
}

struct GlWindow {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;

  // Null window or context: what failed is in `failed` (SDL_GetError() has the reason).
  static GlWindow Open(const char*& failed) {
    GlWindow opened;
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      failed = "SDL video";
      return opened;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    opened.window = SDL_CreateWindow("bare", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL);
    if (!opened.window) {
      failed = "window";
      return opened;
    }
    opened.context = SDL_GL_CreateContext(opened.window);
    if (!opened.context) failed = "GL context";
    return opened;
  }
  bool Ready() const { return window && context; }

  void Close() {
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
    context = nullptr;
    window = nullptr;
  }
};

inline GLuint Shader(GLenum stage, const char* source) {
  GLuint shader = glCreateShader(stage);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  return shader;
}

inline GLuint Program(const char* vertex, const char* fragment) {
  GLuint program = glCreateProgram();
  glAttachShader(program, Shader(GL_VERTEX_SHADER, vertex));
  glAttachShader(program, Shader(GL_FRAGMENT_SHADER, fragment));
  glLinkProgram(program);
  return program;
}

}  // namespace bare
