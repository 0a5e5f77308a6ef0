// The canvas drawn offscreen over real GL (SDL_VIDEODRIVER=offscreen): fills, Chinese text,
// clipping to a scroll list's view, sprites made by code and loaded from PNG.

#include <filesystem>
#include <functional>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Outline.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Sprite.h"
#include "tests/engine/render/GlFixture.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using engine::vec2;
using engine::vec4;

// 216x384 pixels: the reference resolution at a fifth, so the canvas scale is 0.2.
class UiPixels : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!window_) render_test::OpenOffscreenGl(216, 384, window_, render_, error_);
  }
  void SetUp() override {
    ASSERT_TRUE(window_ && render_) << "offscreen GL is not available: " << error_;
    render_->SetViewportSize(window_->DrawableSize());
    ui_ = std::make_unique<engine::UiSystem>(render_);
    runtime_.AddSystem(*ui_, engine::UiSystem::kSystemOrder);
    runtime_.AddSystem(*render_, engine::RenderSystem::kSystemOrder);
  }
  void TearDown() override {
    if (!render_) return;
    runtime_.RemoveSystem(*render_);
    runtime_.RemoveSystem(*ui_);
    ui_.reset();
  }

  void Build(const std::function<void(engine::SceneObject& canvas)>& build) {
    runtime_.StartScene([&](engine::Scene& scene) {
      auto& canvas = scene.Create("Canvas");
      canvas.Add<engine::Canvas>();
      build(canvas);
    });
  }
  void Frame() {
    runtime_.Step(1.0f / 60);
    ASSERT_TRUE(render_->ReadPixels(size_, pixels_));
  }
  const std::uint8_t* Pixel(float fx, float fy) const {  // fractions of the screen, y down
    int x = std::clamp(static_cast<int>(fx * static_cast<float>(size_.x)), 0, size_.x - 1);
    int y = std::clamp(static_cast<int>(fy * static_cast<float>(size_.y)), 0, size_.y - 1);
    return &pixels_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(size_.x) +
                     static_cast<std::size_t>(x)) *
                    4];
  }
  bool Red(float fx, float fy) const { return Pixel(fx, fy)[0] > 200 && Pixel(fx, fy)[1] < 50; }
  // Bright pixels inside (or outside) a pixel rectangle.
  int Ink(const engine::Rect& rect, bool inside) const {
    int count = 0;
    for (int y = 0; y < size_.y; ++y) {
      for (int x = 0; x < size_.x; ++x) {
        bool in = rect.Contains(vec2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f));
        const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(size_.x) +
                                          static_cast<std::size_t>(x)) *
                                         4];
        if (in == inside && p[0] > 128) ++count;
      }
    }
    return count;
  }

  engine::LogCapture log_;
  engine::Runtime runtime_;
  std::unique_ptr<engine::UiSystem> ui_;
  glm::ivec2 size_{0};
  std::vector<std::uint8_t> pixels_;

  static inline engine::Window* window_ = nullptr;
  static inline engine::RenderSystem* render_ = nullptr;
  static inline std::string error_;
};

engine::Image& FullScreenImage(engine::SceneObject& parent, const vec4& color) {
  auto& object = parent.AddChild("Image");
  object.Add<engine::UiRect>().Fill();
  auto& image = object.Add<engine::Image>();
  image.color = color;
  return image;
}

TEST_F(UiPixels, FillAmountsCoverTheirShareOfTheImage) {
  engine::Image* image = nullptr;
  Build([&](engine::SceneObject& canvas) { image = &FullScreenImage(canvas, vec4(1, 0, 0, 1)); });
  image->fillMethod = engine::FillMethod::Horizontal;
  image->fillAmount = 0.5f;
  ASSERT_NO_FATAL_FAILURE(Frame());
  EXPECT_TRUE(Red(0.05f, 0.5f));
  EXPECT_TRUE(Red(0.45f, 0.5f));
  EXPECT_FALSE(Red(0.55f, 0.5f));
  EXPECT_FALSE(Red(0.95f, 0.5f));

  // A radial quarter from the top, clockwise: the top-right quadrant.
  image->fillMethod = engine::FillMethod::Radial360;
  image->fillOrigin = engine::FillOrigin::Top;
  image->fillAmount = 0.25f;
  ASSERT_NO_FATAL_FAILURE(Frame());
  EXPECT_TRUE(Red(0.75f, 0.25f));
  EXPECT_FALSE(Red(0.25f, 0.25f));
  EXPECT_FALSE(Red(0.75f, 0.75f));
  EXPECT_FALSE(Red(0.25f, 0.75f));
}

