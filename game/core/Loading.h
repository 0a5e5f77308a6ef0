#pragma once
// The boot scene's controller: loads the gameplay scene in the background behind a progress bar,
// switches to it once the bar is full, and announces the application's activation to the social
// network (platform::SocialService), which the switch never waits for.
//
// The bar moves by exactly one percent a frame and never backwards. While the load reports less
// than 0.9 the bar follows it (at most 89 percent); once the load reports 0.9 or more (the scene
// is built and waits at the closed activation gate) the bar runs on to 100, and the gate opens
// only after a frame has been drawn with the full bar.

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Runtime.h"

namespace engine {
class Image;
}

namespace spinward {

class Loading : public engine::Component {
  ENGINE_COMPONENT(Loading)

 public:
  std::shared_ptr<engine::AsyncSceneLoad> async;
  engine::Ref<engine::Image> m_pProgress;  // configured with the scene; its fill runs 0..1

 private:
  int progress = 0;  // the percent the bar is heading for

 public:
  int Progress() const { return progress; }

 protected:
  void OnStart() override;
  // The load's progress, 0..1 (a test reports its own sequence here).
  virtual float LoadProgress() const;

 private:
  engine::Routine LoadScenes();
  void Show(int percent);
};

}  // namespace spinward
