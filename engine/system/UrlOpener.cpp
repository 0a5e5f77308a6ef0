/*
 * Decides which web addresses may be opened and holds the opener that starts the browser. The two
 * halves are separate: Open does not call CheckOpenableUrl, so the check has to come before it.
 */
#include "engine/system/UrlOpener.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"

namespace engine {
namespace {

std::unique_ptr<UrlOpener>& Slot() {
  static std::unique_ptr<UrlOpener> slot;
  return slot;
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

}  // namespace

UrlOpener& UrlOpener::Instance() {
  // Also runs after SetInstance(nullptr), which is how an emptied slot gets its default back.
  if (!Slot()) Slot() = std::make_unique<SdlUrlOpener>();
  return *Slot();
}

// The caller owns the returned opener; references obtained earlier from Instance point to it and
// last only as long as it does.
std::unique_ptr<UrlOpener> UrlOpener::SetInstance(std::unique_ptr<UrlOpener> opener) {
  std::unique_ptr<UrlOpener> previous = std::move(Slot());
  Slot() = std::move(opener);
  return previous;
}

bool SdlUrlOpener::Open(const std::string& url) {
  if (SDL_OpenURL(url.c_str()) == 0) return true;
  Log::Warning(std::string("OpenUrl: the browser could not be started: ") + SDL_GetError());
  return false;
}

std::string CheckOpenableUrl(std::string_view url) {
  std::size_t colon = url.find(':');
  // A scheme is letters, digits, '+', '-' and '.', starting with a letter.
  bool hasScheme =
      colon != std::string_view::npos && colon > 0 && std::isalpha(static_cast<unsigned char>(url[0])) &&
      std::all_of(url.begin(), url.begin() + static_cast<long>(colon),
                  [](unsigned char c) { return std::isalnum(c) || c == '+' || c == '-' || c == '.'; });
  if (!hasScheme) return "an address without a scheme: only http:// and https:// addresses are opened";
  std::string scheme = Lower(url.substr(0, colon));
  if (scheme != "http" && scheme != "https") {
    return "an address with the scheme '" + scheme + "': only http:// and https:// addresses are opened";
  }
  std::string_view rest = url.substr(colon + 1);
  if (rest.substr(0, 2) != "//" || rest.size() == 2 || rest[2] == '/') {
    return "an " + scheme + " address without a host";
  }
  bool clean = std::none_of(url.begin(), url.end(), [](unsigned char c) { return c <= ' ' || c == 0x7f; });
  if (!clean) return "an " + scheme + " address with spaces or control characters (encode them first)";
  return {};
}

}  // namespace engine