TEST_F(UiPixels, AChineseLabelPutsInkInsideItsRectangle) {
  Build([&](engine::SceneObject& canvas) {
    auto& object = canvas.AddChild("Coins");
    object.Add<engine::UiRect>().SetPlacement(vec2(0), vec2(600, 300));
    object.Add<engine::Label>("金币", 150.0f);
  });
  ASSERT_NO_FATAL_FAILURE(Frame());
  engine::Rect rect{vec2(108 - 60, 192 - 30), vec2(120, 60)};  // 600x300 units at 0.2, centred
  EXPECT_GT(Ink(rect, true), 150) << "two 30-pixel characters";
  EXPECT_EQ(Ink(rect, false), 0);
  EXPECT_FALSE(log_.Contains("no font has"));
}

// A label scales with the screen it is on (a panel that pops in, one held back at nothing): its
// text is drawn scaled, inside the scaled rectangle, from the one drawing of the text it made.
TEST_F(UiPixels, ALabelsTextScalesWithItsScreen) {
  engine::SceneObject* card = nullptr;
  engine::Label* label = nullptr;
  Build([&](engine::SceneObject& canvas) {
    card = &canvas.AddChild("Card");
    card->Add<engine::UiRect>().Fill();  // scaled about the screen's centre
    auto& object = card->AddChild("Coins");
    object.Add<engine::UiRect>().SetPlacement(vec2(0), vec2(600, 300));
    label = &object.Add<engine::Label>("金币", 150.0f);
  });
  const auto centred = [](float scale) {  // 600x300 units at 0.2, centred, scaled
    const vec2 size = vec2(120, 60) * scale;
    return engine::Rect{vec2(108, 192) - size * 0.5f, size};
  };
  ASSERT_NO_FATAL_FAILURE(Frame());
  const int full = Ink(centred(1.0f), true);
  ASSERT_GT(full, 150);
  for (float scale : {0.5f, 0.0f, 1.0f}) {
    SCOPED_TRACE("scale " + std::to_string(scale));
    card->transform.SetLocalScale(engine::vec3(scale, scale, 1.0f));
    ASSERT_NO_FATAL_FAILURE(Frame());
    EXPECT_EQ(Ink(centred(scale), false), 0) << "no ink outside the scaled rectangle";
    const float share = static_cast<float>(Ink(centred(scale), true)) / static_cast<float>(full);
    EXPECT_GE(share, scale * scale * 0.5f);
    EXPECT_LE(share, scale * scale * 1.5f);
  }
  EXPECT_EQ(label->Renders(), 1) << "the text is drawn once whatever its scale";
}

TEST_F(UiPixels, AScrollListDrawsItsContentOnlyInsideTheView) {
  Build([&](engine::SceneObject& canvas) {
    auto& view = canvas.AddChild("View");
    auto& rect = view.Add<engine::UiRect>();
    rect.SetAnchors(vec2(0, 0.5f), vec2(1, 1)).SetPlacement(vec2(0), vec2(0));  // the top half
    view.Add<engine::ScrollList>();
    FullScreenImage(view, vec4(1, 0, 0, 1)).Owner().Get<engine::UiRect>()->sizeDelta = vec2(0, 1920);
  });
  ASSERT_NO_FATAL_FAILURE(Frame());
  EXPECT_TRUE(Red(0.5f, 0.05f));
  EXPECT_TRUE(Red(0.5f, 0.45f));
  EXPECT_FALSE(Red(0.5f, 0.55f));
  EXPECT_FALSE(Red(0.5f, 0.95f));
}

