/*
 * Measures whether a theme's colours could be mistaken for the track's hazards. CheckTheme first
 * compares the obstacle material with the one fixed look, then estimates how the prop and player
 * materials appear when lit, passes them and each hazard through every simulated vision and
 * measures their distance in Lab space. Colours travel between these steps as sRGB; the vision
 * matrices and the Lab conversion need linear light, so both convert first. The functions keep no
 * state between calls.
 */
#include "game/track/DangerColours.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace spinward::danger {
namespace {

using engine::vec3;
using engine::vec4;

vec3 Hex(int hex) {
  return vec3(static_cast<float>((hex >> 16) & 0xff), static_cast<float>((hex >> 8) & 0xff),
              static_cast<float>(hex & 0xff)) /
         255.0f;
}

float ToLinear(float c) {
  return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
// Clamps first because the matrices in Simulate have negative terms and can give values outside
// 0..1.
float ToSrgb(float c) {
  c = std::clamp(c, 0.0f, 1.0f);
  return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}

// X and Z are scaled by a reference white, so white comes out near (100, 0, 0). The straight piece
// of f takes over near black, where 16/116 alone makes the lightness 0.
vec3 Lab(vec3 srgb) {
  srgb = glm::clamp(srgb, vec3(0.0f), vec3(1.0f));
  const vec3 l(ToLinear(srgb.r), ToLinear(srgb.g), ToLinear(srgb.b));
  const float x = (0.4124f * l.r + 0.3576f * l.g + 0.1805f * l.b) / 0.95047f;
  const float y = 0.2126f * l.r + 0.7152f * l.g + 0.0722f * l.b;
  const float z = (0.0193f * l.r + 0.1192f * l.g + 0.9505f * l.b) / 1.08883f;
  auto f = [](float t) { return t > 0.008856f ? std::cbrt(t) : 7.787f * t + 16.0f / 116.0f; };
  return {116.0f * f(y) - 16.0f, 500.0f * (f(x) - f(y)), 200.0f * (f(y) - f(z))};
}

// Tolerates less than one 8-bit step per channel, alpha included. Rgb prints three significant
// digits, so colours copied from CheckTheme's message still match.
bool Same(const vec4& a, const vec4& b) {
  return glm::all(glm::lessThan(glm::abs(a - b), vec4(1.0f / 255.0f)));
}
bool Same(float a, float b) {
  return std::abs(a - b) < 1e-3f;
}
// The heights yPosLow and yPosHigh are not compared, so a theme may set its own.
bool Same(const LevelTheme::MaterialParam& a, const LevelTheme::MaterialParam& b) {
  return Same(a.ColorLow, b.ColorLow) && Same(a.ColorHigh, b.ColorHigh) && Same(a.ColorX, b.ColorX) &&
         Same(a.ColorY, b.ColorY) && Same(a.GradientStrength, b.GradientStrength) &&
         Same(a.EmissiveStrengh, b.EmissiveStrengh);
}

std::string Rgb(const vec4& c) {
  char text[64];
  std::snprintf(text, sizeof text, "[%.3g, %.3g, %.3g, 1]", c.r, c.g, c.b);
  return text;
}

}  // namespace

LevelTheme::MaterialParam SolidObstacleLook() {
  // A clear red, a little glowing: bright enough to read as red on every sky, dark enough to stand
  // off the white pipe and the props.
  const vec4 high(0.82f, 0.1f, 0.16f, 1.0f);
  LevelTheme::MaterialParam look;
  look.ColorLow = vec4(vec3(high) * 0.9f, 1.0f);
  look.ColorHigh = high;
  look.ColorX = vec4(vec3(high) * 0.8f, 1.0f);
  look.ColorY = vec4(vec3(high) + (vec3(1.0f) - vec3(high)) * 0.15f, 1.0f);
  look.yPosLow = -5.0f;
  look.yPosHigh = 25.0f;
  look.GradientStrength = 0.6f;
  look.EmissiveStrengh = 0.15f;
  return look;
}

// Averages ColorX with ColorHigh, then moves towards ColorHigh by the gradient strength; the glow
// adds to the light. For the red channel of the solid obstacle, (0.656 + 0.82) / 2 = 0.738, and
// 0.6 of the way from there to 0.82 is 0.787, which a light of 0.85 + 0.15 leaves unchanged.
vec3 Seen(const LevelTheme::MaterialParam& m, float light) {
  const vec4 side = (m.ColorX + m.ColorHigh) * 0.5f;
  const vec4 albedo = glm::mix(side, m.ColorHigh, std::clamp(m.GradientStrength, 0.0f, 1.0f));
  return glm::min(vec3(albedo) * (light + std::max(m.EmissiveStrengh, 0.0f)), vec3(1.0f));
}

vec3 SeenFlat(int hex, float glow, float light) {
  return glm::min(Hex(hex) * (light + glow), vec3(1.0f));
}

std::string_view Name(Vision vision) {
  switch (vision) {
    case Vision::Protan: return "red-blind (protanopia)";
    case Vision::Deutan: return "green-blind (deuteranopia)";
    case Vision::Tritan: return "blue-blind (tritanopia)";
    case Vision::Normal: break;
  }
  return "normal";
}

vec3 Simulate(vec3 srgb, Vision vision) {
  // Rows of the simulation matrices, in linear RGB.
  static constexpr float kMatrices[3][9] = {
      {0.152286f, 1.052583f, -0.204868f, 0.114503f, 0.786281f, 0.099216f, -0.003882f, -0.048116f, 1.051998f},
      {0.367322f, 0.860646f, -0.227968f, 0.280085f, 0.672501f, 0.047413f, -0.011820f, 0.042940f, 0.968881f},
      {1.255528f, -0.076749f, -0.178779f, -0.078411f, 0.930809f, 0.147602f, 0.004733f, 0.691367f, 0.303900f},
  };
  if (vision == Vision::Normal) return srgb;
  // Normal has no matrix, hence the minus one: Protan (1) takes matrix 0, so the matrices must
  // stay in the enum's order. Each matrix row sums to about 1, which keeps greys grey.
  const float* m = kMatrices[static_cast<int>(vision) - 1];
  srgb = glm::clamp(srgb, vec3(0.0f), vec3(1.0f));
  const vec3 l(ToLinear(srgb.r), ToLinear(srgb.g), ToLinear(srgb.b));
  return {ToSrgb(m[0] * l.r + m[1] * l.g + m[2] * l.b), ToSrgb(m[3] * l.r + m[4] * l.g + m[5] * l.b),
          ToSrgb(m[6] * l.r + m[7] * l.g + m[8] * l.b)};
}

float Difference(vec3 a, vec3 b) {
  return glm::length(Lab(a) - Lab(b));
}

// Glowing colours can reach the cap of 1: the amber's red is 1.0 * (0.85 + 0.35) = 1.2, cut to 1,
// and the white's three channels all end at 1.
std::array<Hazard, 4> Hazards() {
  return {{{"solid obstacle red", Seen(SolidObstacleLook())},
           {"inverse obstacle white", SeenFlat(kGlowColour, kGlowGlow)},
           {"wider pipe amber", SeenFlat(kWarningColour, kWarningGlow)},
           {"danger dark", SeenFlat(kWarningDarkColour, 0.0f)}}};
}

std::vector<std::string> CheckTheme(const LevelTheme::MaterialGroup& theme, const std::string& where) {
  std::vector<std::string> problems;
  if (!Same(theme.obstacle, SolidObstacleLook())) {
    const LevelTheme::MaterialParam look = SolidObstacleLook();
    // `where` arrives with its quote still open; the text added here closes it after the field
    // name.
    problems.push_back(where + ".obstacle': the solid obstacle looks the same in every theme: ColorLow " +
                       Rgb(look.ColorLow) + ", ColorHigh " + Rgb(look.ColorHigh) + ", ColorX " +
                       Rgb(look.ColorX) + ", ColorY " + Rgb(look.ColorY) + ", GradientStrength 0.6, " +
                       "EmissiveStrengh 0.15");
  }
  const struct {
    const char* field;
    const char* what;
    const LevelTheme::MaterialParam& material;
  } watched[] = {{"prop", "the props", theme.prop}, {"player", "the cutter", theme.player}};
  for (const auto& entry : watched) {
    const vec3 seen = Seen(entry.material);
    for (const Hazard& hazard : Hazards()) {
      for (Vision vision : kVisions) {
        const float difference = Difference(Simulate(seen, vision), Simulate(hazard.seen, vision));
        if (difference >= kLeastDifference) continue;
        char amount[32];
        std::snprintf(amount, sizeof amount, "%.1f", difference);
        problems.push_back(where + "." + entry.field + "': the colour of " + entry.what +
                           " is too near the " + std::string(hazard.name) + " (colour difference " + amount +
                           " in " + std::string(Name(vision)) + " vision, at least " +
                           std::to_string(static_cast<int>(kLeastDifference)) +
                           "): danger colours are the hazards' alone");
        // Leaves only the vision loop: a material and hazard pair is reported once, for the first
        // vision that fails, and the next hazard is still checked.
        break;
      }
    }
  }
  return problems;
}

}  // namespace spinward::danger
