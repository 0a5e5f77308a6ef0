// Every shipped theme read the way a player sees it: the cutter against the pipe, the danger marks
// against the track, the props against the sky, the finish from below, the HUD text over the sky.
// Contrast is the WCAG ratio of relative luminances, (L1 + 0.05) / (L2 + 0.05).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/assets/Assets.h"
#include "game/scenes/GameScreens.h"
#include "game/scenes/Templates.h"
#include "game/track/DangerColours.h"
#include "game/track/LevelTheme.h"

namespace {

using engine::vec3;
using engine::vec4;
using spinward::LevelTheme;

float Linear(float c) {
  return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
float Luminance(vec3 c) {
  c = glm::clamp(c, vec3(0.0f), vec3(1.0f));
  return 0.2126f * Linear(c.r) + 0.7152f * Linear(c.g) + 0.0722f * Linear(c.b);
}
float Contrast(vec3 a, vec3 b) {
  const float la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}
vec3 Hex(int hex) {
  return vec3(static_cast<float>((hex >> 16) & 0xff), static_cast<float>((hex >> 8) & 0xff),
              static_cast<float>(hex & 0xff)) /
         255.0f;
}
float Saturation(vec3 c) {
  const float high = std::max({c.r, c.g, c.b}), low = std::min({c.r, c.g, c.b});
  return high <= 0.0f ? 0.0f : (high - low) / high;
}

// A gradient material as the shader draws it high up the track (the height blend has reached
// ColorHigh there): a side facing the camera under the scene's light, plus its glow. `facing`
// picks the surface: ColorX for a side, ColorY for an underside.
vec3 Seen(const LevelTheme::MaterialParam& m, const vec4& facing, float light = 0.85f) {
  const vec4 albedo = glm::mix(facing, m.ColorHigh, std::clamp(m.GradientStrength, 0.0f, 1.0f));
  return vec3(albedo) * (light + std::max(m.EmissiveStrengh, 0.0f));
}
vec3 SeenSide(const LevelTheme::MaterialParam& m) {
  return Seen(m, (m.ColorX + m.ColorHigh) * 0.5f);
}

// The sky colour at a height on screen, 0 at the bottom edge and 1 at the top, as the sky shader
// draws it for the gameplay camera (60 degrees of view, tipped 4 degrees up).
vec3 SkyAt(const LevelTheme::SkyParam& sky, float screenHeight) {
  const float elevation = glm::radians(4.0f + (screenHeight - 0.5f) * 60.0f);
  const float d = std::clamp(std::sin(elevation + glm::radians(sky.UpVectorPitch)) * 0.5f + 0.5f, 0.0f, 1.0f);
  const float t = std::pow(d, std::max(sky.Exponent, 1e-3f));
  return vec3(glm::mix(sky.Color1, sky.Color2, t)) * sky.Intensity;
}

// The porcelain pipe as drawn: near white under the light plus its small glow.
const vec3 kPipe = glm::min(Hex(spinward::kPipeColour) * 0.97f, vec3(1.0f));

std::vector<LevelTheme::MaterialGroup> ShippedThemes() {
  engine::Assets::SetRoot(SPINWARD_ASSETS_DIR);
  return spinward::LoadThemes();
}

TEST(ThemeContrast, EveryShippedThemeReadsAtAGlance) {
  const std::vector<LevelTheme::MaterialGroup> themes = ShippedThemes();
  EXPECT_GE(themes.size(), 6u);
  for (std::size_t i = 0; i < themes.size(); ++i) {
    SCOPED_TRACE("theme " + std::to_string(i));
    const LevelTheme::MaterialGroup& theme = themes[i];
    const vec3 cutter = SeenSide(theme.player);
    const vec3 obstacle = SeenSide(theme.obstacle);
    const vec3 prop = SeenSide(theme.prop);
    const vec3 skyTop = SkyAt(theme.background, 0.95f);

    struct Pair {
      const char* what;
      vec3 a, b;
      float least;
    };
    const Pair pairs[] = {
        {"cutter against the pipe", cutter, kPipe, 3.0f},
        {"obstacle against the pipe", obstacle, kPipe, 3.0f},
        {"obstacle against the props", obstacle, prop, 2.0f},
        {"finish underside against the sky above", Seen(theme.finishMain, theme.finishMain.ColorY, 0.62f),
         skyTop, 1.5f},
    };
    for (const Pair& pair : pairs) {
      EXPECT_GE(Contrast(pair.a, pair.b), pair.least) << pair.what;
    }
    // Vivid, not muddy: props and the finish keep their colour under the light. (Props are told
    // from the near-white pipe by their colour and shape, and from obstacles by the pair above.)
    EXPECT_GE(Saturation(prop), 0.45f) << "props";
    const vec3 propInShade = Seen(theme.prop, (theme.prop.ColorX + theme.prop.ColorHigh) * 0.5f, 0.62f);
    EXPECT_GE(std::max({propInShade.r, propInShade.g, propInShade.b}), 0.75f)
        << "props stay bright on their side away from the light";
    EXPECT_GE(Saturation(Seen(theme.finishMain, theme.finishMain.ColorY, 0.62f)), 0.5f)
        << "the finish seen from below is coloured, not grey";
    EXPECT_GE(Saturation(cutter), 0.5f) << "the cutter is coloured";

    // The HUD: white text on its dark backing, composed over the sky at the top and bottom edges.
    for (float height : {0.03f, 0.5f, 0.97f}) {
      const vec3 sky = SkyAt(theme.background, height);
      const vec3 behind = glm::mix(sky, vec3(spinward::kHudBacking), spinward::kHudBacking.a);
      EXPECT_GE(Contrast(vec3(1.0f), behind), 4.5f) << "HUD text at screen height " << height;
    }
  }
}

TEST(ThemeContrast, TheDangerMarksReadOnTheTrackWithoutColour) {
  // The wider pipe's stripes alternate light and dark, and the dark ones stand off the pipe.
  EXPECT_GE(Contrast(Hex(spinward::kWarningColour), Hex(spinward::kWarningDarkColour)), 7.0f);
  EXPECT_GE(Contrast(Hex(spinward::kWarningDarkColour), kPipe), 7.0f);
  // The inverse obstacle's white dashes stand off its dark ones.
  EXPECT_GE(Contrast(Hex(spinward::kGlowColour), Hex(spinward::kWarningDarkColour)), 7.0f);
}

namespace danger = spinward::danger;

// One row per danger colour against every theme's props and cutter, as a player with normal
// vision, red-green (protan, deutan) or blue-yellow (tritan) colour blindness sees them; and the
// hazards among themselves, so that each kind is told from the others by colour too.
TEST(ThemeContrast, NothingOnTheTrackPassesForADangerInAnyVision) {
  const std::vector<LevelTheme::MaterialGroup> themes = ShippedThemes();
  for (const danger::Hazard& hazard : danger::Hazards()) {
    for (danger::Vision vision : danger::kVisions) {
      SCOPED_TRACE(std::string(hazard.name) + ", " + std::string(danger::Name(vision)) + " vision");
      const vec3 seenHazard = danger::Simulate(hazard.seen, vision);
      for (std::size_t i = 0; i < themes.size(); ++i) {
        EXPECT_EQ(danger::Seen(themes[i].obstacle), danger::Hazards()[0].seen) << "theme " << i;
        const struct {
          const char* what;
          vec3 seen;
        } rows[] = {{"props", danger::Seen(themes[i].prop)}, {"cutter", danger::Seen(themes[i].player)}};
        for (const auto& row : rows) {
          EXPECT_GE(danger::Difference(danger::Simulate(row.seen, vision), seenHazard),
                    danger::kLeastDifference)
              << "theme " << i << "'s " << row.what;
        }
      }
      for (const danger::Hazard& other : danger::Hazards()) {
        if (other.name == hazard.name) continue;
        EXPECT_GE(danger::Difference(danger::Simulate(other.seen, vision), seenHazard),
                  danger::kLeastDifference)
            << "against the " << other.name;
      }
    }
  }
}

TEST(ThemeContrast, ADataCheckNamesAThemeThatBendsTheDangerLanguage) {
  LevelTheme::MaterialGroup theme = ShippedThemes().at(0);
  EXPECT_TRUE(danger::CheckTheme(theme, "t.json: field 'themes[0]").empty());
  struct Case {
    const char* name;
    void (*bend)(LevelTheme::MaterialGroup&);
    const char* field;
  };
  const Case cases[] = {
      {"a collar of its own colour",
       [](LevelTheme::MaterialGroup& t) { t.obstacle.ColorHigh = vec4(0.4f, 0.0f, 0.5f, 1.0f); },
       "themes[0].obstacle'"},
      {"props in the collar's red",
       [](LevelTheme::MaterialGroup& t) { t.prop = danger::SolidObstacleLook(); }, "themes[0].prop'"},
      {"props in the lip's amber",
       [](LevelTheme::MaterialGroup& t) {
         t.prop.ColorLow = t.prop.ColorHigh = t.prop.ColorX = t.prop.ColorY = vec4(1.0f, 0.62f, 0.0f, 1.0f);
         t.prop.EmissiveStrengh = 0.35f;
       },
       "themes[0].prop'"},
      {"a white cutter",
       [](LevelTheme::MaterialGroup& t) {
         t.player.ColorLow = t.player.ColorHigh = t.player.ColorX = t.player.ColorY = vec4(1.0f);
       },
       "themes[0].player'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LevelTheme::MaterialGroup bent = theme;
    c.bend(bent);
    const std::vector<std::string> problems = danger::CheckTheme(bent, "t.json: field 'themes[0]");
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].rfind(std::string("t.json: field '") + c.field, 0), 0u) << problems[0];
  }
}

}  // namespace
