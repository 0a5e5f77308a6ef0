// Level themes written into the shared materials by property name.

#include <set>

#include "engine/ui/Image.h"
#include "game/track/LevelTheme.h"
#include "tests/game/harness/TrackWorld.h"

namespace {

using spinward::LevelTheme;
using Family = engine::ShaderFamily;

// Loads themes built from known shades into a set of shared materials and reads the materials back
// by property name. One shade is spread over a whole theme so that no two colour slots are equal,
// and a colour written to the wrong material or property shows up. The materials belong to the
// fixture and outlive the scene each theme is loaded in, so values planted before Make, or left by
// an earlier Make, are still there unless the new theme overwrites them.
engine::vec4 Grey(float v) {
  return engine::vec4(v, v, v, 1.0f);
}

LevelTheme::MaterialParam Param(float shade, float floats) {
  return {Grey(shade), Grey(shade + 0.01f), Grey(shade + 0.02f), Grey(shade + 0.03f), floats, floats, floats,
          floats};
}

// With shade 0.1 the background gets 0.1 and 0.6, the player starts at 0.2, the obstacle at 0.3,
// the prop at 0.4, finishMain at 0.5 and finishLight at 0.55. Param adds up to 0.03 to its start,
// so the ranges do not meet.
LevelTheme::MaterialGroup Group(float shade, float floats) {
  LevelTheme::MaterialGroup g;
  g.background = {Grey(shade), Grey(shade + 0.5f), floats, floats, floats, floats};
  g.player = Param(shade + 0.1f, floats);
  g.obstacle = Param(shade + 0.2f, floats);
  g.prop = Param(shade + 0.3f, floats);
  g.finishMain = Param(shade + 0.4f, floats);
  g.finishLight = Param(shade + 0.45f, floats);
  return g;
}

struct Theme : ::testing::Test {
  engine::LogCapture log;
  engine::Runtime runtime;
  engine::MaterialPtr sky = engine::Material::Create(Family::Sky, "sky");
  engine::MaterialPtr player = engine::Material::Create(Family::Gradient, "player");
  engine::MaterialPtr obstacle = engine::Material::Create(Family::Gradient, "obstacle");
  engine::MaterialPtr prop = engine::Material::Create(Family::Gradient, "prop");
  engine::MaterialPtr finishMain = engine::Material::Create(Family::Gradient, "finishMain");
  engine::MaterialPtr finishLight = engine::Material::Create(Family::Gradient, "finishLight");
  engine::MaterialPtr dust = engine::Material::Create(Family::Gradient, "dust");
  engine::Image* fill = nullptr;

