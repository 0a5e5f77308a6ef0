#pragma once
// Opening a web address in the player's browser. An interface so tests put a fake in the slot and
// never launch a browser; the program's default hands the address to SDL_OpenURL, which starts
// xdg-open with the address as one argument (no shell, so nothing in the address is a command).
// Application::OpenUrl checks the address before any opener sees it.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  // Hands the address on; true when the browser was started (not that the page opened).
  virtual bool Open(const std::string& url) = 0;

  // The one-instance slot; holds an SdlUrlOpener until something else is installed. SetInstance
  // returns the opener it replaces; null empties the slot (a fresh default follows).
  static UrlOpener& Instance();
  static std::unique_ptr<UrlOpener> SetInstance(std::unique_ptr<UrlOpener> opener);
};

class SdlUrlOpener : public UrlOpener {
 public:
  bool Open(const std::string& url) override;
};

// Remembers every address it was given and opens nothing (tests, headless runs).
class RecordingUrlOpener : public UrlOpener {
 public:
  bool Open(const std::string& url) override {
    opened.push_back(url);
    return result;
  }
  std::vector<std::string> opened;
  bool result = true;
};

// Empty when `url` may be opened (an http or https address with a host and no spaces or control
// characters), else why not. The reason names the scheme only: an address may carry a token.
std::string CheckOpenableUrl(std::string_view url);

}  // namespace engine
