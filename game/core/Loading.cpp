#include "game/core/Loading.h"

#include "engine/ui/Image.h"
#include "game/scenes/RunInfo.h"
#include "game/scenes/Scenes.h"
#include "platform/social/SocialService.h"

namespace spinward {
namespace {

constexpr float kLoadedProgress = 0.9f;  // a built scene waiting at the closed gate reports this

}  // namespace

void Loading::OnStart() {
  StartRoutine(LoadScenes());
  // The switch never waits for the social network, nor looks at what it reports.
  platform::SocialService& social = platform::SocialService::Instance();
  if (social.IsInitialized()) {
    social.ActivateApp();
  } else {
    social.Initialize([] { platform::SocialService::Instance().ActivateApp(); });
  }
}

float Loading::LoadProgress() const {
  return async ? async->Progress() : 0.0f;
}

void Loading::Show(int percent) {
  if (m_pProgress) m_pProgress->fillAmount = static_cast<float>(percent) / 100.0f;
}

engine::Routine Loading::LoadScenes() {
  int nDisPlayProgress = 0;
  async = engine::Runtime::Current().LoadSceneAsync(kGamePlaySceneName);
  async->SetActivationAllowed(false);
  for (;;) {
    const float reported = LoadProgress();
    if (reported >= kLoadedProgress) break;
    // Read once per climb: the bar steps up to what the load said, one percent a frame.
    progress = static_cast<int>(reported * 100.0f);
    while (nDisPlayProgress < progress) {
      ++nDisPlayProgress;
      Show(nDisPlayProgress);
      co_await engine::WaitEndOfFrame{};
    }
    co_await engine::NextFrame{};
  }
  progress = 100;
  // The gameplay scene is built: the menu's two skin pictures are made now, one a frame, rather
  // than in the menu's first frame. The shop's and the skin offer's stay made when first shown: made
  // ahead, every picture of the catalogue would be kept for the whole run (about 1.7 MB), shop or no.
  std::size_t picturesMade = 0;
  while (nDisPlayProgress < progress) {
    ++nDisPlayProgress;
    Show(nDisPlayProgress);
    if (picturesMade < 2) MenuInfo::PreparePicture(picturesMade++ == 1);
    co_await engine::WaitEndOfFrame{};
  }
  // Resumed after the frame that drew the full bar: only now may the gameplay scene take over.
  async->SetActivationAllowed(true);
}

}  // namespace spinward
