// The floor for the offscreen frame-time spread: the same software GL driver drawing the same frame
// over and over, paced as the game's offscreen frames are (each frame flushed with a fence, at most
// one in flight), with nothing else to do. Whatever spread its frame times show comes from the
// driver and the machine, not from any work that changes between frames. bench_offscreen_frames
// runs it beside the game and prints its figures as the floor of the game's.
//
// Usage: bare_frames FRAMES LAYERS OUT [cpu]  -- draws FRAMES frames of 540x960, each a clear and
// LAYERS full-screen triangles lit per pixel, back to front behind a depth test (each pixel shaded
// LAYERS times: the layer count sets how much drawing a frame is); writes each frame's wall ms, start
// to start, one a line, to OUT. With `cpu`, the CPU ms of the drawing thread instead (with the
// driver drawing on that thread, LP_NUM_THREADS=0, the frame's whole work, however it was scheduled).

#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "BareGl.h"

namespace {

int Fail(const char* what) {
  return bare::Fail("bare_frames", what);
}

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && !(argc == 5 && std::strcmp(argv[4], "cpu") == 0)) {
    std::fprintf(stderr, "usage: bare_frames FRAMES LAYERS OUT [cpu]\n");
    return 2;
  }
  const bool cpu = argc == 5;
  const int frames = std::atoi(argv[1]);
  const int layers = std::atoi(argv[2]);
  const char* failed = nullptr;
  bare::GlWindow gl = bare::GlWindow::Open(failed);
  if (!gl.Ready()) return Fail(failed);

  const char* vertex =
      "#version 330 core\nuniform float depth; out vec3 p;\n"
      "void main() { vec2 c = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;\n"
      "  p = vec3(c, depth); gl_Position = vec4(c, depth, 1.0); }\n";
  // A lit gradient with a rim term, as the game's mesh shader.
  const char* fragment =
      "#version 330 core\nin vec3 p; out vec4 c;\n"
      "void main() { vec3 n = normalize(vec3(p.xy, 1.0)); vec3 e = normalize(vec3(0.2, 0.3, 2.0) - p);\n"
      "  float d = max(dot(n, normalize(vec3(-0.4, 0.8, -0.45))), 0.0);\n"
      "  float r = pow(1.0 - max(dot(n, e), 0.0), 3.0);\n"
      "  c = vec4(mix(vec3(0.2, 0.5, 0.9), vec3(0.9, 0.4, 0.3), p.y * 0.5 + 0.5) * (0.62 + 0.38 * d + 0.12 * r), 1.0); }\n";
  const GLuint program = bare::Program(vertex, fragment);
  glUseProgram(program);
  const GLint depth = glGetUniformLocation(program, "depth");
  GLuint vao = 0;
  glGenVertexArrays(1, &vao);
  glBindVertexArray(vao);
  glViewport(0, 0, bare::kWidth, bare::kHeight);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);

  using Clock = std::chrono::steady_clock;
  std::vector<double> times;
  times.reserve(static_cast<std::size_t>(frames));
  GLsync previous = nullptr;
  Clock::time_point last = Clock::now();
  double lastCpu = ThreadCpuMs();
  for (int frame = 0; frame <= frames; ++frame) {
    const Clock::time_point now = Clock::now();
    const double nowCpu = ThreadCpuMs();
    if (frame > 0) times.push_back(cpu ? nowCpu - lastCpu : std::chrono::duration<double, std::milli>(now - last).count());
    last = now;
    lastCpu = nowCpu;
    glClearColor(0.1f, 0.1f, 0.1f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Back to front: each layer passes the depth test over the last, so every one is shaded.
    for (int layer = 0; layer < layers; ++layer) {
      glUniform1f(depth, 0.5f - static_cast<float>(layer) / static_cast<float>(layers + 1));
      glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    // The game's offscreen swap: flush this frame, wait for the one before it.
    GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();
    if (previous) {
      glClientWaitSync(previous, 0, 1'000'000'000);
      glDeleteSync(previous);
    }
    previous = fence;
    SDL_GL_SwapWindow(gl.window);
  }
  if (previous) glDeleteSync(previous);
  std::FILE* out = std::fopen(argv[3], "w");
  if (!out) return Fail("output file");
  for (double ms : times) std::fprintf(out, "%.3f\n", ms);
  std::fclose(out);
  gl.Close();
  return 0;
}
