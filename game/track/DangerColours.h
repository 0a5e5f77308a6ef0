#pragma once
// The danger language of the track. Each hazard keeps one colour, shape and brightness whatever the
// level's theme, and nothing else a player watches on the track (the props, the cutter) comes near
// those colours, also as a player with red-green or blue-yellow colour blindness sees them:
//   the solid obstacle   a red spiked collar on the core (breaks a cutting cutter);
//   the inverse obstacle a white glowing ring outside the props, dashed dark, its dark spikes
//                        pointing in (breaks a rolling cutter);
//   the wider pipe       amber and dark stripes round its foot over a dark underside (breaks a
//                        cutting cutter coming from a narrower one).
// The themes still write the obstacle material (their `obstacle` entry): every theme carries the
// one look below. LoadThemes reports a theme that does not, or whose props or cutter come too near
// a danger colour, and then gives no themes, like any broken file (the shared materials keep their
// own values, which speak the language).

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "game/track/LevelTheme.h"

namespace spinward {

inline constexpr int kWarningColour = 0xffb300;      // the wider pipe's stripes
inline constexpr int kWarningDarkColour = 0x1c1a26;  // their dark stripes, the inverse ring's dark dashes
inline constexpr int kGlowColour = 0xf4f8ff;         // the inverse ring's white
inline constexpr float kWarningGlow = 0.35f;         // the emission of those materials
inline constexpr float kGlowGlow = 0.45f;

namespace danger {

// The solid obstacle's look, which every theme's `obstacle` entry carries.
LevelTheme::MaterialParam SolidObstacleLook();

// A gradient material as a player sees its side facing the camera high up the track, under the
// scene's light plus its own glow (sRGB, 0..1).
engine::vec3 Seen(const LevelTheme::MaterialParam& material, float light = 0.85f);
// A flat colour of the game's (0xRRGGBB) as seen with its glow.
engine::vec3 SeenFlat(int hex, float glow, float light = 0.85f);

enum class Vision { Normal, Protan, Deutan, Tritan };
inline constexpr std::array<Vision, 4> kVisions = {Vision::Normal, Vision::Protan, Vision::Deutan,
                                                   Vision::Tritan};
std::string_view Name(Vision vision);
// An sRGB colour as seen with that vision (the full-severity simulation of Machado, Oliveira and
// Fernandes, 2009, applied in linear light).
engine::vec3 Simulate(engine::vec3 srgb, Vision vision);
// The CIE 1976 colour difference of two sRGB colours (about 2.3 is just noticeable).
float Difference(engine::vec3 a, engine::vec3 b);

struct Hazard {
  std::string_view name;
  engine::vec3 seen;
};
// The colours a player reads as danger: the collar's red, the ring's white, the lip's amber and the
// dark they share.
std::array<Hazard, 4> Hazards();

// A colour on the track this far from every danger colour, in every vision, never passes for one.
inline constexpr float kLeastDifference = 20.0f;

// The problems of one theme against the language, each naming `where` ("Themes/themes.json: field
// 'themes[2]'") and what is wrong.
std::vector<std::string> CheckTheme(const LevelTheme::MaterialGroup& theme, const std::string& where);

}  // namespace danger
}  // namespace spinward
