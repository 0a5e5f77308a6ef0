// Offscreen renders of tiny scenes, checked by their pixels.

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Meshes.h"
#include "tests/engine/render/GlFixture.h"

namespace {

using engine::Material;
using engine::MaterialPtr;
using engine::ShaderFamily;
using engine::vec3;
using engine::vec4;
using render_test::GlScene;
using render_test::Near;
using render_test::Rgb;

const vec4 kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1}, kGrey{0.4f, 0.4f, 0.4f, 1}, kBlack{0, 0, 0, 1};

engine::Camera& AddCamera(engine::Scene& scene, const vec3& position, MaterialPtr sky = nullptr) {
  auto& object = scene.Create("Main Camera");
  object.transform.SetLocalPosition(position);
  auto& camera = object.Add<engine::Camera>();
  camera.sky = std::move(sky);
  camera.clearColor = vec4(0, 0, 0, 1);
  return camera;
}

engine::SceneObject& AddBox(engine::Scene& scene, const MaterialPtr& material, const vec3& position,
                            const vec3& size) {
  static const engine::MeshPtr box = engine::MakeMesh("box", engine::shapes::Box());
  auto& object = scene.Create("Box");
  object.transform.SetLocalPosition(position);
  object.transform.SetLocalScale(size);
  object.Add<engine::MeshRenderer>(box, material);
  return object;
}

MaterialPtr Gradient(const vec4& low, const vec4& high) {
  MaterialPtr m = Material::Create(ShaderFamily::Gradient, "gradient");
  m->SetColor("_ColorLow", low);
  m->SetColor("_ColorHigh", high);
  m->SetFloat("_yPosLow", 0.0f);
  m->SetFloat("_yPosHigh", 10.0f);
  m->SetFloat("_GradientStrength", 1.0f);
  return m;
}

float RedShare(const Rgb& p) {
  return static_cast<float>(p.r) / static_cast<float>(std::max(1, p.r + p.g));
}

using GradientTest = GlScene;

// A wall from y = 0 to 10 facing the camera: red at its low height, green at its high one.
TEST_F(GradientTest, BlendsFromLowToHighColourBetweenTheTwoHeights) {
  MaterialPtr wall = Gradient(kRed, kGreen);
  Start([&](engine::Scene& s) {
    AddCamera(s, vec3(0, 5, -10));
    AddBox(s, wall, vec3(0, 5, 0), vec3(40, 10, 1));
  });
  Frame();
  struct Case {
    float y;
    float redShare;
  };
  for (Case c : {Case{0.3f, 0.97f}, Case{5.0f, 0.5f}, Case{9.7f, 0.03f}}) {
    Rgb p = PixelAt(vec3(0, c.y, -0.5f));
    EXPECT_NEAR(RedShare(p), c.redShare, 0.05)
        << "at height " << c.y << ": " << p.r << "," << p.g << "," << p.b;
    EXPECT_LT(p.b, 8) << "at height " << c.y;
  }
}

// A later theme whose floats are 0 writes only colours; the heights written before stay, for both
// renderers that share the material, and another material does not pick up its values.
TEST_F(GradientTest, ValuesStayUntilWrittenAgainForEveryRendererOfTheMaterial) {
  MaterialPtr shared = Gradient(kRed, kGreen);
  MaterialPtr other = Gradient(kGrey, kGrey);
  shared->SetFloat("_yPosHigh", 4.0f);
  shared->SetFloat("_EmissiveStrengh", 1.0f);
  Start([&](engine::Scene& s) {
    AddCamera(s, vec3(0, 5, -10));
    AddBox(s, shared, vec3(-2.5f, 5, 0), vec3(2, 10, 1));
    AddBox(s, shared, vec3(0, 5, 0), vec3(2, 10, 1));
    AddBox(s, other, vec3(2.5f, 5, 0), vec3(2, 10, 1));
  });
  Frame();
  Rgb litOther = PixelAt(vec3(2.5f, 5, -0.5f));

  // The next theme: colours always, floats of 0 skipped.
  shared->SetColor("_ColorLow", kBlue);
  shared->SetColor("_ColorHigh", kGreen);
  Frame();
  for (float x : {-2.5f, 0.0f}) {
    Rgb high = PixelAt(vec3(x, 5, -0.5f));  // above _yPosHigh = 4: all high colour
    EXPECT_GT(high.g, 250) << "x " << x << ": emission 1 keeps the surface at full brightness";
    EXPECT_LT(high.r + high.b, 10) << "x " << x;
    Rgb low = PixelAt(vec3(x, 0.3f, -0.5f));
    EXPECT_GT(low.b, low.g * 4) << "x " << x << ": the new low colour";
  }
  Rgb plain = PixelAt(vec3(2.5f, 5, -0.5f));
  EXPECT_EQ(plain.r, litOther.r);
  EXPECT_LT(plain.r, 102 + 8) << "the other material has no emission: lit grey stays at or below 0.4";
}

