// The render system without GL: the same gathering, batching and statistics as on the GPU, so
// tests and tools can check what would be drawn.

#include <gtest/gtest.h>

#include <set>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Meshes.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/RenderSystem.h"

namespace {

using engine::Material;
using engine::ShaderFamily;
using engine::vec3;

// Runs real scenes through a runtime and a render system that draws no pixels, and checks the
// statistics each frame leaves behind. The constructor registers the renderer as a system; a test
// then builds its scene with StartScene and calls Frame, which steps the runtime by 1/60 s and
// hands back the renderer's counts. Passes added to the renderer go through the same frame. The
// destructor's body runs before the members are destroyed, so the renderer leaves the runtime
// while both still exist.
struct NullWorld : ::testing::Test {
  engine::LogCapture log;
  engine::Runtime runtime;
  std::unique_ptr<engine::RenderSystem> render = engine::RenderSystem::CreateNull();
  engine::MeshPtr box = engine::MakeMesh("box", engine::shapes::Box());
  engine::MeshPtr gem = engine::MakeMesh("gem", engine::shapes::Gem());
  engine::MaterialPtr props = Material::Create(ShaderFamily::Gradient, "props");
  // The same family as props but a separate material, so a test can tell batching by material from
  // batching by shader.
  engine::MaterialPtr obstacles = Material::Create(ShaderFamily::Gradient, "obstacles");

  NullWorld() { runtime.AddSystem(*render, engine::RenderSystem::kSystemOrder); }
  ~NullWorld() override { runtime.RemoveSystem(*render); }

