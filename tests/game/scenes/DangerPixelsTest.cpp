// The danger language as drawn: in every shipped theme a wider pipe's lip, a solid obstacle and an
// inverse obstacle are rendered offscreen beside a ring of props, and the pixels read back show
// each hazard in the same colour and brightness whatever the theme, and apart from the props as a
// player with normal vision, red-green (protan, deutan) or blue-yellow (tritan) colour blindness
// sees them.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "game/scenes/Templates.h"
#include "game/track/DangerColours.h"
#include "game/track/LevelTheme.h"
#include "game/track/Pipe.h"
#include "game/track/PropLine.h"
#include "tests/game/scenario/ScreenRun.h"

namespace {

using engine::vec3;
namespace danger = spinward::danger;

// What one theme's frame shows at the hazards' and a prop's front points.
struct Drawn {
  vec3 lip, solid, inverse, prop;
};

class Stage {
 public:
  explicit Stage(scenario::ScreenRun& run) : run_(run) {}

  // Clears the generated track from view and builds, ahead of the cutter: a medium segment (its
  // lip at its foot, its rings of props), a solid obstacle and an inverse obstacle on it.
  void Build() {
    for (const auto& segment : spinward::PipeGenerator::Instance()->listOfGeneratedPipes) {
      if (segment) segment->SetActive(false);
    }
    run_.Player()->speed = 0.0f;  // the frames of every theme see the same places
    base_ = run_.Player()->GetTransform().Position().y + 1.5f;
    const engine::quat none(1.0f, 0.0f, 0.0f, 0.0f);
    segment_ = &engine::Instantiate(*spinward::GameTemplate(spinward::kSegmentNames[1]), nullptr,
                                    vec3(0.0f, base_, 0.0f), none);
    engine::Instantiate(*spinward::GameTemplate(spinward::kObstacleNames[1]), nullptr,
                        vec3(0.0f, base_ + 5.0f, 0.0f), none);
    engine::Instantiate(*spinward::GameTemplate(spinward::kInverseObstacleNames[1]), nullptr,
                        vec3(0.0f, base_ + 8.0f, 0.0f), none);
  }

  Drawn Read() {
    run_.Frames(1);
    EXPECT_TRUE(run_.render->ReadPixels(size_, pixels_));
    Drawn drawn;
    // Front points, towards the camera (which looks along +z): the lip's amber stripe, the
    // collar's side, a white dash of the ring, and the prop of the lowest ring nearest the camera.
    drawn.lip = At(vec3(0.0f, base_ + 0.35f, -(spinward::kCoreRadius[1] + 0.1f)));
    drawn.solid = At(vec3(0.0f, base_ + 5.0f, -(spinward::kCoreRadius[1] + 0.3f)));
    // The ring's white dashes sit half a dash round from its dark ones, one of which faces the camera.
    const float halo = spinward::kCutterOpenRadius[1] + 0.12f;
    const float white = 1.5f * 3.14159265f + 3.14159265f / 16.0f;
    drawn.inverse = At(vec3(halo * std::cos(white), base_ + 8.0f, halo * std::sin(white)));
    const spinward::PropLine* line =
        segment_->FindChild("Lines")->GetAllInChildren<spinward::PropLine>().front();
    const engine::Rigidbody* nearest = nullptr;
    for (const auto& body : line->propsList) {
      if (!nearest || body->Owner().transform.Position().z < nearest->Owner().transform.Position().z) {
        nearest = body.Get();
      }
    }
    EXPECT_NE(nearest, nullptr);
    if (nearest) drawn.prop = At(nearest->Owner().transform.Position());
    return drawn;
  }

 private:
  // The median of a 5×5 patch of the frame around where `world` is drawn.
  vec3 At(const vec3& world) const {
    const engine::Camera* camera = engine::Camera::Main();
    const vec3 seen =
        camera->WorldToViewport(world, static_cast<float>(size_.x) / static_cast<float>(size_.y));
    const int cx = static_cast<int>(seen.x * static_cast<float>(size_.x));
    const int cy = static_cast<int>((1.0f - seen.y) * static_cast<float>(size_.y));
    std::array<std::vector<float>, 3> channels;
    for (int dy = -2; dy <= 2; ++dy) {
      for (int dx = -2; dx <= 2; ++dx) {
        const int x = std::clamp(cx + dx, 0, size_.x - 1), y = std::clamp(cy + dy, 0, size_.y - 1);
        const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(size_.x) +
                                          static_cast<std::size_t>(x)) *
                                         4];
        for (int c = 0; c < 3; ++c) channels[static_cast<std::size_t>(c)].push_back(p[c] / 255.0f);
      }
    }
    vec3 median;
    for (int c = 0; c < 3; ++c) {
      std::vector<float>& v = channels[static_cast<std::size_t>(c)];
      std::nth_element(v.begin(), v.begin() + 12, v.end());
      median[c] = v[12];
    }
    return median;
  }

  scenario::ScreenRun& run_;
  float base_ = 0.0f;
  engine::SceneObject* segment_ = nullptr;
  glm::ivec2 size_{0};
  std::vector<std::uint8_t> pixels_;
};

TEST(DangerPixels, EachHazardDrawsAlikeInEveryThemeAndApartFromTheProps) {
  scenario::ScreenRun run(11, /*drawn=*/true);
  ASSERT_TRUE(run.render) << "offscreen GL is needed";
  run.Boot(false);
  run.Press("Start Button");  // the menu's shade off the track; the cutter rolls
  Stage stage(run);
  stage.Build();
  auto* theme = run.Find("Level Theme")->Get<spinward::LevelTheme>();
  ASSERT_NE(theme, nullptr);
  spinward::LevelTheme::previewMode = true;
  std::vector<Drawn> drawn;
  for (std::size_t i = 0; i < theme->materialGroups.size(); ++i) {
    theme->selectedIdx = static_cast<int>(i);
    run.Frames(1);  // the preview applies the theme
    drawn.push_back(stage.Read());
  }
  spinward::LevelTheme::previewMode = false;
  ASSERT_GE(drawn.size(), 6u);

  for (std::size_t i = 0; i < drawn.size(); ++i) {
    SCOPED_TRACE("theme " + std::to_string(i));
    const Drawn& d = drawn[i];
    const struct {
      const char* name;
      vec3 colour, inFirstTheme;
    } hazards[] = {{"the lip", d.lip, drawn[0].lip},
                   {"the solid obstacle", d.solid, drawn[0].solid},
                   {"the inverse obstacle", d.inverse, drawn[0].inverse}};
    for (const auto& hazard : hazards) {
      SCOPED_TRACE(hazard.name);
      // The same whatever the theme (the light and the sky's haze move it a little at most).
      EXPECT_LT(danger::Difference(hazard.colour, hazard.inFirstTheme), 8.0f);
      for (danger::Vision vision : danger::kVisions) {
        EXPECT_GE(
            danger::Difference(danger::Simulate(hazard.colour, vision), danger::Simulate(d.prop, vision)),
            15.0f)
            << "against the props in " << danger::Name(vision) << " vision";
      }
    }
  }
}

}  // namespace