using SkyTest = GlScene;

TEST_F(SkyTest, DrawsItsTwoColoursAlongTheUpVector) {
  struct Case {
    const char* name;
    float pitch;
    float yaw;
    float intensity;
    bool color2OnTop;
  };
  const Case cases[] = {{"upright", 0, 0, 1, true},
                        {"upside down", 180, 0, 1, false},
                        {"upside down and turned", 180, 90, 1, false},
                        {"half bright", 0, 0, 0.5f, true}};
  for (const Case& c : cases) {
    MaterialPtr sky = Material::Create(ShaderFamily::Sky, "sky");
    sky->SetColor("_Color1", kRed);
    sky->SetColor("_Color2", kBlue);
    sky->SetFloat("_Exponent", 1.0f);
    sky->SetFloat("_Intensity", c.intensity);
    sky->SetFloat("_UpVectorPitch", c.pitch);
    sky->SetFloat("_UpVectorYaw", c.yaw);
    Start([&](engine::Scene& s) { AddCamera(s, vec3(0), sky); });
    Frame();
    // The ray through the middle of a row: its height above the horizon gives the blend.
    auto expected = [&](int row) {
      float ndc = 1.0f - (2.0f * static_cast<float>(row) + 1.0f) / static_cast<float>(Size().y);
      float rise = std::atan(ndc * std::tan(glm::radians(30.0f)));
      float d = 0.5f + 0.5f * std::sin(rise) * (c.color2OnTop ? 1.0f : -1.0f);
      return glm::mix(kRed, kBlue, d) * c.intensity;
    };
    for (int row : {0, Size().y / 2, Size().y - 1}) {
      EXPECT_TRUE(Near(Pixel(Size().x / 2, row), expected(row), 3)) << c.name << ", row " << row;
    }
    EXPECT_EQ(Stats().drawCalls, 1) << c.name;
  }
}

// The sky is drawn after the opaque world, into the pixels it leaves, and before the transparent
// surfaces, which blend over it.
TEST_F(SkyTest, FillsWhatTheOpaqueWorldLeavesAndShowsThroughTransparentSurfaces) {
  MaterialPtr sky = Material::Create(ShaderFamily::Sky, "sky");
  sky->SetColor("_Color1", kGreen);
  sky->SetColor("_Color2", kGreen);
  MaterialPtr wall = Material::Create(ShaderFamily::Unlit, "wall");
  wall->SetColor("_Color", kRed);
  MaterialPtr glass = Material::Create(ShaderFamily::Unlit, "glass");
  glass->SetColor("_Color", vec4(0, 0, 1, 0.5f));
  glass->transparent = true;
  Start([&](engine::Scene& s) {
    AddCamera(s, vec3(0, 0, -10), sky);
    AddBox(s, wall, vec3(0, 1.5f, 0), vec3(2, 2, 1));
    AddBox(s, glass, vec3(0, -1.5f, 0), vec3(2, 2, 0.1f));
  });
  Frame();
  EXPECT_TRUE(Near(PixelAt(vec3(0, 1.5f, -0.5f)), kRed, 1)) << "the sky went over the opaque world";
  EXPECT_TRUE(Near(PixelAt(vec3(0, -1.5f, -0.05f)), vec4(0, 0.5f, 0.5f, 1), 3))
      << "the transparent surface does not blend over the sky";
  EXPECT_TRUE(Near(PixelAt(vec3(3, 0, 0)), kGreen, 1)) << "the sky does not fill what is left";
  EXPECT_EQ(Stats().drawCalls, 3);
}

using BatchGlTest = GlScene;

TEST_F(BatchGlTest, HundredInstancesOfOneMeshAndMaterialAreOneDrawCall) {
  MaterialPtr material = Gradient(kGreen, kGreen);
  Start([&](engine::Scene& s) {
    AddCamera(s, vec3(0, 5, -30));
    for (int i = 0; i < 100; ++i) {
      AddBox(s, material, vec3(static_cast<float>(i % 10) * 2 - 9, static_cast<float>(i / 10), 0),
             vec3(0.5f));
    }
  });
  Frame();
  EXPECT_EQ(Stats().drawCalls, 1);
  EXPECT_EQ(Stats().instances, 100);
  EXPECT_EQ(Stats().triangles, 100 * 12);
  // Every instance is drawn where its object is (first, last, and one in the middle).
  for (vec3 at : {vec3(-9, 0, -0.25f), vec3(9, 9, -0.25f), vec3(1, 5, -0.25f)}) {
    Rgb p = PixelAt(at);
    EXPECT_GT(p.g, 100) << at.x << "," << at.y;
    EXPECT_LT(p.r, 10) << at.x << "," << at.y;
  }
  EXPECT_LT(PixelAt(vec3(0, 0.5f, -0.25f)).g, 10) << "between the boxes shows the clear colour";
}