  engine::SceneObject& Prop(engine::Scene& s, const engine::MeshPtr& mesh,
                            const engine::MaterialPtr& material) {
    auto& o = s.Create("Prop");
    o.Add<engine::MeshRenderer>(mesh, material);
    return o;
  }
  void Camera(engine::Scene& s) { s.Create("Main Camera").Add<engine::Camera>(); }
  const engine::RenderStats& Frame() {
    runtime.Step(1.0f / 60.0f);
    return render->Stats();
  }
};

// Three mesh and material pairs are live: 100 boxes in props, 10 boxes in obstacles and 5 gems in
// props. That makes 3 draw calls and 115 instances, with 12 triangles for each of the 110 boxes.
TEST_F(NullWorld, BatchesPerMeshAndMaterialAndDrawsOnlyLiveRenderers) {
  engine::SceneObject* hidden = nullptr;
  engine::MeshRenderer* switchedOff = nullptr;
  runtime.StartScene([&](engine::Scene& s) {
    Camera(s);
    for (int i = 0; i < 100; ++i) Prop(s, box, props);
    for (int i = 0; i < 10; ++i) Prop(s, box, obstacles);
    for (int i = 0; i < 5; ++i) Prop(s, gem, props);
    // These two share the first batch's mesh and material, so turning them on or off changes the
    // instance count without adding a pair.
    hidden = &Prop(s, box, props);
    switchedOff = Prop(s, box, props).Get<engine::MeshRenderer>();
  });
  // There are two ways to stop drawing: the whole object goes inactive, or its renderer alone is
  // disabled. Both must keep the box out of the counts.
  hidden->SetActive(false);
  switchedOff->SetEnabled(false);
  const engine::RenderStats& stats = Frame();
  EXPECT_FALSE(render->DrawsPixels());
  EXPECT_EQ(stats.drawCalls, 3);
  EXPECT_EQ(stats.instances, 115);
  EXPECT_EQ(stats.triangles, 110 * 12 + 5 * static_cast<long long>(gem->TriangleCount()));

  hidden->SetActive(true);
  switchedOff->SetEnabled(true);
  // Both boxes are back: 115 + 2 = 117. Destroying one of them below leaves 116.
  EXPECT_EQ(Frame().instances, 117);
  engine::Destroy(*hidden);
  Frame();  // destruction completes at the end of this frame
  EXPECT_EQ(Frame().instances, 116);
}

TEST_F(NullWorld, SkipsWhatIsOutOfView) {
  struct Case {
    const char* name;
    vec3 position;
    bool drawn;
  };
  const Case cases[] = {{"ahead", vec3(0, 0, 10), true},
                        {"behind", vec3(0, 0, -10), false},
                        {"far to the side", vec3(100, 0, 10), false},
                        {"straddling the edge of the view", vec3(3.75f, 0, 10), true},
                        {"beyond the far plane", vec3(0, 0, 2000), false}};
  for (const Case& c : cases) {
    // StartScene replaces the scene of the case before. "behind" expects 0 instances right after
    // "ahead" drew 1, so a box left over from the last case would fail it.
    runtime.StartScene([&](engine::Scene& s) {
      Camera(s);
      Prop(s, box, props).transform.SetLocalPosition(c.position);
    });
    EXPECT_EQ(Frame().instances, c.drawn ? 1 : 0) << c.name;
    // The one box counts either as an instance or as culled, so the two numbers always add up to 1
    // here.
    EXPECT_EQ(render->Stats().culled, c.drawn ? 0 : 1) << c.name;
  }
}

TEST_F(NullWorld, WithoutACameraNothingIsDrawnAndTheLogSaysSoOnce) {
  runtime.StartScene([&](engine::Scene& s) { Prop(s, box, props); });
  EXPECT_EQ(Frame().drawCalls, 0);
  // A second frame without a camera must not repeat the message, or the log would fill up at the
  // frame rate.
  Frame();
  EXPECT_EQ(log.Count("no camera is live"), 1);
}

TEST_F(NullWorld, TheMainCameraIsTheFirstLiveOneMarkedMain) {
  engine::Camera *side = nullptr, *main = nullptr;
  runtime.StartScene([&](engine::Scene& s) {
    // Side is created first, so picking Main below shows that isMain outranks the order of
    // creation.
    side = &s.Create("Side").Add<engine::Camera>();
    side->isMain = false;
    main = &s.Create("Main").Add<engine::Camera>();
  });
  EXPECT_EQ(engine::Camera::Main(), main);
  main->Owner().SetActive(false);
  EXPECT_EQ(engine::Camera::Main(), side) << "with no main camera live, any live camera draws";
  side->SetEnabled(false);
  EXPECT_EQ(engine::Camera::Main(), nullptr);
}

TEST_F(NullWorld, PassesDrawInOrderAfterTheWorld) {
  struct Recording : engine::RenderPass {
    // Points at the test's own string, which is declared before the passes and so outlives them.
    std::string* journal;
    std::string name;
    Recording(std::string* j, std::string n) : journal(j), name(std::move(n)) {}
    void Draw(engine::RenderContext&) override { *journal += name + " "; }
  };
  std::string journal;
  Recording overlay(&journal, "overlay"), canvas(&journal, "canvas");
  // Added in the opposite order to the one expected in the journal: the order value given to
  // AddPass decides, not the order of the calls.
  render->AddPass(overlay, engine::RenderSystem::kOverlayPass);
  render->AddPass(canvas, engine::RenderSystem::kCanvasPass);
  runtime.StartScene([&](engine::Scene& s) { Camera(s); });
  Frame();
  EXPECT_EQ(journal, "canvas overlay ");
  render->RemovePass(canvas);
  Frame();
  // The journal is not cleared between frames. The first frame wrote "canvas overlay ", and the
  // second adds one "overlay " because canvas has been removed.
  EXPECT_EQ(journal, "canvas overlay overlay ");
}

// A pass draws through the same batching: a canvas of 20 quads with one material is one call.
TEST_F(NullWorld, APassDrawsThroughTheSameBatching) {
  struct Quads : engine::RenderPass {
    // A box with no depth stands in for a quad; the counts checked here depend on the shared mesh,
    // not on its shape.
    engine::MeshPtr quad = engine::MakeMesh("quad", engine::shapes::Box(vec3(1, 1, 0)));
    engine::MaterialPtr ui = Material::Create(ShaderFamily::Unlit, "ui");
    void Draw(engine::RenderContext& context) override {
      context.SetPixelView();
      for (int i = 0; i < 20; ++i) context.Draw(*quad, *ui, glm::mat4(1.0f));
    }
  } quads;
  render->AddPass(quads, engine::RenderSystem::kCanvasPass);
  runtime.StartScene([&](engine::Scene& s) {
    Camera(s);
    Prop(s, box, props);
  });
  // One call for the world's box and one for the 20 quads, which makes 1 + 20 = 21 instances.
  EXPECT_EQ(Frame().drawCalls, 2);
  EXPECT_EQ(render->Stats().instances, 21);
  EXPECT_FALSE(render->Screenshot("unused.png")) << "the null renderer has no pixels to write";
}

TEST_F(NullWorld, ParticlesAreDrawnAsInstancesOfTheirMesh) {
  engine::ParticleEmitter* emitter = nullptr;
  runtime.StartScene([&](engine::Scene& s) {
    Camera(s);
    emitter = &s.Create("Dust").Add<engine::ParticleEmitter>();
    emitter->mesh = gem;
    emitter->material = props;
    // Twelve particles at time 0, which go off with Play. The lifetime of 10 s is far longer than
    // the single step that follows, so all 12 are alive when the frame is counted, and their
    // shared mesh and material make them one call.
    emitter->bursts = {{0.0f, 12}};
    emitter->lifetime = 10.0f;
  });
  emitter->Play();
  EXPECT_EQ(Frame().instances, 12);
  EXPECT_EQ(render->Stats().drawCalls, 1);
}

// Every way DrawStateIndex tells draws apart, against the count the warm-up promises to draw: a
// sky material given as a mesh material draws unlit, textures count by whether each side is a
// power of two, the winding only where faces are culled, and a gradient ignores a texture.
TEST(DrawStates, TheIndexTellsApartExactlyTheStatesTheWarmUpDraws) {
  std::vector<engine::TexturePtr> textures = {nullptr};
  // The sizes cover the ways the sides can differ: both powers of two (1x1, 4x2, 128x128), only
  // the height (5x4), only the width (4x3) and neither (6x7, 129x31). The nullptr above adds the
  // case without a texture.
  for (auto [w, h] : {std::pair{1, 1}, {4, 2}, {5, 4}, {4, 3}, {6, 7}, {128, 128}, {129, 31}}) {
    textures.push_back(std::make_shared<engine::Texture>(
        w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w * h) * 4, 255)));
  }
  std::set<int> indices;
  for (ShaderFamily family : {ShaderFamily::Gradient, ShaderFamily::Sky, ShaderFamily::Unlit}) {
    for (const engine::TexturePtr& texture : textures) {
      // The four bits run through all 16 combinations: 1 and 2 set the material's own flags, 4 and
      // 8 become the two flag arguments of DrawStateIndex.
      for (int bits = 0; bits < 16; ++bits) {
        engine::MaterialPtr m = Material::Create(family, "any");
        m->transparent = bits & 1;
        m->doubleSided = bits & 2;
        m->SetTexture(texture);
        const int index = engine::DrawStateIndex(*m, bits & 4, bits & 8);
        ASSERT_GE(index, 0);
        ASSERT_LT(index, 160);
        // The set folds equal indices together, so its size is the number of distinct states,
        // however many materials led to the same one.
        indices.insert(index);
      }
    }
  }
  // The sky's own draw and a cover are not mesh draws and do not come out of this loop, hence the
  // + 2. A new kind of state has to be added to kDrawStates too, or this count no longer matches.
  EXPECT_EQ(static_cast<int>(indices.size()) + 2, engine::kDrawStates) << "the mesh states, the sky and a cover";
}

