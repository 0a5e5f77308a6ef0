#pragma once
// The game's object templates, built in code from procedural meshes and a handful of shared
// materials, and registered in the PrefabLibrary under the names the data files use:
//
//   props    prop_cube prop_slab prop_gem prop_cone prop_sphere prop_donut prop_bar prop_flower
//            (pipe skins)
//   cutters  cutter_saw cutter_gear cutter_star cutter_blade cutter_crown cutter_orbit
//            cutter_zigzag (ring skins)
//   track    segment_small/medium/big, line_small/medium/big, key_small/medium/big,
//            obstacle_small/medium/big, inverse_obstacle_small/medium/big, finish, cutter_break
//   effects  confetti
//
// Reading danger at a glance, also without colour (DangerColours.h): an obstacle (which breaks a
// cutting cutter) is a chunky red collar on the core with spikes pointing out; an inverse obstacle
// (which breaks a rolling one) is a white glowing ring floating outside the props, dashed dark,
// with dark spikes pointing in; a wider pipe (which breaks a cutting cutter coming from a narrower
// one) carries amber and dark stripes round its foot and a dark underside (StepMark). No theme
// changes them.
//
// Every template draws with the shared materials below, so the level theme (which writes its
// colours into them by property name) recolours the whole track at once.
//
// Sizes. A segment of class k has a core of radius kCoreRadius[k]; its props sit on a ring of
// radius ~kCoreRadius[k] + 0.25 (the prop file's radii 1.1 / 1.9 / 2.7). A cutting cutter closes
// onto the props, a rolling one opens past them: obstacles hug the core (they stop a closed
// cutter), inverse obstacles float outside the props (they stop an open one).

#include <array>

#include "engine/render/Material.h"
#include "game/shop/PrefabLibrary.h"
#include "game/track/DangerColours.h"

namespace spinward {

inline constexpr int kSizeClasses = 3;  // Small, Medium, Big
inline constexpr std::array<float, kSizeClasses> kCoreRadius = {0.85f, 1.65f, 2.45f};
// The cutter ring's radius while cutting (closed on the props) and while rolling (open past them).
inline constexpr std::array<float, kSizeClasses> kCutterClosedRadius = {1.0f, 1.8f, 2.6f};
inline constexpr std::array<float, kSizeClasses> kCutterOpenRadius = {1.75f, 2.55f, 3.35f};

// The shared materials: the first seven are the ones the level theme drives.
struct GameMaterials {
  engine::MaterialPtr sky;          // Sky family
  engine::MaterialPtr player;       // the cutter and its shards
  engine::MaterialPtr obstacle;     // the solid obstacles (every theme gives them one look)
  engine::MaterialPtr prop;         // the rings of props
  engine::MaterialPtr finishMain;   // the finish platform
  engine::MaterialPtr finishLight;  // the finish's glowing rings
  engine::MaterialPtr dust;         // the cutting dust (transparent)
  engine::MaterialPtr pipe;         // the segments' cores (not themed: a light porcelain)
  engine::MaterialPtr key;          // the key (gold)
  engine::MaterialPtr warning;      // the wider pipe's stripes (amber; not themed)
  engine::MaterialPtr warningDark;  // their dark stripes, the step's underside, the inverse ring's dark
  engine::MaterialPtr glow;         // the inverse obstacle's white dashes (glowing)
};

// The colours of the danger marks, which no theme changes, are in DangerColours.h.
inline constexpr int kPipeColour = 0xf7f4ff;

// Builds and registers every template (and the materials) once; later calls do nothing.
void RegisterGameTemplates();
// Only the cutters' templates, which the boot screen's logo (the first ring's picture) is drawn
// from; the rest waits for the gameplay scene's build, after the boot screen's first frame.
void RegisterBootTemplates();

// The shared materials (built on first use).
const GameMaterials& Materials();

// The names of the track templates by size class.
inline constexpr std::array<const char*, kSizeClasses> kSegmentNames = {"segment_small", "segment_medium",
                                                                        "segment_big"};
inline constexpr std::array<const char*, kSizeClasses> kObstacleNames = {"obstacle_small", "obstacle_medium",
                                                                         "obstacle_big"};
inline constexpr std::array<const char*, kSizeClasses> kInverseObstacleNames = {
    "inverse_obstacle_small", "inverse_obstacle_medium", "inverse_obstacle_big"};
inline constexpr const char* kFinishName = "finish";
inline constexpr const char* kCutterBreakName = "cutter_break";
inline constexpr const char* kConfettiName = "confetti";  // the finish's celebration

// The template of that name; asserts (a programming mistake) when it is not registered.
TemplatePtr GameTemplate(const char* name);

}  // namespace spinward
