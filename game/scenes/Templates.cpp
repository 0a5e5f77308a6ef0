/*
 * Builds in code the materials, meshes and templates for the cutters, props, track, finish and
 * confetti, and registers each template in PrefabLibrary by name. Materials() makes one shared set
 * of materials on first use, and the Make functions hand it to the renderers they add. Radial and
 * Around place parts about the vertical axis, and most meshes pass through Shared under a key.
 * RegisterGameTemplates must run before GameTemplate is asked for a name, and in both Register
 * functions the template made last marks the whole group as done.
 */
#include "game/scenes/Templates.h"

#include <cassert>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Meshes.h"
#include "engine/render/ParticleEmitter.h"
#include "game/player/BreakEffect.h"
#include "game/player/FlowerEffect.h"
#include "game/scenes/Spin.h"
#include "game/scenes/StepMark.h"
#include "game/track/Pipe.h"
#include "game/track/PropLine.h"

namespace spinward {
namespace {

namespace shapes = engine::shapes;
using engine::MeshData;
using engine::MeshPtr;
using engine::SceneObject;
using engine::vec3;
using engine::vec4;
using PropType = PipeGenerator::PropType;

constexpr float kPi = 3.14159265f;
constexpr float kSegmentLength = 10.0f;       // the generator's step between segments
constexpr float kLinesHeight = 6.0f;          // lines are laid from 1.5 to 6 above a segment's base
constexpr float kLineRootY = 4.5f;            // the middle of that span
constexpr float kObstacleY = 8.5f;            // obstacles sit between the last line and the next segment
constexpr float kVolumeWidth = 8.0f;          // trigger volumes span the widest cutter
constexpr float kPropOffset = 0.25f;          // a prop's centre above the core's surface
constexpr float kLineExplosionForce = 14.0f;  // props scatter on screen rather than vanish

// Takes 0xRRGGBB and scales each byte to 0..1: 0xfab88c gives 250/255, 184/255 and 140/255, about
// (0.98, 0.72, 0.55).
vec4 Rgb(int hex, float alpha = 1.0f) {
  return {static_cast<float>((hex >> 16) & 0xff) / 255.0f, static_cast<float>((hex >> 8) & 0xff) / 255.0f,
          static_cast<float>(hex & 0xff) / 255.0f, alpha};
}

// The property names must stay spelled exactly as in the obstacle block of MakeMaterials,
// "_EmissiveStrengh" included, since both fill materials of the same shader family.
engine::MaterialPtr Gradient(const char* name, int low, int high, int x, int y, float yLow, float yHigh,
                             float strength, float emissive = 0.0f) {
  auto m = engine::Material::Create(engine::ShaderFamily::Gradient, name);
  m->SetColor("_ColorLow", Rgb(low));
  m->SetColor("_ColorHigh", Rgb(high));
  m->SetColor("_ColorX", Rgb(x));
  m->SetColor("_ColorY", Rgb(y));
  m->SetFloat("_yPosLow", yLow);
  m->SetFloat("_yPosHigh", yHigh);
  m->SetFloat("_GradientStrength", strength);
  m->SetFloat("_EmissiveStrengh", emissive);
  return m;
}

GameMaterials MakeMaterials() {
  GameMaterials m;
  // The values before any theme is applied, close to the first theme.
  m.sky = engine::Material::Create(engine::ShaderFamily::Sky, "Sky");
  m.sky->SetColor("_Color1", Rgb(0xfab88c));
  m.sky->SetColor("_Color2", Rgb(0x738ce6));
  m.sky->SetFloat("_Intensity", 1.0f);
  m.sky->SetFloat("_Exponent", 1.4f);
  m.player = Gradient("Player", 0x372aa5, 0x3d2eb8, 0x312593, 0x5a4dc2, -5.0f, 25.0f, 0.6f, 0.25f);
  m.obstacle = engine::Material::Create(engine::ShaderFamily::Gradient, "Obstacle");
  {
    // The obstacle's look comes from the danger rules instead of constants here, so it is copied
    // over field by field.
    const LevelTheme::MaterialParam look = danger::SolidObstacleLook();
    m.obstacle->SetColor("_ColorLow", look.ColorLow);
    m.obstacle->SetColor("_ColorHigh", look.ColorHigh);
    m.obstacle->SetColor("_ColorX", look.ColorX);
    m.obstacle->SetColor("_ColorY", look.ColorY);
    m.obstacle->SetFloat("_yPosLow", look.yPosLow);
    m.obstacle->SetFloat("_yPosHigh", look.yPosHigh);
    m.obstacle->SetFloat("_GradientStrength", look.GradientStrength);
    m.obstacle->SetFloat("_EmissiveStrengh", look.EmissiveStrengh);
  }
  m.prop = Gradient("Prop", 0x4da6ff, 0x80d9ff, 0x59bfff, 0xb3e6ff, -5.0f, 25.0f, 0.5f, 0.05f);
  m.finishMain = Gradient("FinishMain", 0x178a50, 0x1a9959, 0x126b3e, 0x1a9959, 0.0f, 10.0f, 0.5f, 0.15f);
  m.finishLight = Gradient("FinishLight", 0xffd94d, 0xffe680, 0xffd94d, 0xfff2b3, 0.0f, 10.0f, 0.5f, 0.6f);
  m.dust = Gradient("Dust", 0xfab88c, 0xfab88c, 0x738ce6, 0x738ce6, 0.0f, 1.0f, 0.5f, 0.4f);
  m.dust->transparent = true;
  m.pipe = Gradient("Pipe", kPipeColour, 0xffffff, 0xdcd6f0, 0xffffff, -10.0f, 40.0f, 0.15f, 0.12f);
  m.key = Gradient("Key", 0xffc933, 0xffe066, 0xffb31a, 0xfff0a0, 0.0f, 1.0f, 0.3f, 0.45f);
  // All four colours are the same, so the gradient has nothing to blend and the surface keeps one
  // flat colour; the dark warning and the glow below do likewise.
  m.warning = Gradient("Warning", kWarningColour, kWarningColour, kWarningColour, kWarningColour, 0.0f, 1.0f,
                       1.0f, kWarningGlow);
  m.warningDark = Gradient("Warning Dark", kWarningDarkColour, kWarningDarkColour, kWarningDarkColour,
                           kWarningDarkColour, 0.0f, 1.0f, 1.0f, 0.0f);
  m.glow = Gradient("Glow", kGlowColour, kGlowColour, kGlowColour, kGlowColour, 0.0f, 1.0f, 1.0f, kGlowGlow);
  return m;
}

// Applies scale first, then rotation, then translation, so the scale never stretches the position:
// a ring of radius 2.2 with scale 1.4 at y 4 becomes a ring of radius 3.08, still at y 4.
glm::mat4 Trs(const vec3& position, const vec3& eulerDegrees = vec3(0.0f), const vec3& scale = vec3(1.0f)) {
  return glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(engine::EulerToQuat(eulerDegrees)) *
         glm::scale(glm::mat4(1.0f), scale);
}

// A part on a ring of `radius` at `angle` (radians) and height y, its +y axis pointing out from the
// axis (or in) and its +z up the track.
glm::mat4 Radial(float angle, float radius, float y, bool inward, const vec3& scale = vec3(1.0f)) {
  const vec3 out(std::cos(angle), 0.0f, std::sin(angle));
  // Only the direction flips for an inward part; its position below still uses `out`, so the part
  // stays on the same side of the ring.
  const vec3 d = inward ? -out : out;
  const vec3 up(0.0f, 1.0f, 0.0f);
  glm::mat4 basis(1.0f);
  // The x column is y cross z, which keeps the basis right-handed for inward and outward parts
  // alike, so no part is mirrored and its faces do not turn inside out. At angle 0 pointing out,
  // the part's x, y and z axes become world +z, +x and +y.
  basis[0] = glm::vec4(glm::cross(d, up), 0.0f);
  basis[1] = glm::vec4(d, 0.0f);
  basis[2] = glm::vec4(up, 0.0f);
  basis[3] = glm::vec4(out * radius + vec3(0.0f, y, 0.0f), 1.0f);
  // The scale acts in the part's own axes before it is placed, so it changes the part's size and
  // not the ring's radius.
  return basis * glm::scale(glm::mat4(1.0f), scale);
}

// Copies of `part` around a ring, merged into one mesh (with `base` first when given).
MeshData Around(const MeshData& part, int count, float radius, float y, bool inward,
                const vec3& scale = vec3(1.0f), float phase = 0.0f) {
  MeshData all;
  for (int i = 0; i < count; ++i) {
    // Copies are evenly spaced and `phase` turns the whole ring: 12 copies with a phase of pi/12
    // stand at 15, 45, 75 degrees and so on. A count of zero returns an empty mesh.
    const float angle = phase + 2.0f * kPi * static_cast<float>(i) / static_cast<float>(count);
    all = shapes::Merge({{all}, {part, Radial(angle, radius, y, inward, scale)}});
  }
  return all;
}

// The key stands for the shape. Whatever a builder captures that changes its result must show in
// the key, which is why the per-size meshes below carry the size in theirs; otherwise two sizes
// would claim one name.
MeshPtr Shared(const std::string& key, const std::function<MeshData()>& build) {
  return shapes::SharedMesh("spinward/" + key, build);
}

SceneObject& Visual(SceneObject& parent, const char* name, const MeshPtr& mesh,
                    const engine::MaterialPtr& material, const vec3& position = vec3(0.0f)) {
  SceneObject& object = parent.AddChild(name);
  object.transform.SetLocalPosition(position);
  object.Add<engine::MeshRenderer>(mesh, material);
  return object;
}

// Sets the tag on the object itself, so an object can carry one such volume; a second tag needs a
// child of its own, as the segment's "Bottom" has.
void Volume(SceneObject& object, const char* tag, const vec3& center, const vec3& size) {
  object.SetTag(tag);
  auto& box = object.Add<engine::BoxCollider>(size, true);
  box.SetCenter(center);
}

// The library name is the template's own name, so a template has to be created with the very name
// that GameTemplate will be asked for. The kind sets props and cutters apart from everything else.
TemplatePtr Register(const std::shared_ptr<engine::Template>& made, PrefabKind kind = PrefabKind::Other) {
  PrefabLibrary::Register(made->Name(), made, kind);
  return made;
}

// --- props: their +y points along the ring's radius (the line turns them so) ------------------------

void MakeProps(const GameMaterials& m) {
  struct Solid {
    const char* name;
    MeshPtr mesh;
  };
  const Solid solids[] = {
      {"prop_cube", Shared("prop_cube", [] { return shapes::Box(vec3(0.42f)); })},
      {"prop_slab", Shared("prop_slab", [] { return shapes::Box(vec3(0.24f, 0.5f, 0.62f)); })},
      {"prop_gem", Shared("prop_gem", [] { return shapes::Gem(0.26f, 0.5f, 6); })},
      {"prop_cone", Shared("prop_cone", [] { return shapes::Cone(0.24f, 0.55f, 8); })},
      {"prop_sphere", Shared("prop_sphere", [] { return shapes::Sphere(0.25f, 6, 10); })},
      // A little hoop standing across the ring, and a tall pillar along the track.
      {"prop_donut",
       Shared(
           "prop_donut",
           [] {
             return shapes::Merge({{shapes::Ring(0.2f, 0.08f, 12, 5), Trs(vec3(0.0f), vec3(90.0f, 0, 0))}});
           })},
      {"prop_bar", Shared("prop_bar", [] { return shapes::Box(vec3(0.2f, 0.3f, 0.72f)); })},
  };
  for (const Solid& solid : solids) {
    auto made = std::make_shared<engine::Template>(solid.name);
    SceneObject& root = made->Root();
    // Kinematic, so gravity and forces leave the prop where its line puts it.
    root.Add<engine::Rigidbody>().SetKinematic(true);
    root.Add<engine::MeshRenderer>(solid.mesh, m.prop);
    Register(made, PrefabKind::Prop);
  }
  // A flower: a bud and four petals that burst apart when cut.
  auto flower = std::make_shared<engine::Template>("prop_flower");
  SceneObject& root = flower->Root();
  root.Add<engine::Rigidbody>().SetKinematic(true);
  root.Add<engine::MeshRenderer>(Shared("flower_bud", [] { return shapes::Sphere(0.18f, 5, 8); }), m.key);
  auto& effect = root.Add<FlowerEffect>();
  const MeshPtr petal = Shared("flower_petal", [] { return shapes::Sphere(0.5f, 5, 8); });
  for (int i = 0; i < 4; ++i) {
    // Puts the four petals at 45, 135, 225 and 315 degrees.
    const float angle = kPi * 0.5f * static_cast<float>(i) + kPi * 0.25f;
    SceneObject& piece = root.AddChild("Petal " + std::to_string(i));
    piece.transform.SetLocalPosition(vec3(0.24f * std::cos(angle), 0.06f, 0.24f * std::sin(angle)));
    // The yaw is negated because the positions run from +x towards +z while a positive yaw turns
    // +x towards -z. Each petal's long x side then points away from the bud.
    piece.transform.SetLocalEulerAngles(vec3(0.0f, -glm::degrees(angle), 0.0f));
    // The petal is a sphere of diameter 1, so these are its final measures: 0.46 long, 0.16 thick
    // and 0.28 wide. Centred 0.24 out, it starts near the bud's middle and reaches to about 0.47.
    piece.transform.SetLocalScale(vec3(0.46f, 0.16f, 0.28f));
    piece.Add<engine::MeshRenderer>(petal, m.prop);
    auto& body = piece.Add<engine::Rigidbody>();
    // Unlike the bud, a petal is not made kinematic here, so gravity is switched off to keep it
    // from dropping off the flower by itself.
    body.SetUseGravity(false);
    // The effect gets the petals' bodies from this list; a petal left out of it would be unknown
    // to the effect.
    effect.cutterPieces.emplace_back(body);
  }
  Register(flower, PrefabKind::Prop);
}

// --- cutters: a model whose "Blade" child has a ring radius of 1; CutterLook scales it -----------

void MakeCutters(const GameMaterials& m) {
  // Pairs a template name with the function that builds its mesh. The name also serves as the mesh
  // key, so it must be unique among the designs.
  struct Design {
    const char* name;
    std::function<MeshData()> build;
  };
  const Design designs[] = {
      {"cutter_saw",
       [] {
         MeshData torus = shapes::Ring(1.0f, 0.12f, 40, 8);
         MeshData tooth = shapes::Cone(0.08f, 0.2f, 4);
         // The teeth point inwards, towards the pipe the ring runs around.
         return shapes::Merge({{torus}, {Around(tooth, 18, 0.92f, 0.0f, true)}});
       }},
      {"cutter_gear",
       [] {
         MeshData gear = shapes::Gear(1.2f, 1.05f, 16, 0.2f, 0.92f);
         MeshData torus = shapes::Ring(0.97f, 0.09f, 40, 6);
         return shapes::Merge({{gear}, {torus}});
       }},
      {"cutter_star",
       [] {
         MeshData torus = shapes::Ring(1.0f, 0.11f, 40, 8);
         MeshData point = shapes::Gem(0.12f, 0.36f, 4);
         // Both rings of points have eight copies and no phase, so each small inner point lines up
         // with a large outer one.
         return shapes::Merge({{torus},
                               {Around(point, 8, 1.12f, 0.0f, false)},
                               {Around(point, 8, 0.9f, 0.0f, true, vec3(0.7f))}});
       }},
      {"cutter_blade",
       [] {
         MeshData upper = shapes::Ring(1.0f, 0.08f, 40, 6);
         // Around turns a part's y along the radius and its z upwards, so the 0.32 side runs from
         // radius 0.80 to 1.12 and ties in with both rings.
         MeshData edge = shapes::Box(vec3(0.06f, 0.32f, 0.05f));
         return shapes::Merge({{upper, Trs(vec3(0.0f, 0.08f, 0.0f))},
                               {upper, Trs(vec3(0.0f, -0.08f, 0.0f))},
                               {Around(edge, 12, 0.96f, 0.0f, true)}});
       }},
      {"cutter_crown",
       [] {
         MeshData torus = shapes::Ring(1.0f, 0.12f, 40, 8);
         MeshData spike = shapes::Cone(0.09f, 0.34f, 5);
         MeshData spikes;
         // Placed with Trs rather than Around because the spikes must keep standing upright along
         // the track; Around would lay them along the radius.
         for (int i = 0; i < 10; ++i) {
           const float angle = 2.0f * kPi * static_cast<float>(i) / 10.0f;
           spikes = shapes::Merge({{spikes}, {spike, Trs(vec3(std::cos(angle), 0.2f, std::sin(angle)))}});
         }
         return shapes::Merge({{torus}, {spikes}});
       }},
      {"cutter_orbit",
       [] {
         MeshData torus = shapes::Ring(1.0f, 0.08f, 40, 6);
         MeshData bead = shapes::Sphere(0.13f, 4, 6);
         return shapes::Merge({{torus}, {Around(bead, 10, 1.0f, 0.0f, false)}});
       }},
      {"cutter_zigzag",
       [] {
         MeshData torus = shapes::Ring(1.0f, 0.09f, 40, 6);
         MeshData tooth = shapes::Cone(0.1f, 0.26f, 4);
         // The outer teeth are turned by pi/12, or 15 degrees, half of the 30 degrees between
         // neighbours, so they fall between the inner teeth and make the zigzag.
         return shapes::Merge({{torus},
                               {Around(tooth, 12, 0.92f, 0.0f, true)},
                               {Around(tooth, 12, 1.08f, 0.0f, false, vec3(1.0f), kPi / 12.0f)}});
       }},
  };
  for (const Design& design : designs) {
    auto made = std::make_shared<engine::Template>(design.name);
    SceneObject& root = made->Root();
    // The trigger stays small and unscaled: the track's volumes span the whole width.
    root.Add<engine::SphereCollider>(0.3f, true);
    // The mesh sits on a child so that scaling the blade leaves the trigger on the root at its own
    // size.
    Visual(root, "Blade", Shared(design.name, design.build), m.player);
    Register(made, PrefabKind::Cutter);
  }

  // The shatter: ring shards flung up and out.
  auto shatter = std::make_shared<engine::Template>(kCutterBreakName);
  SceneObject& root = shatter->Root();
  auto& effect = root.Add<BreakEffect>();
  effect.explosionForce = 9.0f;
  const MeshPtr shard = Shared("cutter_shard", [] { return shapes::Box(vec3(0.5f, 0.14f, 0.18f)); });
  for (int i = 0; i < 10; ++i) {
    // Ten shards stand 36 degrees apart on a circle of radius 1.3.
    const float angle = 2.0f * kPi * static_cast<float>(i) / 10.0f;
    SceneObject& piece = root.AddChild("Shard " + std::to_string(i));
    piece.transform.SetLocalPosition(vec3(1.3f * std::cos(angle), 0.0f, 1.3f * std::sin(angle)));
    // The extra 90 degrees lays each shard's long side along the circle instead of along the
    // radius, so together they still read as a broken ring.
    piece.transform.SetLocalEulerAngles(vec3(0.0f, 90.0f - glm::degrees(angle), 0.0f));
    piece.Add<engine::MeshRenderer>(shard, m.player);
    effect.cutterPieces.emplace_back(piece.Add<engine::Rigidbody>());
  }
  // Must stay the last registration here: RegisterBootTemplates takes the shatter's presence as
  // proof that all the cutters are in.
  Register(shatter);
}

// --- the track -----------------------------------------------------------------------------------

// Amber and dark stripes round the foot of a segment of radius `core`, over a dark underside.
void AddStepMark(SceneObject& segment, const GameMaterials& m, float core) {
  constexpr float kBandHeight = 0.7f;
  // The count is for one colour, and the other colour adds as many again. A core of 1.0 gives 2 *
  // round(5.0) = 10 amber and 10 dark stripes.
  const int stripes = 2 * static_cast<int>(std::round(core * 5.0f));
  // An equal share of the circumference for each stripe, made 2 percent wider so that neighbours
  // overlap and leave no gaps. For a core of 1.0 with 10 stripes a colour that is pi * 1.05 / 10 *
  // 1.02, about 0.34.
  const float width = kPi * (core + 0.05f) / static_cast<float>(stripes) * 1.02f;
  // The radius in hundredths becomes part of the mesh key, so 1.0 gives "100". Radii that round to
  // the same hundredth would share a key.
  const std::string key = std::to_string(static_cast<int>(std::round(core * 100.0f)));
  // Captures by value, because the mesh builders below take their own copy of this function. A
  // stripe is 0.1 deep and centred at core + 0.04, so its inner face sinks 0.01 into the pipe.
  auto band = [core, stripes, width](float phase) {
    MeshData stripe = shapes::Box(vec3(width, 0.1f, kBandHeight));
    return Around(stripe, stripes, core + 0.04f, kBandHeight / 2.0f, false, vec3(1.0f), phase);
  };
  SceneObject& mark = segment.AddChild("Step Mark");
  // Sits on the parent of both stripe meshes, so hiding this one object hides the whole warning.
  mark.Add<StepMark>();
  // Half the angle between two stripes of one colour, which puts the dark ones into the gaps
  // between the amber ones.
  const float step = kPi / static_cast<float>(stripes);
  Visual(mark, "Stripes", Shared("step_warning_" + key, [band] { return band(0.0f); }), m.warning);
  Visual(mark, "Dark Stripes",
         Shared("step_dark_" + key,
                [band, step, core] {
                  MeshData underside = shapes::Cylinder(core + 0.06f, 0.05f, 28);
                  return shapes::Merge({{band(step)}, {underside}});
                }),
         m.warningDark);
}

void MakeTrack(const GameMaterials& m) {
  // These three tables are indexed by size class and must keep the order of PropType, since the
  // loop casts the same index to it.
  static const char* const kLineNames[] = {"line_small", "line_medium", "line_big"};
  static const char* const kKeyNames[] = {"key_small", "key_medium", "key_big"};
  static const char* const kSizeKeys[] = {"small", "medium", "big"};
  // One key mesh serves all three sizes; only the position of the key's template differs.
  const MeshPtr keyMesh = Shared("key", [] {
    MeshData bow = shapes::Ring(0.13f, 0.045f, 16, 6);
    MeshData shaft = shapes::Box(vec3(0.05f, 0.05f, 0.36f));
    MeshData tooth = shapes::Box(vec3(0.05f, 0.1f, 0.05f));
    // Upright, facing the camera: the bow on top, the shaft hanging down.
    return shapes::Merge({{bow, Trs(vec3(0.0f, 0.2f, 0.0f), vec3(90.0f, 0.0f, 0.0f))},
                          {shaft, Trs(vec3(0.0f, -0.05f, 0.0f), vec3(90.0f, 0.0f, 0.0f))},
                          {tooth, Trs(vec3(0.06f, -0.16f, 0.0f), vec3(0.0f, 0.0f, 90.0f))},
                          {tooth, Trs(vec3(0.06f, -0.05f, 0.0f), vec3(0.0f, 0.0f, 90.0f))}});
  });
  // Within a size the order matters: the line holds the key's template and the segment holds the
  // line's, so each must exist before the next is made.
  for (int size = 0; size < kSizeClasses; ++size) {
    const float core = kCoreRadius[static_cast<std::size_t>(size)];
    // The radius on which the props' centres lie. The key and the solid obstacle are measured from
    // it, so they follow a change of the core's radius.
    const float props = core + kPropOffset;
    const std::string key = kSizeKeys[size];

    // The key floats in front of the ring, towards the camera.
    auto keyTemplate = std::make_shared<engine::Template>(kKeyNames[size]);
    {
      SceneObject& root = keyTemplate->Root();
      // Places the key 0.6 beyond the props on the -z side. With a core of 1.0 the props lie at
      // 1.25 and the key at z = -1.85.
      root.transform.SetLocalPosition(vec3(0.0f, 0.35f, -(props + 0.6f)));
      root.transform.SetLocalScale(vec3(1.8f));
      root.Add<engine::MeshRenderer>(keyMesh, m.key);
      root.Add<Spin>().degreesPerSecond = 90.0f;
    }
    Register(keyTemplate);

    auto line = std::make_shared<engine::Template>(kLineNames[size]);
    {
      SceneObject& root = line->Root();
      auto& propLine = root.Add<PropLine>();
      propLine.ptype = static_cast<PropType>(size);
      propLine.keyRenderer = keyTemplate;
      propLine.explosionForce = kLineExplosionForce;
      // A flat slab across the full width, so the small trigger on a cutter's root meets it
      // however wide the blade is drawn.
      Volume(root, "Props", vec3(0.0f), vec3(kVolumeWidth, 0.2f, kVolumeWidth));
    }
    Register(line);

    // Obstacle: a spiked collar on the core; only an open cutter clears it.
    auto solid = std::make_shared<engine::Template>(kObstacleNames[static_cast<std::size_t>(size)]);
    {
      SceneObject& root = solid->Root();
      // The box fills the middle too, so a cutter touches it whether open or closed. Contact alone
      // does not tell a hit from a pass; the tag only says which kind of obstacle was met.
      Volume(root, "Obstacle", vec3(0.0f), vec3(kVolumeWidth, 0.4f, kVolumeWidth));
      const MeshPtr mesh = Shared("obstacle_" + key, [props] {
        MeshData collar = shapes::Cylinder(props + 0.12f, 0.45f, 32);
        MeshData spike = shapes::Cone(0.16f, 0.42f, 6);
        // The number of spikes grows with the radius to keep their spacing similar: props at 1.25
        // give round(8.75) = 9.
        const int count = static_cast<int>(std::round(props * 7.0f));
        return shapes::Merge({{collar}, {Around(spike, count, props + 0.28f, 0.0f, false)}});
      });
      root.Add<engine::MeshRenderer>(mesh, m.obstacle);
    }
    Register(solid);

    // Inverse obstacle: a spiked halo outside the props; only a closed (cutting) cutter passes under it.
    auto inverse = std::make_shared<engine::Template>(kInverseObstacleNames[static_cast<std::size_t>(size)]);
    {
      SceneObject& root = inverse->Root();
      Volume(root, "Inverse Obstacle", vec3(0.0f), vec3(kVolumeWidth, 0.4f, kVolumeWidth));
      // The halo has the radius of the open cutter of this size, so it hangs where an open ring
      // would be.
      const float halo = kCutterOpenRadius[static_cast<std::size_t>(size)];
      // The count is for one colour. A halo of 2.0 gives 2 * round(6.0) = 12 dark dashes and 12
      // light ones.
      const int dashes = 2 * static_cast<int>(std::round(halo * 3.0f));
      // The ring is white with dark dashes between its white ones, and its spikes point in at the
      // pipe: unlike the solid collar, whose spikes point out, it reads as "stay closed" without
      // its colours.
      const MeshPtr dark = Shared("inverse_obstacle_" + key, [halo, dashes] {
        // A dash covers half of the step between two dashes of its colour. At a halo of 2.0 with
        // 12 dashes it is pi * 2 / 12, about 0.52 wide, which leaves an equal gap for a light one.
        MeshData dash = shapes::Box(vec3(kPi * halo / static_cast<float>(dashes), 0.26f, 0.26f));
        MeshData spike = shapes::Cone(0.13f, 0.45f, 6);
        return shapes::Merge(
            {{Around(dash, dashes, halo, 0.0f, false)}, {Around(spike, dashes, halo - 0.3f, 0.0f, true)}});
      });
      const MeshPtr light = Shared("inverse_obstacle_light_" + key, [halo, dashes] {
        MeshData dash = shapes::Box(vec3(kPi * halo / static_cast<float>(dashes), 0.34f, 0.34f));
        // The phase is half a step, so the light dashes fill the gaps between the dark ones. At
        // 0.34 against 0.26 they are also thicker and stand out from the ring.
        return Around(dash, dashes, halo, 0.0f, false, vec3(1.0f), kPi / static_cast<float>(dashes));
      });
      root.Add<engine::MeshRenderer>(dark, m.warningDark);
      // The light dashes need a material of their own, hence a second renderer on a child.
      Visual(root, "Light Dashes", light, m.glow);
    }
    Register(inverse);

    // The segment: its core, the trigger volumes, the obstacle spawn point and the line root.
    auto segment = std::make_shared<engine::Template>(kSegmentNames[static_cast<std::size_t>(size)]);
    {
      SceneObject& root = segment->Root();
      // The box is centred half a length up, so it covers the segment from its base at 0 to its
      // top at 10, where the next one begins.
      Volume(root, "Pipe", vec3(0.0f, kSegmentLength / 2.0f, 0.0f),
             vec3(kVolumeWidth, kSegmentLength, kVolumeWidth));
      auto& pipe = root.Add<Pipe>();
      pipe.type = static_cast<PropType>(size);
      pipe.totalHeight = kLinesHeight;
      pipe.lineTemplate = line;
      // A separate child, because the root already carries the "Pipe" tag. Its volume covers only
      // the lowest unit of the segment and lies inside the root's.
      SceneObject& bottom = root.AddChild("Bottom");
      Volume(bottom, "PipeBottom", vec3(0.0f, 0.5f, 0.0f), vec3(kVolumeWidth, 1.0f, kVolumeWidth));
      SceneObject& spawn = root.AddChild("Spawn");
      spawn.transform.SetLocalPosition(vec3(0.0f, kObstacleY, 0.0f));
      // The pipe refers to its own children here and below, so both have to be made under this
      // root.
      pipe.spawnPoint = spawn;
      SceneObject& lines = root.AddChild("Lines");
      lines.transform.SetLocalPosition(vec3(0.0f, kLineRootY, 0.0f));
      pipe.lineRoot = lines;
      // The column is raised by half its length so that the segment's origin is at its foot, as
      // the volumes and the step mark expect.
      const MeshPtr mesh = Shared("segment_" + key, [core] {
        MeshData column = shapes::Cylinder(core, kSegmentLength, 28);
        MeshData rim = shapes::Ring(core + 0.02f, 0.07f, 28, 6);
        return shapes::Merge(
            {{column, Trs(vec3(0.0f, kSegmentLength / 2.0f, 0.0f))}, {rim, Trs(vec3(0.0f, 0.1f, 0.0f))}});
      });
      root.Add<engine::MeshRenderer>(mesh, m.pipe);
      // The smallest size gets no mark, since no segment can be narrower than it.
      if (size > 0) AddStepMark(root, m, core);
    }
    Register(segment);
  }

  // The finish: a dark platform with glowing rings; reaching it wins the level.
  auto finish = std::make_shared<engine::Template>(kFinishName);
  {
    SceneObject& root = finish->Root();
    // Reaches from 0.5 to 2.5 above the base, so it encloses the platform, whose top is at 2.4.
    Volume(root, "Finish", vec3(0.0f, 1.5f, 0.0f), vec3(kVolumeWidth, 2.0f, kVolumeWidth));
    // The stem is 2 high and centred at 1, so it ends at 2.0, exactly at the platform's underside.
    Visual(root, "Stem", Shared("finish_stem", [] { return shapes::Cylinder(kCoreRadius[0], 2.0f, 28); }),
           m.pipe, vec3(0.0f, 1.0f, 0.0f));
    Visual(root, "Platform", Shared("finish_platform", [] { return shapes::Cylinder(3.6f, 0.4f, 40); }),
           m.finishMain, vec3(0.0f, 2.2f, 0.0f));
    // One ring lies on the platform and one around its edge; two scaled copies hover above with
    // radii of 3.08 and 3.96, so the lights widen upwards.
    const MeshPtr glow = Shared("finish_glow", [] {
      MeshData inner = shapes::Ring(2.2f, 0.12f, 40, 8);
      MeshData outer = shapes::Ring(3.6f, 0.14f, 48, 8);
      return shapes::Merge({{inner, Trs(vec3(0.0f, 2.45f, 0.0f))},
                            {outer, Trs(vec3(0.0f, 2.2f, 0.0f))},
                            {inner, Trs(vec3(0.0f, 4.0f, 0.0f), vec3(0.0f), vec3(1.4f))},
                            {inner, Trs(vec3(0.0f, 5.6f, 0.0f), vec3(0.0f), vec3(1.8f))}});
    });
    Visual(root, "Lights", glow, m.finishLight);
  }
  // Must stay the last registration in MakeTrack, and MakeTrack the last call in
  // RegisterGameTemplates, because the finish marks the whole set as present.
  Register(finish);
}

// Confetti: three colours of paper flung up and towards the camera, spinning as they fall.
void MakeConfetti() {
  auto confetti = std::make_shared<engine::Template>(kConfettiName);
  SceneObject& root = confetti->Root();
  const MeshPtr paper = Shared("confetti_paper", [] { return shapes::Box(vec3(1.0f, 0.08f, 0.6f)); });
  const int colours[] = {0xffd23f, 0xff4f9a, 0x3fd8ff, 0x7cff6b};
  for (int i = 0; i < 4; ++i) {
    SceneObject& object = root.AddChild("Confetti " + std::to_string(i + 1));
    // Each emitter is tilted 10 degrees further than the one before, from -35 to -65, so the
    // colours fan out instead of overlapping.
    object.transform.SetLocalEulerAngles(vec3(-35.0f - 10.0f * static_cast<float>(i), 0.0f, 0.0f));
    auto& emitter = object.Add<engine::ParticleEmitter>();
    emitter.mesh = paper;
    // Every emitter gets its own material, as the colour is in the material and the particle
    // colour below stays white.
    emitter.material =
        Gradient("Confetti", colours[i], colours[i], colours[i], colours[i], 0.0f, 1.0f, 1.0f, 0.4f);
    emitter.playOnEnable = true;
    emitter.bursts = {{0.0f, 24}, {0.15f, 12}};
    emitter.lifetime = 2.4f;
    emitter.startSize = 0.32f;
    emitter.startSpeed = 15.0f;
    emitter.spreadAngle = 55.0f;
    emitter.gravity = vec3(0.0f, -11.0f, 0.0f);
    emitter.maxSpin = 720.0f;
    emitter.endSizeFactor = 0.4f;
    emitter.startColor = emitter.endColor = vec4(1.0f);
  }
  Register(confetti);
}

}  // namespace

// The set is made on the first call and lives until the program ends. Later calls return the same
// materials, so a change to one shows on every object that uses it.
const GameMaterials& Materials() {
  static const GameMaterials materials = MakeMaterials();
  return materials;
}

void RegisterBootTemplates() {
  // The shatter goes in after the cutters: once it is there, they are (tests may clear the library).
  if (PrefabLibrary::Find(kCutterBreakName)) return;
  MakeCutters(Materials());
}

void RegisterGameTemplates() {
  // The finish goes in last: once it is there, everything is.
  if (PrefabLibrary::Find(kFinishName)) return;
  const GameMaterials& m = Materials();
  MakeProps(m);
  // Does nothing when the boot scene has already registered the cutters; called on its own, this
  // function still ends up with the full set.
  RegisterBootTemplates();
  MakeConfetti();
  MakeTrack(m);
}

// With asserts compiled out, an unknown name comes back as an empty pointer, so a caller must pass
// a name that has been registered.
TemplatePtr GameTemplate(const char* name) {
  TemplatePtr found = PrefabLibrary::Find(name);
  assert(found && "GameTemplate: call RegisterGameTemplates() before building a scene from the templates");
  return found;
}

}  // namespace spinward
