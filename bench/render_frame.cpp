// One rendered frame at 540x960 offscreen (llvmpipe here), through engine/render and through a bare
// instanced draw of the same meshes in raw GL, in the same run. The scene: a wall of props (boxes
// and gems, one shared material) with a pipe segment behind every 50 of them, seen by the main
// camera; the bare draw uses the same shader, meshes and instance matrices, uploaded once, with one
// glDrawElementsInstanced per mesh. Both frames end in glFinish and a buffer swap. Prints:
//   render_frame_ratio_vs_bare        median over rounds of (our frame time / bare frame time), 500
//   render_frame_ratio_vs_bare_2000   the same with 2000 props
//   render_frame_ratio_vs_bare_nested 500 props nested four deep as the game nests them
//   render_frame_ms_500, render_frame_ms_2000, render_bare_ms_500, render_bare_ms_2000
//   render_allocations_per_frame      heap allocations per steady-state frame (whole Runtime::Step)
//   render_draw_calls, render_triangles_2000, render_culled_2000 (all props are in view: 0)

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Meshes.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shaders.h"
#include "engine/render/Window.h"

#include "bench/CountingAllocator.h"

namespace {

using engine::vec3;
using engine::vec4;
using Clock = std::chrono::steady_clock;

// The context belongs to the window, so the window is declared first: members are destroyed in
// reverse order, and the renderer goes while its context still exists.
struct Gl {
  std::unique_ptr<engine::Window> window;
  std::unique_ptr<engine::RenderSystem> render;
};

// The first call opens the offscreen window and the renderer, and later calls return the same
// pair. If either cannot be made the program ends with status 1, so callers never see a null
// window or renderer.
Gl& Context() {
  static Gl gl = [] {
    Gl g;
    engine::WindowSettings settings;
    settings.mode = engine::DisplayMode::Offscreen;
    std::string error;
    g.window = engine::Window::Open(settings, error);
    if (g.window) g.render = engine::RenderSystem::CreateGl(error);
    // This one test covers both failures: without a window the renderer is not attempted and stays
    // null, and `error` holds the text of whichever call failed.
    if (!g.render) {
      std::fprintf(stderr, "bench_render_frame: no offscreen GL: %s\n", error.c_str());
      std::exit(1);
    }
    g.render->SetViewportSize(g.window->DrawableSize());
    return g;
  }();
  return gl;
}

// Made once and shared by both ways of drawing: EngineScene hands it to its renderers, and
// BareScene copies its properties into uniforms, so a colour changed here changes both.
engine::MaterialPtr PropMaterial() {
  static engine::MaterialPtr m = [] {
    auto material = engine::Material::Create(engine::ShaderFamily::Gradient, "props");
    material->SetColor("_ColorLow", vec4(1.0f, 0.45f, 0.55f, 1));
    material->SetColor("_ColorHigh", vec4(1.0f, 0.8f, 0.4f, 1));
    material->SetFloat("_yPosHigh", 12.0f);
    return material;
  }();
  return m;
}

struct Meshes {
  engine::MeshPtr box = engine::MakeMesh("box", engine::shapes::Box(vec3(0.3f)));
  engine::MeshPtr gem = engine::MakeMesh("gem", engine::shapes::Gem(0.2f, 0.3f, 6));
  engine::MeshPtr pipe = engine::MakeMesh("pipe", engine::shapes::Tube(1.0f, 0.9f, 4.0f, 24));
};

Meshes& SharedMeshes() {
  static Meshes meshes;
  return meshes;
}

// The placements of `props` props: a wall 25 wide facing the camera, a pipe behind every 50.
struct Placement {
  // Not owned. It points at one of SharedMeshes, and both scenes compare this address to tell
  // which mesh a placement uses.
  const engine::Mesh* mesh;
  glm::mat4 model;
};
std::vector<Placement> Layout(int props) {
  Meshes& m = SharedMeshes();
  std::vector<Placement> out;
  for (int i = 0; i < props; ++i) {
    // The 25 columns stand 0.5 apart, from x = -6 to x = 6.
    float x = static_cast<float>(i % 25) * 0.5f - 6.0f;
    // The row spacing shrinks as props are added, so the wall keeps its height and stays in view:
    // 500 props make 20 rows 1.0 apart (top at 19), 2000 make 80 rows 0.25 apart (top at 19.75).
    // The integer division i / 25 gives the row.
    float y = static_cast<float>(i / 25) * 0.5f * (500.0f / static_cast<float>(props)) * 2.0f;
    glm::mat4 model = glm::translate(glm::mat4(1.0f), vec3(x, y, static_cast<float>(i % 3) * 0.3f));
    out.push_back({i % 2 ? m.gem.get() : m.box.get(), model});
    // Pipes come on top of `props`, so 500 props give 510 placements and 2000 give 2040. As 50 is
    // a multiple of 25, each pipe stands in the first column, at x = -6.
    if (i % 50 == 0) {
      out.push_back({m.pipe.get(), glm::translate(glm::mat4(1.0f), vec3(x, y, 3.0f))});
    }
  }
  return out;
}

struct EngineScene {
  engine::Runtime runtime;
  // `nested`: each prop four deep as the game nests them (prop under ring under line under
  // segment; a segment per 50 props, a line per 10), each level moved a little; else flat.
  explicit EngineScene(int props, bool nested = false) {
    Meshes& m = SharedMeshes();
    runtime.StartScene([&](engine::Scene& s) {
      auto& camera = s.Create("Main Camera");
      camera.transform.SetLocalPosition(vec3(0, 10, -22));
      camera.Add<engine::Camera>().fieldOfView = 60.0f;
      engine::SceneObject* line = nullptr;
      engine::SceneObject* segment = nullptr;
      const vec3 step(0.0f, 0.1f, 0.0f);  // each level's own offset
      int index = 0;
      // `index` counts placements, pipes included. Nested, 500 props therefore make 510 rings, 51
      // lines and 11 segments, the last segment holding only 10 placements.
      for (const Placement& p : Layout(props)) {
        engine::SceneObject* parent = nullptr;
        if (nested) {
          if (index % 50 == 0) {
            segment = &s.Create("Segment");
            segment->transform.SetLocalPosition(step);
          }
          // Each multiple of 50 is also a multiple of 10, so a new segment gets a new line at
          // once, and index 0 sets both pointers before they are used.
          if (index % 10 == 0) {
            line = &segment->AddChild("Line");
            line->transform.SetLocalPosition(step);
          }
          parent = &line->AddChild("Ring");
          parent->transform.SetLocalPosition(step);
        }
        ++index;
        auto& o = parent ? parent->AddChild("Prop") : s.Create("Prop");
        // Column 3 of the matrix is the translation. Segment, line and ring each raise the prop by
        // 0.1, so taking off 0.3 puts a nested prop where the flat one stands, and the two layouts
        // differ in depth of hierarchy, not in picture.
        o.transform.SetLocalPosition(vec3(p.model[3]) - (parent ? 3.0f * step : vec3(0.0f)));
        // The placement has only a raw pointer, so the shared MeshPtr with the same address is
        // looked up for the renderer.
        engine::MeshPtr mesh = p.mesh == m.box.get() ? m.box : p.mesh == m.gem.get() ? m.gem : m.pipe;
        o.Add<engine::MeshRenderer>(mesh, PropMaterial());
      }
    });
    runtime.AddSystem(*Context().render, engine::RenderSystem::kSystemOrder);
  }
  // The renderer belongs to Context() and outlives this scene, so it is taken out of the runtime
  // here, before the runtime member is destroyed.
  ~EngineScene() { runtime.RemoveSystem(*Context().render); }
  void Frame() {
    // The measured time takes in the whole runtime step, and Finish comes before the swap so that
    // the drawing is counted too.
    runtime.Step(1.0f / 60.0f);
    Context().render->Finish();
    Context().window->SwapBuffers();
  }
};

// The same draw, by hand: the engine's shader, uniforms set once, one instanced call per mesh.
struct BareScene {
  struct Batch {
    GLuint vao = 0, vertices = 0, indices = 0, instances = 0;
    GLsizei indexCount = 0, count = 0;
  };
  GLuint program = 0;
  GLint viewProjection = -1;
  std::vector<Batch> batches;
  glm::mat4 vp;