TEST_F(UiPixels, SpritesAreSharedAndPngFilesLoad) {
  EXPECT_EQ(engine::sprites::Coin(64), engine::sprites::Coin(64));
  const auto& coin = engine::sprites::Coin(64)->GetTexture()->Pixels();
  EXPECT_EQ(coin[(32 * 64 + 32) * 4 + 3], 255) << "the centre is solid";
  EXPECT_EQ(coin[3], 0) << "the corner is clear";

  Build([&](engine::SceneObject& canvas) {
    FullScreenImage(canvas, vec4(1)).sprite =
        engine::sprites::VerticalGradient(vec4(1, 0, 0, 1), vec4(0, 0, 1, 1));
  });
  ASSERT_NO_FATAL_FAILURE(Frame());
  EXPECT_TRUE(Red(0.5f, 0.02f));
  EXPECT_GT(Pixel(0.5f, 0.98f)[2], 200) << "blue at the bottom";
  std::string path = (std::filesystem::temp_directory_path() / "spinward_ui_sprite.png").string();
  ASSERT_TRUE(render_->Screenshot(path));
  engine::SpritePtr loaded = engine::sprites::Load(path);
  ASSERT_EQ(loaded->Size(), vec2(size_));
  EXPECT_GT(loaded->GetTexture()->Pixels()[0], 200) << "the top row is red";
  std::filesystem::remove(path);

  EXPECT_EQ(engine::sprites::Load("/nonexistent/coin.png"), engine::sprites::Missing());
  EXPECT_TRUE(log_.Contains("/nonexistent/coin.png", engine::LogLevel::Error));
}