// Transparent surfaces are drawn after the opaque world, whatever their distance or creation order.
TEST_F(BatchGlTest, TransparentBlendsOverOpaqueDrawnBehindIt) {
  MaterialPtr glass = Material::Create(ShaderFamily::Unlit, "glass");
  glass->SetColor("_Color", vec4(0, 0, 1, 0.5f));
  glass->transparent = true;
  MaterialPtr wall = Material::Create(ShaderFamily::Unlit, "wall");
  wall->SetColor("_Color", kRed);
  Start([&](engine::Scene& s) {
    AddCamera(s, vec3(0, 0, -10));
    AddBox(s, glass, vec3(0, 0, -2), vec3(2, 2, 0.1f));
    AddBox(s, wall, vec3(0, 0, 2), vec3(20, 20, 1));
  });
  Frame();
  EXPECT_TRUE(Near(PixelAt(vec3(0, 0, -2.05f)), vec4(0.5f, 0, 0.5f, 1), 3));
  EXPECT_TRUE(Near(PixelAt(vec3(3, 3, 1.5f)), kRed, 1));
}

// A surface is seen from the side its normals point to and hidden from behind, unless double-sided.
TEST_F(BatchGlTest, SurfacesFacingAwayAreCulledUnlessDoubleSided) {
  struct Case {
    const char* name;
    float normalZ;  // the camera looks along +z: -1 faces it
    bool doubleSided;
    bool seen;
  };
  const Case cases[] = {{"facing the camera", -1, false, true},
                        {"facing away", 1, false, false},
                        {"facing away, double-sided", 1, true, true}};
  for (const Case& c : cases) {
    engine::MeshData quad;
    for (vec3 corner : {vec3(-1, -1, 0), vec3(1, -1, 0), vec3(1, 1, 0), vec3(-1, 1, 0)}) {
      quad.AddVertex(corner, vec3(0, 0, c.normalZ));
    }
    quad.AddTriangle(0, 1, 2);
    quad.AddTriangle(0, 2, 3);
    quad.OrientByNormals();
    engine::MeshPtr mesh = engine::MakeMesh("quad", quad);
    MaterialPtr material = Material::Create(ShaderFamily::Unlit, "quad");
    material->SetColor("_Color", kGreen);
    material->doubleSided = c.doubleSided;
    Start([&](engine::Scene& s) {
      AddCamera(s, vec3(0, 0, -5));
      s.Create("Quad").Add<engine::MeshRenderer>(mesh, material);
    });
    Frame();
    EXPECT_EQ(PixelAt(vec3(0)).g > 200, c.seen) << c.name;
  }
}

// What the canvas pass will do: quads in pixels over the world, one textured, one clipped.
TEST_F(BatchGlTest, APixelPassDrawsQuadsOverTheWorldWithTexturesAndClipping) {
  struct Overlay : engine::RenderPass {
    engine::MeshPtr quad = engine::MakeMesh("quad", engine::shapes::Quad());
    MaterialPtr picture = Material::Create(ShaderFamily::Unlit, "picture");
    MaterialPtr bar = Material::Create(ShaderFamily::Unlit, "bar");
    Overlay() {
      // Two rows: green on top, blue below.
      picture->SetTexture(
          std::make_shared<engine::Texture>(1, 2, std::vector<std::uint8_t>{0, 255, 0, 255, 0, 0, 255, 255}));
      bar->SetColor("_Color", vec4(1, 1, 1, 1));
    }
    void Draw(engine::RenderContext& c) override {
      c.SetPixelView();
      glm::vec2 size = c.ViewportSize();
      // The picture fills the left half, the bar the right half but is clipped to its top quarter.
      // (Pixel views count from the bottom left.)
      c.Draw(*quad, *picture,
             glm::scale(glm::translate(glm::mat4(1), vec3(size.x / 4, size.y / 2, 0)),
                        vec3(size.x / 2, size.y, 1)));
      c.SetClip(glm::ivec4(0, static_cast<int>(size.y * 3 / 4), static_cast<int>(size.x),
                           static_cast<int>(size.y / 4)));
      c.Draw(*quad, *bar,
             glm::scale(glm::translate(glm::mat4(1), vec3(size.x * 3 / 4, size.y / 2, 0)),
                        vec3(size.x / 2, size.y, 1)));
      c.ClearClip();
    }
  } overlay;
  Render().AddPass(overlay, engine::RenderSystem::kOverlayPass);
  Start([&](engine::Scene& s) { AddCamera(s, vec3(0)).clearColor = kRed; });
  Frame();
  Render().RemovePass(overlay);
  EXPECT_EQ(Stats().drawCalls, 2);
  const int w = Size().x, h = Size().y;
  EXPECT_TRUE(Near(Pixel(w / 4, h / 8), kGreen, 2)) << "the texture's first row is its top";
  EXPECT_TRUE(Near(Pixel(w / 4, h * 7 / 8), kBlue, 2));
  EXPECT_TRUE(Near(Pixel(w * 3 / 4, h / 8), vec4(1), 1)) << "inside the clip";
  EXPECT_TRUE(Near(Pixel(w * 3 / 4, h / 2), kRed, 1)) << "outside the clip the world shows";
}