  // Context() must have been called before this, because the shaders are made before anything here
  // asks for the window.
  explicit BareScene(int props) {
    auto compile = [](GLenum stage, const char* source) {
      // GL joins the two strings with nothing between them, so the source has to begin with a line
      // break to end the version line.
      const char* parts[] = {"#version 330 core", source};
      GLuint s = glCreateShader(stage);
      glShaderSource(s, 2, parts, nullptr);
      glCompileShader(s);
      return s;
    };
    program = glCreateProgram();
    glAttachShader(program, compile(GL_VERTEX_SHADER, engine::glsl::kMeshVertex));
    glAttachShader(program, compile(GL_FRAGMENT_SHADER, engine::glsl::kGradientFragment));
    glLinkProgram(program);
    // glUniform calls act on the program in use. The values stay with the program, so the material
    // is set once here and Frame sends only the camera matrix.
    glUseProgram(program);
    viewProjection = glGetUniformLocation(program, "uViewProjection");
    for (const auto& property : PropMaterial()->Properties()) {
      // A property the shader does not use gives location -1, which glUniform calls silently
      // ignore.
      GLint at = glGetUniformLocation(program, property.name.c_str());
      if (property.type == engine::Material::PropertyType::Color) {
        glUniform4fv(at, 1, glm::value_ptr(property.value));
      } else {
        glUniform1f(at, property.value.x);
      }
    }
    engine::Camera camera;  // only for its matrices
    glm::ivec2 size = Context().window->DrawableSize();
    glm::mat4 view = glm::lookAtLH(vec3(0, 10, -22), vec3(0, 10, -21), vec3(0, 1, 0));
    // The view matrix is applied first, then the projection. The eye is at the engine camera's
    // position and looks along +z, with left-handed matrices.
    vp = camera.ProjectionMatrix(static_cast<float>(size.x) / static_cast<float>(size.y)) * view;

    std::vector<Placement> layout = Layout(props);
    Meshes& m = SharedMeshes();
    // One batch per mesh, gathered by comparing addresses. For 500 props that is 250 boxes, 250
    // gems and 10 pipes, so three draw calls.
    for (const engine::Mesh* mesh : {m.box.get(), m.gem.get(), m.pipe.get()}) {
      std::vector<float> data;
      for (const Placement& p : layout) {
        if (p.mesh != mesh) continue;
        const float* f = glm::value_ptr(p.model);
        data.insert(data.end(), f, f + 16);
        // Four ones follow the 16 matrix floats, making 20 floats (80 bytes) per instance. The
        // count below and the attribute stride and offsets depend on this: 250 boxes fill 5000
        // floats, and 5000 / 20 = 250.
        data.insert(data.end(), {1, 1, 1, 1});
      }
      Batch b;
      b.count = static_cast<GLsizei>(data.size() / 20);
      b.indexCount = static_cast<GLsizei>(mesh->Indices().size());
      glGenVertexArrays(1, &b.vao);
      // Bound before the rest because the vertex array records the index buffer and the attribute
      // setup. Each glVertexAttribPointer call takes the array buffer bound at that moment: the
      // mesh's for attributes 0 to 2, the instances' for 3 to 7.
      glBindVertexArray(b.vao);
      glGenBuffers(1, &b.vertices);
      glBindBuffer(GL_ARRAY_BUFFER, b.vertices);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->Vertices().size() * sizeof(engine::Vertex)),
                   mesh->Vertices().data(), GL_STATIC_DRAW);
      for (GLuint a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
      // The offsets 0, 12 and 24 (three floats, three floats, two floats) must match the layout of
      // engine::Vertex.
      glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(engine::Vertex), nullptr);
      glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(engine::Vertex), reinterpret_cast<void*>(12));
      glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(engine::Vertex), reinterpret_cast<void*>(24));
      glGenBuffers(1, &b.indices);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.indices);
      // Four bytes per index, matching GL_UNSIGNED_INT in the draw call.
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->Indices().size() * 4),
                   mesh->Indices().data(), GL_STATIC_DRAW);
      glGenBuffers(1, &b.instances);
      glBindBuffer(GL_ARRAY_BUFFER, b.instances);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * 4), data.data(), GL_STATIC_DRAW);
      // A matrix takes four attribute slots, one per column: 3 to 6 at offsets 0, 16, 32 and 48.
      // Slot 7 reads the four ones at offset 64. Divisor 1 moves on once per instance instead of
      // once per vertex.
      for (GLuint a = 0; a < 5; ++a) {
        glEnableVertexAttribArray(3 + a);
        glVertexAttribPointer(3 + a, 4, GL_FLOAT, GL_FALSE, 80, reinterpret_cast<void*>(a * 16));
        glVertexAttribDivisor(3 + a, 1);
      }
      batches.push_back(b);
    }
  }
  ~BareScene() {
    for (Batch& b : batches) {
      glDeleteVertexArrays(1, &b.vao);
      GLuint buffers[] = {b.vertices, b.indices, b.instances};
      glDeleteBuffers(3, buffers);
    }
    glDeleteProgram(program);
  }
  // All the state the draw needs is set again each frame, since the engine's renderer draws in the
  // same context between the rounds and may leave it different.
  void Frame() {
    glm::ivec2 size = Context().window->DrawableSize();
    glViewport(0, 0, size.x, size.y);
    glEnable(GL_DEPTH_TEST);
    // glClear leaves the depth buffer alone while depth writes are off, so this has to come before
    // the clear.
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glClearColor(0.2f, 0.3f, 0.5f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glUseProgram(program);
    glUniformMatrix4fv(viewProjection, 1, GL_FALSE, glm::value_ptr(vp));
    for (const Batch& b : batches) {
      glBindVertexArray(b.vao);
      glDrawElementsInstanced(GL_TRIANGLES, b.indexCount, GL_UNSIGNED_INT, nullptr, b.count);
    }
    // Waits for the drawing to end, so that it falls within the timed frame as in EngineScene.
    glFinish();
    Context().window->SwapBuffers();
  }
};

