#pragma once
// The rate-the-game prompt: a modal layer the game manager shows at some game overs. The rate
// control opens this game's page in the platform's app store and stores "isRating" = 1, so the
// prompt never returns; the close control only hides it.
//
// The store page comes from the build's address template (BuildSettings: scheme and host, path
// /store/apps/details, query "id={0}"), with "{0}" replaced by the application identifier,
// percent-encoded. A build without a store (the desktop default) has an empty template: the rate
// control then stores the flag, logs "Unable to open URL, invalid OS" and opens nothing. Addresses
// are opened only through engine::Application::OpenUrl.

#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
}

namespace spinward {

class AppRating : public engine::Component {
  ENGINE_COMPONENT(AppRating)

 public:
  static constexpr std::string_view kPlaceholder = "{0}";
  static constexpr std::string_view kNoStoreWarning = "Unable to open URL, invalid OS";

  // Fixed for the build: StorePageTemplate(LoadBuildSettings().store), set by the scene.
  std::string AndroidRatingURI;
  engine::Ref<engine::Button> buttonGo;
  engine::Ref<engine::Button> buttonClose;

 private:
  std::string url;  // built on the first frame

 public:
  const std::string& Url() const { return url; }

  // The rate action (bound to buttonGo).
  void OnClick();

  // `pattern` with every "{0}" replaced by `identifier`, percent-encoded; empty for an empty pattern.
  static std::string BuildUrl(std::string_view pattern, std::string_view identifier);
  // Every byte but the unreserved ones (A-Z a-z 0-9 - . _ ~) as %XX, upper-case hex.
  static std::string PercentEncode(std::string_view text);

  engine::Method FindMethod(std::string_view name) const override;

 protected:
  void OnCreate() override;
  void OnStart() override;
};

}  // namespace spinward