// A pass before the world covers the left half (as a full-screen advert's card does): the world's
// box and the canvas's quad drawn after it (through the canvas's own depth clear) stay out of it,
// and once uncovered a later pass draws there again.
TEST_F(BatchGlTest, ACoveredRectangleKeepsOutWhatIsDrawnBeforeItIsUncovered) {
  static const engine::MeshPtr quad = engine::MakeMesh("quad", engine::shapes::Quad());
  // A quad over the pixels from x0 to x1 (fractions of the width), the full height, in `material`.
  struct Strip : engine::RenderPass {
    MaterialPtr material = Material::Create(ShaderFamily::Unlit, "strip");
    float x0, x1;
    bool cover, uncover;
    Strip(const vec4& colour, float from, float to, bool covers, bool uncovers)
        : x0(from), x1(to), cover(covers), uncover(uncovers) {
      material->SetColor("_Color", colour);
    }
    void Draw(engine::RenderContext& c) override {
      const glm::vec2 size = c.ViewportSize();
      if (cover) {
        c.Cover(glm::ivec4(0, 0, static_cast<int>(size.x / 2), static_cast<int>(size.y)));
        return;
      }
      if (uncover) c.Uncover();
      c.ClearDepth();
      c.SetPixelView();
      c.Draw(*quad, *material,
             glm::scale(glm::translate(glm::mat4(1), vec3(size.x * (x0 + x1) / 2, size.y / 2, 0)),
                        vec3(size.x * (x1 - x0), size.y, 1)));
    }
  };
  Strip cover(kBlack, 0, 0, true, false);
  Strip canvas(kBlue, 0.0f, 0.75f, false, false);
  Strip overlay(vec4(1), 0.0f, 0.1f, false, true);
  Render().AddPass(cover, engine::RenderSystem::kWorldPass - 1);
  Render().AddPass(canvas, engine::RenderSystem::kCanvasPass);
  Render().AddPass(overlay, engine::RenderSystem::kOverlayPass);
  MaterialPtr green = Material::Create(ShaderFamily::Unlit, "green");
  green->SetColor("_Color", kGreen);
  Start([&](engine::Scene& s) {
    AddCamera(s, vec3(0, 0, -10)).clearColor = kRed;
    AddBox(s, green, vec3(0), vec3(100, 100, 1));
  });
  Frame();
  Render().RemovePass(overlay);
  Render().RemovePass(canvas);
  Render().RemovePass(cover);
  const int w = Size().x, h = Size().y;
  EXPECT_TRUE(Near(Pixel(w * 3 / 10, h / 2), kRed, 2)) << "covered: the clear colour alone";
  EXPECT_TRUE(Near(Pixel(w * 6 / 10, h / 2), kBlue, 2)) << "uncovered: the canvas's quad";
  EXPECT_TRUE(Near(Pixel(w * 9 / 10, h / 2), kGreen, 2)) << "uncovered: the world's box";
  EXPECT_TRUE(Near(Pixel(w / 20, h / 2), vec4(1), 2)) << "drawn after Uncover";
}

using ScreenshotTest = GlScene;

TEST_F(ScreenshotTest, WritesThePngOfTheLastFrame) {
  Start([&](engine::Scene& s) { AddCamera(s, vec3(0)).clearColor = kGreen; });
  Frame();
  std::filesystem::path path = std::filesystem::temp_directory_path() / "spinward-render-test.png";
  std::filesystem::remove(path);
  ASSERT_TRUE(Render().Screenshot(path.string()));
  std::ifstream file(path, std::ios::binary);
  char signature[8] = {};
  file.read(signature, 8);
  EXPECT_EQ(std::string(signature + 1, 3), "PNG");
  EXPECT_GT(std::filesystem::file_size(path), 60u);
  std::filesystem::remove(path);

  EXPECT_FALSE(Render().Screenshot("/nonexistent-dir/shot.png"));
  EXPECT_TRUE(log_.Contains("could not write /nonexistent-dir/shot.png", engine::LogLevel::Error));
}

}  // namespace