// Shapes skip the samples of pixels that lie clearly inside or outside; every pixel must still come
// out as sixteen samples a pixel give it. Alpha is the share of samples inside.
TEST(SpriteShapes, EdgesAndInsidesMatchSixteenSamplesAPixel) {
  struct Case {
    const char* what;
    int width, height;
    engine::SpritePtr sprite;
    std::function<bool(vec2)> inside;
  };
  auto roundedBox = [](float w, float h, float r) {
    return [=](vec2 p) { return glm::length(p - glm::clamp(p, vec2(r), vec2(w, h) - r)) <= r; };
  };
  const Case cases[] = {
      {"a wide panel", 300, 90, engine::sprites::RoundedRect(300, 90, 24.0f, vec4(1, 1, 1, 0.8f)),
       roundedBox(300, 90, 24)},
      {"a pill (radius past half the height)", 120, 40, engine::sprites::RoundedRect(120, 40, 60.0f, vec4(1)),
       roundedBox(120, 40, 20)},
      {"a square corner", 33, 17, engine::sprites::RoundedRect(33, 17, 0.0f, vec4(1)), roundedBox(33, 17, 0)},
      {"a circle", 77, 77, engine::sprites::Circle(77, vec4(1)),
       [](vec2 p) { return glm::length(p - vec2(38.5f)) <= 38.5f; }},
      {"a ring", 64, 64, engine::sprites::Ring(64, 5.5f, vec4(1)), [](vec2 p) {
         const float d = glm::length(p - vec2(32.0f));
         return d <= 32.0f && d >= 32.0f - 5.5f;
       }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::uint8_t>& pixels = c.sprite->GetTexture()->Pixels();
    const float alpha = c.sprite == cases[0].sprite ? 0.8f : 1.0f;
    int wrong = 0;
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        int hits = 0;
        for (int sy = 0; sy < 4; ++sy) {
          for (int sx = 0; sx < 4; ++sx) {
            hits += c.inside(vec2(static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / 4.0f,
                                  static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / 4.0f));
          }
        }
        const long expected = hits == 0 ? 0 : std::lround(alpha * static_cast<float>(hits) / 16.0f * 255.0f);
        if (pixels[static_cast<std::size_t>(y * c.width + x) * 4 + 3] != expected) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

// The ring keeps the shape of the control it surrounds: round a pill it is a pill, its corners
// grown by its distance out; round square corners it stays square.
TEST_F(UiPixels, TheFocusRingFollowsTheCornersOfItsControl) {
  struct Case {
    const char* what;
    engine::SpritePtr sprite;
    bool squareCorner;   // white where a rectangle's corner would be
    bool roundedCorner;  // white on the rounded outline, inside the rectangle's corner
  };
  const Case cases[] = {
      {"a pill", engine::sprites::RoundedRect(80, 30, 15.0f), false, true},
      {"square corners", engine::sprites::Solid(), true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Build([&](engine::SceneObject& canvas) {
      // 800x300 units at 0.2: 160x60 pixels from (28, 162), so a pill's corners are 30 pixels round.
      auto& object = canvas.AddChild("Button");
      object.Add<engine::UiRect>().SetPlacement(vec2(0), vec2(800, 300));
      auto& image = object.Add<engine::Image>();
      image.sprite = c.sprite;
      image.color = vec4(1, 0, 0, 1);
      object.Add<engine::Button>();
    });
    ASSERT_NO_FATAL_FAILURE(Frame());
    engine::NavFrame key;
    key.move = vec2(0, 1);
    key.used = true;
    ui_->HandleNavigation(key);
    ASSERT_NO_FATAL_FAILURE(Frame());
    ASSERT_TRUE(ui_->FocusRingShown());
    // At this scale the white band lies 2 to 5 pixels out from the control's edge.
    const auto white = [&](float x, float y) {
      const std::uint8_t* p =
          Pixel((x + 0.5f) / static_cast<float>(size_.x), (y + 0.5f) / static_cast<float>(size_.y));
      return p[0] > 200 && p[1] > 200 && p[2] > 200;
    };
    EXPECT_TRUE(white(108, 158)) << "above the middle of the top edge";
    EXPECT_TRUE(white(192, 192)) << "beside the middle of the right edge";
    EXPECT_EQ(white(24, 158), c.squareCorner) << "off the top-left corner";
    // 3.5 pixels out from the pill's corner, on the diagonal from its corner's centre (58, 192).
    EXPECT_EQ(white(34, 168), c.roundedCorner) << "off the rounded corner";
  }
}

// A frame drawn round a picture (the shop's selected mark round its cell) keeps the picture's
// shape as the focus ring does, and is cut to the view of a scroll list like any graphic.
TEST_F(UiPixels, AnOutlineFollowsThePictureItFramesAndIsCutToAScrollListsView) {
  struct Case {
    const char* what;
    engine::SpritePtr sprite;
    float down;          // units the cell is moved down in a view over the top half of the screen
    bool squareCorner;   // green off the corner, where a rectangle's corner would be
    bool roundedCorner;  // green on the rounded outline, inside the rectangle's corner
    bool underTheCell;   // green under the cell's bottom edge (past the view's bottom edge, when moved)
  };
  const Case cases[] = {
      {"round a rounded cell", engine::sprites::RoundedRect(96, 96, 28.0f), 0.0f, false, true, true},
      {"round a square cell", engine::sprites::Solid(), 0.0f, true, false, true},
      {"round a cell at the view's bottom edge", engine::sprites::RoundedRect(96, 96, 28.0f), 170.0f, false,
       true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Build([&](engine::SceneObject& canvas) {
      auto& view = canvas.AddChild("View");
      view.Add<engine::UiRect>().SetAnchors(vec2(0, 0.5f), vec2(1, 1)).SetPlacement(vec2(0), vec2(0));
      view.Add<engine::ScrollList>();
      // 600x600 units at 0.2: 120x120 pixels, from (48, 36) in the view (34 lower when moved), so a
      // rounded cell's corners are 35 pixels round; the band lies 2 to 8 pixels out from its edge.
      auto& cell = view.AddChild("Cell");
      cell.Add<engine::UiRect>().SetPlacement(vec2(0, -c.down), vec2(600, 600));
      auto& image = cell.Add<engine::Image>();
      image.sprite = c.sprite;
      image.color = vec4(1, 0, 0, 1);
      auto& frame = cell.AddChild("Frame");
      frame.Add<engine::UiRect>().SetPlacement(vec2(0), vec2(680, 680));
      auto& band = frame.Add<engine::Outline>();
      band.from = 10.0f;
      band.to = 40.0f;
      band.color = vec4(0, 1, 0, 1);
    });
    ASSERT_NO_FATAL_FAILURE(Frame());
    const float top = 36.0f + c.down * 0.2f;
    const auto green = [&](float x, float y) {
      const std::uint8_t* p =
          Pixel((x + 0.5f) / static_cast<float>(size_.x), (y + 0.5f) / static_cast<float>(size_.y));
      return p[1] > 200 && p[0] < 50;
    };
    EXPECT_TRUE(green(108, top - 5)) << "above the middle of the top edge";
    EXPECT_TRUE(green(173, top + 60)) << "beside the middle of the right edge";
    EXPECT_EQ(green(44, top - 4), c.squareCorner) << "off the top-left corner";
    // 5 pixels out from the rounded corner, on the diagonal from its centre (83, top + 35).
    EXPECT_EQ(green(54, top + 6), c.roundedCorner) << "off the rounded corner";
    EXPECT_EQ(green(108, top + 125), c.underTheCell) << "under the bottom edge";
  }
}

}  // namespace
