/*
 * Fills the application identifier into a store address template at start and opens the result
 * when the rate control is clicked. Creation wires both controls, and each of them ends by
 * deactivating the owning object.
 */
#include "game/screens/AppRating.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/system/Application.h"
#include "engine/ui/Button.h"
#include "platform/settings/SettingsKeys.h"
#include "platform/settings/SettingsStore.h"

namespace spinward {

void AppRating::OnCreate() {
  if (buttonGo) buttonGo->onClick.Subscribe([this] { OnClick(); });
  if (buttonClose) buttonClose->onClick.Subscribe([this] { Owner().SetActive(false); });
}

void AppRating::OnStart() {
  url = BuildUrl(AndroidRatingURI, engine::Application::Identifier());
}

void AppRating::OnClick() {
  platform::SettingsStore::Instance().SetInt(platform::settings_keys::kIsRating, 1);
  if (url.empty()) {
    engine::Log::Warning(kNoStoreWarning);
  } else {
    engine::Application::OpenUrl(url);
  }
  Owner().SetActive(false);
}

std::string AppRating::PercentEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // Plain char may be signed, so a byte such as 0xC3 could be negative and the shift below would
    // index before the start of kHex.
    const auto byte = static_cast<unsigned char>(c);
    const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                            (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
                            byte == '~';
    if (unreserved) {
      out += c;
    } else {
      // The high half goes first: '/' is 0x2F and becomes "%2F".
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    }
  }
  return out;
}

std::string AppRating::BuildUrl(std::string_view pattern, std::string_view identifier) {
  const std::string encoded = PercentEncode(identifier);
  std::string out;
  std::size_t from = 0;
  // The search resumes in the pattern behind the placeholder, so inserted text is never searched:
  // "a{0}b{0}" with "x.y" gives "ax.ybx.y".
  for (std::size_t at = pattern.find(kPlaceholder); at != std::string_view::npos;
       at = pattern.find(kPlaceholder, from)) {
    out.append(pattern.substr(from, at - from));
    out += encoded;
    from = at + kPlaceholder.size();
  }
  // With a placeholder at the very end, `from` equals the pattern's size and substr yields an
  // empty tail.
  out.append(pattern.substr(from));
  return out;
}

engine::Method AppRating::FindMethod(std::string_view name) const {
  return FindIn(name, {engine::Bind("OnClick", &AppRating::OnClick)}, Component::FindMethod(name));
}

}  // namespace spinward
