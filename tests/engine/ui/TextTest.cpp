// Text through the fonts fontconfig finds: Chinese coverage, wrapping, the fallback when fonts are
// missing, and labels drawing their text only when it changes.

#include <algorithm>

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>
#include <sstream>

#include "engine/render/RenderSystem.h"
#include "engine/system/Application.h"
#include "engine/ui/Label.h"
#include "engine/ui/SystemFonts.h"
#include "engine/ui/TextRaster.h"
#include "tests/engine/ui/UiFixture.h"
#include "tests/support/TempDir.h"

namespace {

using engine::TextAlign;
using engine::TextImage;
namespace text = engine::text;

int Ink(const TextImage& image) {
  int count = 0;
  for (std::size_t i = 3; i < image.rgba.size(); i += 4) count += image.rgba[i] > 128 ? 1 : 0;
  return count;
}

// A runtime whose interface draws into a renderer without pixels.
struct DrawnUi {
  engine::Runtime runtime;
  std::unique_ptr<engine::RenderSystem> render = engine::RenderSystem::CreateNull();
  engine::UiSystem ui{render.get()};
  DrawnUi() {
    runtime.AddSystem(ui, engine::UiSystem::kSystemOrder);
    runtime.AddSystem(*render, engine::RenderSystem::kSystemOrder);
  }
  ~DrawnUi() {
    runtime.RemoveSystem(*render);
    runtime.RemoveSystem(ui);
  }
};

// Restores the real font lookup whatever a test pointed it at.
class TextTest : public ::testing::Test {
 protected:
  ~TextTest() override { text::SetFontLookup(nullptr); }
  engine::LogCapture log_;
};

TEST_F(TextTest, ChineseAndLatinFindAFaceEach) {
  TextImage image = text::Render("Coins 金币", 32, 0, TextAlign::Left);
  EXPECT_TRUE(image.missing.empty()) << "fonts-wqy-microhei and fonts-dejavu-core should cover this";
  EXPECT_GT(Ink(image), 100);
  EXPECT_GE(text::Faces().size(), 2u) << "a Latin face and a Chinese one";
}

TEST_F(TextTest, LinesWrapAtSpacesAndBetweenChineseCharacters) {
  const int oneLine = text::Render("A", 32, 0, TextAlign::Left).height;
  struct Case {
    const char* text;
    int wrapWidth;
    int lines;
  };
  for (Case c : {Case{"one two three four", 0, 1}, Case{"one two three four", 120, 4},
                 Case{"line\nfeed", 0, 2}, Case{"金币金币金币", 100, 2}, Case{"金币金币金币", 0, 1}}) {
    TextImage image = text::Render(c.text, 32, c.wrapWidth, TextAlign::Left);
    EXPECT_EQ(image.height, oneLine * c.lines) << c.text << " wrapped at " << c.wrapWidth;
    if (c.wrapWidth > 0) {
      EXPECT_LE(image.width, c.wrapWidth) << c.text;
    }
  }
}

// The Chinese face is opened once and set to the size of each text, the first face keeps a font per
// size; either way a text drawn after other sizes must come out as it does from a face opened at its
// own size.
TEST_F(TextTest, TextDrawnBetweenOtherSizesIsTheSameAsFromAFreshFace) {
  struct Case {
    const char* text;
    int size;
    int wrap;
  };
  const Case cases[] = {{"Coins 金币", 32, 0},
                        {"设置 SETTINGS", 48, 0},
                        {"Tap to start", 20, 0},
                        {"金币金币金币 wrapped line", 40, 150}};
  std::vector<TextImage> fresh;
  for (const Case& c : cases) {
    text::SetFontPatterns({"DejaVu Sans", ":lang=zh-cn"});  // forgets the open faces
    fresh.push_back(text::Render(c.text, c.size, c.wrap, TextAlign::Center));
  }
  text::SetFontPatterns({"DejaVu Sans", ":lang=zh-cn"});
  for (int round = 0; round < 2; ++round) {
    for (std::size_t i = 0; i < std::size(cases); ++i) {
      TextImage again = text::Render(cases[i].text, cases[i].size, cases[i].wrap, TextAlign::Center);
      EXPECT_EQ(again.width, fresh[i].width) << cases[i].text << " round " << round;
      EXPECT_EQ(again.height, fresh[i].height) << cases[i].text << " round " << round;
      EXPECT_TRUE(again.rgba == fresh[i].rgba) << cases[i].text << " round " << round;
    }
  }
}

// The faces fontconfig found are kept in the cache folder and used again, without fontconfig,
// while their files exist and the fonts are as they were; anything else asks fontconfig again.
TEST(SystemFonts, FacesFoundAreKeptInTheCacheWhileTheFilesAndTheFontsStayAsTheyWere) {
  TempDir dir;
  struct Restore {
    ~Restore() {
      engine::Application::SetCacheDirectory({});
      engine::ForgetSystemFontCache();
      engine::ReleaseSystemFonts();  // the lookups here started fontconfig; the text system did not
    }
  } restore;
  engine::Application::SetCacheDirectory(dir.Path());
  engine::ForgetSystemFontCache();
  const std::optional<engine::FontFace> real = engine::SystemFontLookup("DejaVu Sans");
  ASSERT_TRUE(real);
  const std::filesystem::path file = dir / "fonts";
  std::string header, stamp;
  {
    std::ifstream in(file);
    std::getline(in, header);
    std::getline(in, stamp);
  }
  ASSERT_FALSE(stamp.empty()) << "the lookup keeps what it found in " << file;

  // A copy of the face under another name stands in for it in the kept file: when the lookup
  // answers with the copy, it read the file instead of asking fontconfig.
  const std::filesystem::path standIn = dir / "stand-in.ttf";
  struct Case {
    const char* what;
    std::string kept;  // the file's text
    bool copyExists;
    bool usesKept;
  };
  const std::string entry = "DejaVu Sans\t0\t" + standIn.string() + "\n";
  const Case cases[] = {
      {"kept and unchanged", header + "\n" + stamp + "\n" + entry, true, true},
      {"the kept file is gone", header + "\n" + stamp + "\n" + entry, false, false},
      {"fonts or their configuration changed", header + "\n" + stamp + "|changed\n" + entry, true, false},
      {"another format", "spinward fonts 0\n" + stamp + "\n" + entry, true, false},
      {"a broken line", header + "\n" + stamp + "\nDejaVu Sans\tx\t" + standIn.string() + "\n", true, false},
      {"not text at all", std::string("\0\xff\n\n", 4), true, false},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(standIn);
    if (c.copyExists) std::filesystem::copy_file(real->path, standIn);
    dir.Write("fonts", c.kept);
    engine::ForgetSystemFontCache();
    const std::optional<engine::FontFace> found = engine::SystemFontLookup("DejaVu Sans");
    ASSERT_TRUE(found) << c.what;
    EXPECT_EQ(found->path, c.usesKept ? standIn.string() : real->path) << c.what;
    if (!c.usesKept) {
      std::ifstream in(file);
      std::stringstream written;
      written << in.rdbuf();
      EXPECT_EQ(written.str(), header + "\n" + stamp + "\nDejaVu Sans\t" + std::to_string(real->index) +
                                   "\t" + real->path + "\n")
          << c.what << ": what fontconfig found is kept again";
    }
  }
}

TEST_F(TextTest, WithoutAnyFontTextShowsAsBoxesAndTheGameGoesOn) {
  text::SetFontLookup([](const std::string&) { return std::nullopt; });
  TextImage image = text::Render("金币 7", 32, 0, TextAlign::Left);
  EXPECT_EQ(image.missing, U"金币7");
  EXPECT_GT(Ink(image), 0) << "boxes, so the player sees that something is there";
  EXPECT_TRUE(log_.Contains("no font found for ':lang=zh-cn'", engine::LogLevel::Warning));
}

TEST_F(TextTest, AFontWithoutChineseDrawsLatinAndLogsTheLabelAndText) {
  auto latin = text::Faces().front();
  text::SetFontLookup([latin](const std::string&) { return latin; });
  DrawnUi drawn;
  engine::Runtime& runtime = drawn.runtime;
  runtime.StartScene([](engine::Scene& scene) {
    auto& canvas = scene.Create("Canvas");
    canvas.Add<engine::Canvas>();
    auto& label = canvas.AddChild("Coin Label");
    label.Add<engine::UiRect>().SetPlacement(ui_test::vec2(0), ui_test::vec2(600, 200));
    label.Add<engine::Label>("Coins 金币");
  });
  runtime.Step(1.0f / 60);
  runtime.Step(1.0f / 60);
  EXPECT_TRUE(log_.Contains("Label 'Coin Label': no font has U+91D1 U+5E01 of \"Coins 金币\"",
                            engine::LogLevel::Warning));
  EXPECT_EQ(log_.Count("no font has"), 1) << "logged once per text, not every frame";
}

TEST_F(TextTest, ALabelDrawsItsTextOnlyWhenSomethingItDependsOnChanges) {
  DrawnUi drawn;
  engine::Runtime& runtime = drawn.runtime;
  engine::Label* label = nullptr;
  runtime.StartScene([&](engine::Scene& scene) {
    auto& canvas = scene.Create("Canvas");
    canvas.Add<engine::Canvas>();
    auto& object = canvas.AddChild("Score");
    object.Add<engine::UiRect>().SetPlacement(ui_test::vec2(0), ui_test::vec2(600, 200));
    label = &object.Add<engine::Label>("12");
  });
  runtime.Run(3);
  EXPECT_EQ(label->Renders(), 1);
  const float twoDigits = label->TextSize().x;
  label->text = "13";
  runtime.Run(3);
  EXPECT_EQ(label->Renders(), 2);
  label->text = "1300";  // the texture takes the new picture (its buffer traded with the label's)
  runtime.Run(1);
  EXPECT_GT(label->TextSize().x, twoDigits * 1.5f);
  label->text = "13";
  runtime.Run(1);
  EXPECT_EQ(label->TextSize().x, twoDigits);
  EXPECT_EQ(label->Renders(), 4);
  label->text = "13";  // the same text written again, as the score setter does every frame
  label->color = engine::vec4(1, 0, 0, 1);  // colour is a tint, not a new drawing
  runtime.Run(3);
  EXPECT_EQ(label->Renders(), 4);
  drawn.render->SetViewportSize({1080, 1920});  // a new canvas scale: new pixel size
  runtime.Run(2);
  EXPECT_EQ(label->Renders(), 5);
}

// A scene built in the background and held at its activation gate has its labels drawn while it
// waits, a few a frame, shown ones and hidden ones, each at the size and wrap width its layout
// gives it (under a scaled parent too): once switched to, its frames draw no text, nor does a
// hidden panel when it opens.
TEST_F(TextTest, AWaitingSceneHasItsLabelsDrawnAheadSoItsFirstFramesDrawNone) {
  DrawnUi drawn;
  engine::Runtime& runtime = drawn.runtime;
  std::vector<engine::Label*> labels;
  engine::SceneObject* hidden = nullptr;
  runtime.StartScene([](engine::Scene& scene) { scene.Create("Bar"); }, "Loading");
  runtime.RegisterScene(1, "Play", [&](engine::Scene& scene) {
    auto& canvas = scene.Create("Canvas");
    canvas.Add<engine::Canvas>();
    auto& card = canvas.AddChild("Card");
    card.Add<engine::UiRect>().SetPlacement(ui_test::vec2(0, 200), ui_test::vec2(700, 900));
    card.transform.SetLocalScale(engine::vec3(0.8f));
    auto& panel = canvas.AddChild("Hidden Panel");
    panel.Add<engine::UiRect>().Fill();
    panel.SetActive(false);
    hidden = &panel;
    const char* texts[] = {"LEVEL 4", "BEST 260", "Hold to cut, release to roll", "42"};
    for (int i = 0; i < 6; ++i) {
      engine::SceneObject& parent = i % 2 ? panel : card;
      auto& object = parent.AddChild("Label " + std::to_string(i));
      object.Add<engine::UiRect>().SetPlacement(ui_test::vec2(0, 100.0f * i), ui_test::vec2(300 + 50 * i, 120));
      auto& label = object.Add<engine::Label>(texts[i % 4], 30.0f + 4.0f * i);
      labels.push_back(&label);
    }
  });
  std::shared_ptr<engine::AsyncSceneLoad> load = runtime.LoadSceneAsync("Play");
  load->SetActivationAllowed(false);
  auto rendered = [&labels] {
    int renders = 0;
    for (const engine::Label* label : labels) renders += label->Renders();
    return renders;
  };
  runtime.Step(1.0f / 60);  // built, then waits
  EXPECT_EQ(rendered(), engine::UiSystem::kTextsAheadPerFrame) << "a few a frame";
  runtime.Run(2);
  EXPECT_EQ(rendered(), 6) << "every label once, the hidden ones too";
  EXPECT_EQ(runtime.ActiveScene().Name(), "Loading");

  load->SetActivationAllowed(true);
  const std::uint64_t before = text::RenderCount();
  runtime.Run(3);
  ASSERT_EQ(runtime.ActiveScene().Name(), "Play");
  hidden->SetActive(true);
  runtime.Run(2);
  EXPECT_EQ(text::RenderCount(), before) << "the scene's frames drew no text";
  for (const engine::Label* label : labels) EXPECT_EQ(label->Renders(), 1) << label->Owner().Name();
}

}  // namespace
