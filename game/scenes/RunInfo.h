#pragma once
// What the screens say about where the player stands, read off the game each frame (they change
// nothing of the game's state):
//   FinishMarker  once the level's progress reads 100% the finish is still ahead: the HUD's bar
//                 becomes a "FINISH" marker whose fill counts down the climb left to the finish
//                 and whose label gives it ("23 m", written when the number changes), until the cutter
//                 reaches it. The stored progress and the game manager's ProgressFill keep their meaning;
//                 only the bar and its label show the climb instead.
//   MenuInfo      the start menu names the level to be played and the best score, and shows the
//                 pictures of the selected pipe and ring skins by the buttons that change them (the
//                 idle track behind wears them already, under whatever theme the attempt drew).

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/core/Language.h"

namespace engine {
class Image;
class Label;
}  // namespace engine

namespace spinward {

class FinishMarker : public engine::Component {
  ENGINE_COMPONENT(FinishMarker)
 public:
  engine::Ref<engine::Image> fill;        // the progress bar's fill
  engine::Ref<engine::Label> climb;       // the percent label: the climb left once the bar is full
  engine::Ref<engine::SceneObject> word;  // "FINISH", shown with the marker

  // The climb left as the label shows it: whole units up, "0 m" at the finish.
  static std::string ClimbText(float units);
  static int ClimbUnits(float units);
  bool Showing() const { return climbAtFull_ >= 0.0f; }
  // How far the cutter has still to climb to the finish (valid while Showing).
  float ClimbLeft() const { return climbLeft_; }

 protected:
  void OnStart() override;
  void OnUpdate() override;

 private:
  float climbAtFull_ = -1.0f;  // the climb left when the bar first read full; < 0: not yet
  float climbLeft_ = 0.0f;
  int shownUnits_ = -1;
  Language shownLanguage_ = Language::English;
};

class MenuInfo : public engine::Component {
  ENGINE_COMPONENT(MenuInfo)
 public:
  engine::Ref<engine::Label> level;  // "LEVEL 4"
  engine::Ref<engine::Label> best;   // "BEST 260"
  engine::Ref<engine::Image> pipeSkin;
  engine::Ref<engine::Image> ringSkin;

  // Makes the picture of the selected pipe skin (or ring skin) now, ahead of the menu's first
  // frame: the loading screen calls it while the gameplay scene waits, its templates made.
  static void PreparePicture(bool ring);

 protected:
  void OnEnable() override;
  void OnUpdate() override;

 private:
  void Refresh();
  static constexpr float kRefreshSeconds = 0.5f;
  float sinceRefresh_ = 0.0f;
  Language shownLanguage_ = Language::English;
  std::string shownPipe_, shownRing_;
};

}  // namespace spinward
