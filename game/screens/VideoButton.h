#pragma once
// A control that asks for a rewarded video (the revive, the doubled reward, the menu's coins, the
// prop box's box, the chests' keys). While no video is ready it is drawn dimmed, and a press on it
// says so in one line on screen; the press still reaches the control's own action, which finds no
// video and logs it as before. Without adverts at all (no services, or the network off: --no-ads)
// the control is not shown.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class Label;
}

namespace spinward {

class Notice;

class VideoButton : public engine::Component {
  ENGINE_COMPONENT(VideoButton)

 public:
  static constexpr std::string_view kNotReady = "notice.no_video";  // the text key
  static constexpr engine::vec4 kDimmed{0.55f, 0.55f, 0.55f, 0.7f};

  // A video would show now if asked for.
  static bool VideoReady();
  // Adverts come at all.
  static bool AdsOn();
  bool Dimmed() const { return dimmed_; }

 protected:
  void OnCreate() override;
  void OnEnable() override { Apply(); }
  // After the frame's game code, before it is drawn: a screen that showed the control this frame
  // has it hidden again before anyone sees it when there are no adverts.
  void OnLateUpdate() override;

 private:
  void Apply();
  bool dimmed_ = false;
};

// One line of text over the screens for a moment (real time, so it also shows under a held game).
// The scene's one notice is reached through Instance().
class Notice : public engine::Component {
  ENGINE_COMPONENT(Notice)

 public:
  static constexpr float kSeconds = 2.5f;
  engine::Ref<engine::SceneObject> panel;  // shown while the line is
  engine::Ref<engine::Label> text;

  static engine::Ref<Notice> Instance() { return instance; }
  void Show(const std::string& line);
  bool Showing() const;
  std::string Text() const;

 protected:
  void OnCreate() override { instance = engine::Ref<Notice>(this); }
  void OnDestroy() override {
    if (instance.Get() == this) instance.Reset();
  }
  void OnUpdate() override;

 private:
  static inline engine::Ref<Notice> instance;
  float left_ = 0.0f;
};

}  // namespace spinward
