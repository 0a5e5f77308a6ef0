#pragma once
// The game's door to a social network: the three operations the boot scene uses. The game relies
// on nothing a service reports; a failing service never stops the game.
//
//   auto& social = platform::SocialService::Instance();
//   if (social.IsInitialized()) social.ActivateApp();
//   else social.Initialize([] { platform::SocialService::Instance().ActivateApp(); });
//
// The desktop service has no network: it records each activation as one JSON line appended to
// "events.jsonl" in the data directory (created with mode 0600),
//   {"event":"activate","time":"2026-12-24T11:40:05Z","app":"io.github.spinward.Spinward"}
// and logs a warning the first time a line cannot be written (no data directory, a full disk, no
// permission), then stays quiet.

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

class SocialService {
 public:
  virtual ~SocialService() = default;

  virtual bool IsInitialized() const = 0;
  // Starts the service; `onComplete` runs once it is ready (possibly before this returns).
  virtual void Initialize(std::function<void()> onComplete) = 0;
  // Tells the network that the application was opened.
  virtual void ActivateApp() = 0;

  // The one-instance slot; holds a DesktopSocialService until something else is installed.
  // SetInstance returns the service it replaces; null empties the slot (a fresh default follows).
  static SocialService& Instance();
  static std::unique_ptr<SocialService> SetInstance(std::unique_ptr<SocialService> service);
};

class DesktopSocialService : public SocialService {
 public:
  using Clock = std::function<std::chrono::system_clock::time_point()>;
  static constexpr std::string_view kFileName = "events.jsonl";

  // Writes to the program's data directory and names the program's identifier, both read at each
  // activation (engine::Application), with the system clock.
  DesktopSocialService() = default;
  // Writes to `file` and names `app` (tests, tools).
  DesktopSocialService(std::filesystem::path file, std::string app, Clock now);

  bool IsInitialized() const override { return initialized_; }
  void Initialize(std::function<void()> onComplete) override;
  void ActivateApp() override;

  // One activation as its line, without the line feed; `time` is written in UTC to the second.
  static std::string ActivationLine(std::string_view app, std::chrono::system_clock::time_point time);

 private:
  std::filesystem::path file_;  // empty: <data directory>/events.jsonl
  std::string app_;             // empty: the program's identifier
  Clock now_;
  bool initialized_ = false;
  bool failureLogged_ = false;
};

}  // namespace platform
