/*
 * Fills a scene with a fixed arrangement of pipes, prop rings, gems, one obstacle, a cutter, dust
 * and a camera. Materials and shared meshes are made first, then a loop climbs the y axis pipe by
 * pipe, and the cutter, dust and camera are placed around the lowest pipe. Place gives an object
 * its transform and mesh and returns it, so that callers can chain a spin onto it. After building,
 * motion comes from the spin components and the particle emitter.
 */
#include "app/PreviewScene.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Meshes.h"
#include "engine/render/ParticleEmitter.h"

namespace spinward {
namespace {

using engine::vec3;
using engine::vec4;

// Turns its object about its own up axis.
class PreviewSpin : public engine::Component {
  ENGINE_COMPONENT(PreviewSpin)
 public:
  float degreesPerSecond = 90.0f;

 protected:
  void OnUpdate() override {
    // Scaling by the frame time keeps the speed the same at any frame rate: 90 degrees a second is
    // 1.5 degrees in a frame of 1/60 s.
    GetTransform().RotateLocal(vec3(0.0f, degreesPerSecond * engine::Time::DeltaTime(), 0.0f));
  }
};

vec4 Rgb(int hex) {
  return {static_cast<float>((hex >> 16) & 0xff) / 255.0f, static_cast<float>((hex >> 8) & 0xff) / 255.0f,
          static_cast<float>(hex & 0xff) / 255.0f, 1.0f};
}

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

engine::SceneObject& Place(engine::Scene& scene, const char* name, const engine::MeshPtr& mesh,
                           const engine::MaterialPtr& material, const vec3& position,
                           const vec3& euler = vec3(0), const vec3& scale = vec3(1)) {
  engine::SceneObject& object = scene.Create(name);
  object.transform.SetLocalPosition(position);
  object.transform.SetLocalEulerAngles(euler);
  object.transform.SetLocalScale(scale);
  object.Add<engine::MeshRenderer>(mesh, material);
  return object;
}

}  // namespace

void BuildPreviewScene(engine::Scene& scene) {
  namespace shapes = engine::shapes;
  auto sky = engine::Material::Create(engine::ShaderFamily::Sky, "Sky");
  sky->SetColor("_Color1", Rgb(0xffc2a8));
  sky->SetColor("_Color2", Rgb(0x5a4fcf));
  sky->SetFloat("_Exponent", 1.6f);
  sky->SetFloat("_Intensity", 1.05f);

  auto pipeMaterial = Gradient("Pipes", 0x3d7bd9, 0x7fd6ff, 0x2f5fb3, 0xb8f0ff, -4.0f, 22.0f, 0.55f);
  auto propMaterial = Gradient("Props", 0xff6f91, 0xffc75f, 0xd94f7a, 0xfff1a8, -2.0f, 20.0f, 0.6f, 0.08f);
  auto cutterMaterial = Gradient("Cutter", 0xfff7e6, 0xffffff, 0xffd27a, 0xffffff, 0.0f, 3.0f, 0.4f, 0.25f);
  auto obstacleMaterial = Gradient("Obstacle", 0x2b2d42, 0x4a4e69, 0x22223b, 0x9a8c98, -2.0f, 20.0f, 0.4f);
  auto dustMaterial = engine::Material::Create(engine::ShaderFamily::Unlit, "Dust");
  dustMaterial->transparent = true;

  // Meshes are built at a base size and stretched by each object's scale. The tube has radius 1,
  // so its scale is a radius; the rings and the collar have radius 0.5, so theirs is a diameter.
  auto pipeMesh = shapes::SharedMesh("preview/pipe", [] { return shapes::Tube(1.0f, 0.92f, 1.0f, 48); });
  auto ringMesh = shapes::SharedMesh("preview/prop-ring", [] { return shapes::Ring(0.5f, 0.07f, 40, 12); });
  auto gemMesh = shapes::SharedMesh("preview/gem", [] { return shapes::Gem(0.28f, 0.4f, 8); });
  auto gearMesh =
      shapes::SharedMesh("preview/gear", [] { return shapes::Gear(0.95f, 0.8f, 18, 0.18f, 0.55f); });
  auto collarMesh = shapes::SharedMesh("preview/collar", [] { return shapes::Cylinder(0.5f, 1.0f, 40); });
  auto cutterRingMesh =
      shapes::SharedMesh("preview/cutter", [] { return shapes::Ring(0.5f, 0.09f, 48, 14); });
  auto dustMesh = shapes::SharedMesh("preview/dust", [] { return shapes::Sphere(0.5f, 6, 10); });
  auto coneMesh = shapes::SharedMesh("preview/cone", [] { return shapes::Cone(0.35f, 0.7f, 16); });

  // The track: pipes of three widths stacked along +y.
  const float radii[] = {1.0f, 0.75f, 1.2f, 0.75f, 1.0f, 0.75f};
  // The bottom of the current pipe. Six pipes of length 4 take it from -4 to 20, about the span of
  // the height gradients above.
  float y = -4.0f;
  for (int i = 0; i < 6; ++i) {
    float length = 4.0f;
    // Placed by its middle, half a length above y, so the first pipe covers -4 to 0.
    Place(scene, "Pipe", pipeMesh, pipeMaterial, vec3(0, y + length / 2, 0), vec3(0),
          vec3(radii[i], length, radii[i]));
    // The third and widest pipe, from y = 4 to 8, carries the obstacle in place of props.
    bool obstacle = i == 2;
    for (int k = 0; k < 6 && !obstacle; ++k) {
      // A line of prop rings hugging the pipe, with gems on the rings.
      float py = y + 0.45f + static_cast<float>(k) * 0.62f;
      // The first pipe's rings would start at -3.55 and rise by 0.62; the four up to -1.69 are
      // skipped, leaving those at -1.07 and -0.45, above the cutter at -1.9.
      if (i == 0 && py < -1.2f) continue;  // the cutter has cut these already
      // Half of 2.25 puts the ring at 1.125 times the pipe's radius, just off its surface; the
      // gems below sit at 1.12.
      float ringScale = radii[i] * 2.25f;
      Place(scene, "Prop", ringMesh, propMaterial, vec3(0, py, 0), vec3(0), vec3(ringScale, 1.5f, ringScale));
      for (int g = 0; g < 3; ++g) {
        // In radians, unlike the Euler angles, which are in degrees. 2.094 is about a third of a
        // turn, spacing three gems evenly; the k and i terms twist each ring against its
        // neighbours.
        float angle = static_cast<float>(g) * 2.094f + static_cast<float>(k) * 0.7f + static_cast<float>(i);
        float r = radii[i] * 1.12f;
        Place(scene, "Gem", gemMesh, propMaterial, vec3(r * std::cos(angle), py + 0.12f, r * std::sin(angle)),
              vec3(0, static_cast<float>(k) * 40.0f, 0), vec3(0.8f))
            .Add<PreviewSpin>();
      }
    }
    if (obstacle) {
      // An obstacle: a dark collar with spikes all round; release to roll past it.
      float oy = y + 2.0f;
      // The collar's radius is 1.2 * 2.1 * 0.5 = 1.26, slightly more than the pipe's 1.2, so it
      // shows around it.
      Place(scene, "Obstacle", collarMesh, obstacleMaterial, vec3(0, oy, 0), vec3(0),
            vec3(radii[i] * 2.1f, 0.5f, radii[i] * 2.1f));
      for (int s = 0; s < 10; ++s) {
        float angle = static_cast<float>(s) * 36.0f;
        // An empty pivot on the pipe's axis. Turning it carries its child round the pipe, so ten
        // steps of 36 degrees close the circle without any sine or cosine.
        auto& spike = scene.Create("Spike");
        spike.transform.SetLocalEulerAngles(vec3(0, angle, 0));
        spike.transform.SetLocalPosition(vec3(0, oy, 0));
        auto& tip = spike.AddChild("Tip");
        tip.transform.SetLocalPosition(vec3(radii[i] * 1.35f, 0, 0));
        // Turns the tip's own +y axis to the pivot's +x, which points away from the pipe.
        tip.transform.SetLocalEulerAngles(vec3(0, 0, -90));
        tip.Add<engine::MeshRenderer>(coneMesh, obstacleMaterial);
      }
    }
    // Runs for the obstacle's pipe too, or the next pipe would overlap it.
    y += length;
  }

  // The cutter: a bright ring with a spinning gear, cutting the first ring of props, dust flying.
  const float cutterY = -1.9f;
  Place(scene, "Cutter", cutterRingMesh, cutterMaterial, vec3(0, cutterY, 0), vec3(0), vec3(2.3f));
  // Add returns the new component, so the chain ends by setting the blade's speed over the default
  // 90.
  Place(scene, "Blade", gearMesh, cutterMaterial, vec3(0, cutterY + 0.05f, 0), vec3(0),
        vec3(1.45f, 0.8f, 1.45f))
      .Add<PreviewSpin>()
      .degreesPerSecond = 240.0f;
  auto& dust = scene.Create("Dust");
  // On the camera's side of the pipe, beyond the cutter ring's radius of 1.15, so the pipe does
  // not hide it.
  dust.transform.SetLocalPosition(vec3(0, cutterY + 0.15f, -1.25f));
  dust.transform.SetLocalEulerAngles(vec3(-50.0f, 0, 0));
  auto& emitter = dust.Add<engine::ParticleEmitter>();
  emitter.mesh = dustMesh;
  emitter.material = dustMaterial;
  emitter.playOnEnable = true;
  emitter.looping = true;
  emitter.rate = 70.0f;
  emitter.bursts = {{0.0f, 30}};
  emitter.lifetime = 0.8f;
  emitter.startSize = 0.14f;
  emitter.endSizeFactor = 0.3f;
  emitter.startSpeed = 3.5f;
  emitter.spreadAngle = 55.0f;
  emitter.gravity = vec3(0, -6.0f, 0);
  emitter.startColor = Rgb(0xfff4e0);
  // Alpha ends at 0, so the dust fades out; this relies on its material being transparent.
  emitter.endColor = vec4(1.0f, 0.8f, 0.7f, 0.0f);

  auto& camera = scene.Create("Main Camera");
  // Below the cutter and 8 units out along -z; the negative pitch tilts the view up along the
  // track.
  camera.transform.SetLocalPosition(vec3(0.0f, -3.6f, -8.0f));
  camera.transform.SetLocalEulerAngles(vec3(-24.0f, 0.0f, 0.0f));
  auto& view = camera.Add<engine::Camera>();
  view.fieldOfView = 62.0f;
  view.sky = sky;
}

}  // namespace spinward