// Takes either scene type and gives the mean over `frames`, which must be above 0.
double MillisecondsPerFrame(auto& scene, int frames) {
  Clock::time_point start = Clock::now();
  for (int i = 0; i < frames; ++i) scene.Frame();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / frames;
}

// Sorts its own copy, so the caller's order stays. The list must not be empty; nine rounds give
// the fifth smallest value.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void BM_EngineFrame(benchmark::State& state) {
  // The scene is built outside the loop, so its setup is not timed.
  EngineScene scene(static_cast<int>(state.range(0)));
  for (auto _ : state) scene.Frame();
}
BENCHMARK(BM_EngineFrame)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_BareFrame(benchmark::State& state) {
  BareScene scene(static_cast<int>(state.range(0)));
  for (auto _ : state) scene.Frame();
}
BENCHMARK(BM_BareFrame)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

// `ratio` is the median of the rounds' own ratios, not engineMs / bareMs. With engine times 10,
// 12, 20 and bare times 5, 4, 10 the ratios are 2, 3, 2, so it is 2, while the medians would give
// 12 / 5 = 2.4.
struct Figures {
  double engineMs, bareMs, ratio;
};

// Alternating rounds of each, so that a noisy neighbour hurts both alike.
Figures Compare(int props, bool nested = false) {
  EngineScene engineScene(props, nested);
  // The bare scene has no hierarchy, so a nested engine scene is measured against the same flat
  // draw.
  BareScene bareScene(props);
  // Unmeasured frames first, to keep first-use costs out of the rounds.
  MillisecondsPerFrame(engineScene, 20);
  MillisecondsPerFrame(bareScene, 20);
  std::vector<double> engineTimes, bareTimes, ratios;
  for (int round = 0; round < 9; ++round) {
    double e = MillisecondsPerFrame(engineScene, 15);
    double b = MillisecondsPerFrame(bareScene, 15);
    engineTimes.push_back(e);
    bareTimes.push_back(b);
    ratios.push_back(e / b);
  }
  return {Median(engineTimes), Median(bareTimes), Median(ratios)};
}

}  // namespace