  LevelTheme* Make(std::vector<LevelTheme::MaterialGroup> groups, int selected = 0) {
    LevelTheme* theme = nullptr;
    // The fields are filled inside the callback, while the scene is being set up, so the theme
    // finds them when it starts. By the time StartScene returns the materials are written, and
    // most tests need no further step.
    runtime.StartScene([&](engine::Scene& scene) {
      fill = &scene.Create("Fill").Add<engine::Image>();
      theme = &scene.Create("Theme").Add<LevelTheme>();
      theme->fill = fill;
      theme->mat_background = sky;
      theme->mat_player = player;
      theme->mat_obstacle = obstacle;
      theme->mat_prop = prop;
      theme->mat_finishMain = finishMain;
      theme->mat_finishLight = finishLight;
      theme->mat_dust = dust;
      theme->selectedIdx = selected;
      theme->materialGroups = std::move(groups);
    });
    return theme;
  }
};

TEST_F(Theme, ColoursAreAlwaysWrittenAndOnlyNonZeroFloats) {
  for (const engine::MaterialPtr& mat : {player, obstacle, prop, finishMain, finishLight}) {
    // 7 is neither the 0 of the first theme nor the 3 of the second, so a later reading tells
    // which write, if any, came last.
    mat->SetFloat("_yPosLow", 7.0f);
    mat->SetFloat("_EmissiveStrengh", 7.0f);
  }
  sky->SetFloat("_Exponent", 7.0f);
  dust->SetFloat("_GradientStrength", 0.25f);
  Make({Group(0.1f, 0.0f)});
  const LevelTheme::MaterialGroup g = Group(0.1f, 0.0f);
  EXPECT_EQ(prop->GetColor("_ColorLow"), g.prop.ColorLow);
  EXPECT_EQ(prop->GetColor("_ColorY"), g.prop.ColorY);
  EXPECT_EQ(finishLight->GetColor("_ColorX"), g.finishLight.ColorX);
  EXPECT_EQ(sky->GetColor("_Color2"), g.background.Color2);
  EXPECT_EQ(player->GetFloat("_yPosLow"), 7.0f) << "a 0 in the theme keeps the material's value";
  EXPECT_EQ(obstacle->GetFloat("_EmissiveStrengh"), 7.0f);
  EXPECT_EQ(sky->GetFloat("_Exponent"), 7.0f);
  // The dust takes the sky's two colours, its floats untouched.
  EXPECT_EQ(dust->GetColor("_ColorLow"), g.background.Color1);
  EXPECT_EQ(dust->GetColor("_ColorHigh"), g.background.Color1);
  EXPECT_EQ(dust->GetColor("_ColorX"), g.background.Color2);
  EXPECT_EQ(dust->GetColor("_ColorY"), g.background.Color2);
  EXPECT_EQ(dust->GetFloat("_GradientStrength"), 0.25f);
  EXPECT_EQ(fill->color, g.prop.ColorX);

  // The same materials again, now with floats of 3: they replace the 7s, so it was the zero that
  // held the first theme back and not the property names.
  Make({Group(0.2f, 3.0f)});
  for (const char* name : {"_yPosLow", "_yPosHigh", "_GradientStrength", "_EmissiveStrengh"}) {
    EXPECT_EQ(finishMain->GetFloat(name), 3.0f) << name;
  }
  for (const char* name : {"_Intensity", "_Exponent", "_UpVectorPitch", "_UpVectorYaw"}) {
    EXPECT_EQ(sky->GetFloat(name), 3.0f) << name;
  }
}

// The three themes differ in the sky's red, 0.1, 0.2 and 0.3, so the number of different reds is
// the number of themes drawn. Fixed seeds make the outcome the same on every run.
TEST_F(Theme, EachLoadDrawsOneThemeOfTheList) {
  std::set<float> seen;
  for (std::uint64_t seed = 1; seed <= 20; ++seed) {
    engine::Random::Seed(seed);
    Make({Group(0.1f, 1), Group(0.2f, 1), Group(0.3f, 1)});
    seen.insert(sky->GetColor("_Color1").r);
  }
  EXPECT_EQ(seen.size(), 3u);
}

TEST_F(Theme, AnEmptyListLeavesTheMaterialsAlone) {
  prop->SetColor("_ColorX", Grey(0.9f));
  Make({});
  // A step as well as the start, since neither may touch the materials when there is no theme to
  // take values from.
  runtime.Step(0.02f);
  EXPECT_EQ(prop->GetColor("_ColorX"), Grey(0.9f));
}

TEST_F(Theme, PreviewShowsTheSelectedThemeClampedToTheList) {
  LevelTheme::previewMode = true;
  // An index of -3 is clamped to 0 and 9 to 2, the last of three, giving reds of 0.1 and 0.3; 1 is
  // in range and gives 0.2.
  for (auto [selected, shade] : {std::pair{-3, 0.1f}, {1, 0.2f}, {9, 0.3f}}) {
    Make({Group(0.1f, 1), Group(0.2f, 1), Group(0.3f, 1)}, selected);
    runtime.Step(0.02f);
    EXPECT_FLOAT_EQ(sky->GetColor("_Color1").r, shade) << selected;
  }
  // previewMode is static and would otherwise carry over into later tests, which expect a random
  // draw. EXPECT does not leave the test on a failure, so this line is still reached.
  LevelTheme::previewMode = false;
}

TEST(ThemeFile, TheShippedThemesLoadAndABrokenFileNamesItsField) {
  engine::LogCapture log;
  harness::TempAssets assets;
  engine::Assets::SetRoot(SPINWARD_ASSETS_DIR);
  EXPECT_GE(spinward::LoadThemes("Themes/themes").size(), 3u);
  EXPECT_FALSE(log.Contains("", engine::LogLevel::Warning));
  engine::Assets::SetRoot(assets.Root());
  assets.Write("Themes/bad.json",
               R"({"themes": [{"background": {"Color1": [1, 1], "Color2": [0, 0, 0, 1]}}]})");
  EXPECT_TRUE(spinward::LoadThemes("Themes/bad").empty());
  // One load reports both faults, the colour with two numbers instead of four and the absent
  // player section, so reading goes on after the first error although the result is empty.
  EXPECT_TRUE(log.Contains("Themes/bad.json: field 'themes[0].background.Color1'", engine::LogLevel::Error));
  EXPECT_TRUE(log.Contains("themes[0].player", engine::LogLevel::Error));
}

}  // namespace