// The second frame draws every state once; the frames after it, whatever they draw (here a sky,
// a culled gradient seen in a mirror, a clipped transparent label of odd size, and from the third
// frame a covered rectangle), meet none that is new. The warm-up is not counted in that frame's own
// statistics.
TEST_F(NullWorld, TheSecondFrameDrawsEveryStateOnceAndLaterFramesMeetNoNewOne) {
  struct Labels : engine::RenderPass {
    engine::MeshPtr quad = engine::MakeMesh("quad", engine::shapes::Quad());
    engine::MaterialPtr label = Material::Create(ShaderFamily::Unlit, "label");
    engine::MaterialPtr mirrored = Material::Create(ShaderFamily::Gradient, "mirrored");
    // Stays off through the first two frames, so the covered rectangle appears only after the
    // warm-up and must already be among the states it drew.
    bool cover = false;
    Labels() {
      label->transparent = true;
      label->doubleSided = true;
      label->SetTexture(std::make_shared<engine::Texture>(129, 31, std::vector<std::uint8_t>(129 * 31 * 4, 255)));
    }
    void Draw(engine::RenderContext& context) override {
      if (cover) context.Cover(glm::ivec4(0, 0, 4, 4));
      context.SetPixelView();
      context.SetClip(glm::ivec4(0, 0, 10, 10));
      context.Draw(*quad, *label, glm::mat4(1.0f));
      // Without this the mirrored quad below would be drawn under the label's clip as well.
      context.ClearClip();
      // The -1 in x mirrors the picture and turns the winding around. The mirrored material is not
      // double-sided, so its faces are culled and the draw counts as a different state from the
      // world's box, though both are opaque gradients.
      context.SetView(glm::mat4(1.0f), glm::scale(glm::mat4(1.0f), vec3(-1.0f, 1.0f, 1.0f)), vec3(0.0f));
      context.Draw(*quad, *mirrored, glm::mat4(1.0f));
    }
  } labels;
  render->AddPass(labels, engine::RenderSystem::kCanvasPass);
  engine::MaterialPtr sky = Material::Create(ShaderFamily::Sky, "sky");
  runtime.StartScene([&](engine::Scene& s) {
    s.Create("Main Camera").Add<engine::Camera>().sky = sky;
    Prop(s, box, props);
  });
  // Copied into an int before the next frame, since Frame returns a reference to the renderer's
  // statistics rather than a snapshot.
  const int firstCalls = Frame().drawCalls;
  // The four are the sky, the box, the clipped label and the mirrored quad.
  EXPECT_EQ(render->Stats().drawStates, 4) << "the first frame draws only its own";
  // drawStates is a running total over the frames, not a count for one frame. It goes from 4 to
  // the full number here, and staying there in the loop below means that nothing new was met.
  EXPECT_EQ(Frame().drawStates, engine::kDrawStates);
  EXPECT_EQ(render->Stats().drawCalls, firstCalls) << "the warm-up is not the frame's";
  labels.cover = true;
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Frame().drawStates, engine::kDrawStates);
  render->RemovePass(labels);
}

}  // namespace