int main(int argc, char** argv) {
  engine::Log::SetConsoleLevel(engine::LogLevel::Warning);
  benchmark::Initialize(&argc, argv);
  // Opened before any benchmark runs: a missing GL ends the program here, and the cost of opening
  // it is in no figure.
  Context();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  // Each call destroys its scenes before it returns, so the shared renderer is in one runtime at a
  // time.
  Figures small = Compare(500);
  Figures large = Compare(2000);
  Figures nested = Compare(500, true);

  long long drawCalls = 0, triangles = 0, culled = 0;
  double allocationsPerFrame = 0.0;
  {
    EngineScene scene(2000);
    // Lets buffers grow to their steady size before allocations are counted. The count then covers
    // the whole Frame, swap included.
    for (int i = 0; i < 30; ++i) scene.Frame();
    const int frames = 120;
    unsigned long long before = allocations;
    for (int i = 0; i < frames; ++i) scene.Frame();
    allocationsPerFrame = static_cast<double>(allocations - before) / frames;
    drawCalls = Context().render->Stats().drawCalls;
    triangles = Context().render->Stats().triangles;
    culled = Context().render->Stats().culled;
  }

  std::printf("render_frame_ratio_vs_bare: %.3f\n", small.ratio);
  std::printf("render_frame_ratio_vs_bare_2000: %.3f\n", large.ratio);
  std::printf("render_frame_ratio_vs_bare_nested: %.3f\n", nested.ratio);
  std::printf("render_frame_ms_500_nested: %.2f\n", nested.engineMs);
  std::printf("render_frame_ms_500: %.2f\n", small.engineMs);
  std::printf("render_frame_ms_2000: %.2f\n", large.engineMs);
  std::printf("render_bare_ms_500: %.2f\n", small.bareMs);
  std::printf("render_bare_ms_2000: %.2f\n", large.bareMs);
  std::printf("render_allocations_per_frame: %.2f\n", allocationsPerFrame);
  // Taken from the scene of 2000 props, like the two figures below.
  std::printf("render_draw_calls: %lld\n", drawCalls);
  std::printf("render_triangles_2000: %lld\n", triangles);
  std::printf("render_culled_2000: %lld\n", culled);
  return 0;
}
