#include "app/bot/Autoplay.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "app/bot/TrackView.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "game/core/GameManager.h"
#include "game/core/SettingsKeys.h"
#include "game/player/PlayerController.h"
#include "platform/settings/SettingsStore.h"

namespace spinward::bot {
namespace {

// The process's resident memory now (for the benchmarks' growth figure), or -1.
long ResidentKb() {
  const int file = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
  if (file < 0) return -1;
  char text[128] = {};
  const ssize_t got = ::read(file, text, sizeof text - 1);
  ::close(file);
  long pages = 0, resident = -1;
  if (got <= 0 || std::sscanf(text, "%ld %ld", &pages, &resident) != 2) return -1;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

double NowMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

int StoredInt(std::string_view key, int fallback) {
  return platform::SettingsStore::Instance().GetInt(key, fallback);
}

PilotSettings Pilot(const AutoplaySettings& settings) {
  PilotSettings pilot;
  pilot.reactionFrames = static_cast<int>(std::lround(settings.reactionMs / (1000.0 * pilot.frameSeconds)));
  return pilot;
}

}  // namespace

std::string ToJson(const AttemptResult& r) {
  char line[256];
  std::snprintf(
      line, sizeof line,
      "{\"attempt\":%d,\"level\":%d,\"won\":%s,\"score\":%d,\"coins\":%d,\"keys\":%d,\"revived\":%s,"
      "\"frames\":%lld}",
      r.attempt, r.level, r.won ? "true" : "false", r.score, r.coins, r.keys, r.revived ? "true" : "false",
      r.frames);
  return line;
}

Autoplay::Autoplay(engine::Runtime& runtime, const AutoplaySettings& settings,
                   std::function<void(const std::string&)> write)
    : runtime_(runtime),
      settings_(settings),
      write_(std::move(write)),
      // Two streams of the bot's seed: the hands on the track and the taps on the screens.
      run_(Pilot(settings), settings.seed ^ 0x9e3779b97f4a7c15ull),
      screens_(Pilot(settings).reactionFrames, settings.seed ^ 0xc2b2ae3d27d4eb4full, settings.controls),
      startLevel_(StoredInt(keys::kLevel, keys::kDefaultLevel)) {}

void Autoplay::EndFrame() {
  if (frameBegan_ < 0.0) return;
  work_.Add(NowMs() - frameBegan_);
  frameBegan_ = -1.0;
}

void Autoplay::SetHand(bool down) {
  if (down == handDown_) return;
  engine::Input::Inject(down ? engine::InputEvent::Press() : engine::InputEvent::Release());
  handDown_ = down;
  run_.Moved();
}

void Autoplay::BeginFrame() {
  const double now = NowMs();
  if (lastFrameAt_ >= 0.0) {
    times_.Add(now - lastFrameAt_);
    // The frames of the first attempts once loaded are where first uses (a shader, a picture)
    // would show.
    if (played_ && done_ < kFirstUseAttempts)
      firstUseWorstMs_ = std::max(firstUseWorstMs_, now - lastFrameAt_);
  }
  if (startedAt_ < 0.0) startedAt_ = now;
  lastFrameAt_ = now;
  frameBegan_ = now;
  ++frames_;

  run_.See(Look(runtime_));
  if (screens_.Tapping()) {
    screens_.ContinueTap();
    return;
  }
  const bool inRun = Account();
  // Loaded once the game manager is there (the menu of the gameplay scene).
  if (!played_) played_ = runtime_.Find(kGameManagerObjectName) != nullptr;
  if (runtime_.QuitRequested()) return;
  const std::optional<Offer> offer = screens_.Look(runtime_);
  if (screens_.AdvertShown()) {
    // Game time stands still under an advert while the frames go on (as fast as they can, headless):
    // they count against neither bound.
    lastActiveFrame_ = frames_;
    ++progressFrame_;
  }
  if (offer) {
    // A hand still down from the run must come up before it can tap.
    if (handDown_) {
      SetHand(false);
      return;
    }
    if (offer->ready) {
      screens_.StartTap(*offer);
      lastActiveFrame_ = frames_;
    }
    return;
  }
  if (inRun) lastActiveFrame_ = frames_;
  // Off the track (a screen the bot has nothing to press on, a scene loading) the hand stays up: a
  // press there would land on whatever lies under the last tap.
  SetHand(inRun && run_.WantHold(handDown_));
  if (frames_ - lastActiveFrame_ > kStallFrames) {
    GiveUp("nothing to press on the screens for " + std::to_string(kStallFrames / 60) + " s");
  }
}

bool Autoplay::Account() {
  engine::SceneObject* object = runtime_.Find(kGameManagerObjectName);
  GameManager* manager = object ? object->Get<GameManager>() : nullptr;
  if (!manager) {
    // Loading: the boot scene's, not the screens'; it counts against neither bound.
    lastActiveFrame_ = progressFrame_ = frames_;
    return false;
  }
  if (managerSeen_.Get() != manager) {
    // A new life of the gameplay scene: the screens of an attempt that ended are behind it, and
    // what they gave is stored.
    managerSeen_ = engine::Ref<engine::Object>(manager);
    if (running_ && ended_) Finish();
    running_ = ended_ = false;
    run_.Forget();
    if (runtime_.QuitRequested()) return false;
  }
  const GameManager::GameState state = manager->CurrentGameState();
  if (!running_ && state == GameManager::GameState::Game) {
    running_ = true;
    current_ = {};
    current_.attempt = done_ + 1;
    current_.level = manager->Level();
    runStartFrame_ = progressFrame_ = frames_;
    screens_.NewAttempt();
  }
  if (running_ && ended_ && state == GameManager::GameState::Game) {
    // Back in the run after its game over: a revive.
    ended_ = false;
    current_.revived = true;
  }
  if (running_ && !ended_ && state == GameManager::GameState::GameOver) {
    ended_ = true;
    current_.won = manager->PlayerWon();
    current_.score = manager->Score();
    if (!current_.won && engine::Log::ConsoleLevel() <= engine::LogLevel::Debug) LogLoss();
  }
  if (frames_ - progressFrame_ > kAttemptFrames) {
    GiveUp("attempt " + std::to_string(done_ + 1) + " is not over after " +
           std::to_string(kAttemptFrames / 3600) + " minutes");
  }
  return state == GameManager::GameState::Game;
}

void Autoplay::Finish() {
  current_.coins = StoredInt(keys::kCoins, keys::kDefaultCoins);
  current_.keys = StoredInt(keys::kKeyAmount, keys::kDefaultKeyAmount);
  current_.frames = frames_ - runStartFrame_;
  progressFrame_ = frames_;
  ++done_;
  if (current_.won) ++wins_;
  write_(ToJson(current_));
  engine::Log::Info("autoplay: attempt " + std::to_string(current_.attempt) + " at level " +
                    std::to_string(current_.level) + (current_.won ? ": won" : ": lost") + ", score " +
                    std::to_string(current_.score) + " in " + std::to_string(current_.frames) +
                    " frames, rss " + std::to_string(ResidentKb()) + " kB");
  if (done_ >= settings_.attempts) runtime_.RequestQuit();
}

void Autoplay::GiveUp(const std::string& why) {
  if (failed_) return;
  failed_ = true;
  engine::Log::Error("autoplay: " + why + "; stopping after " + std::to_string(done_) + " of " +
                     std::to_string(settings_.attempts) + " attempts");
  runtime_.RequestQuit();
}

void Autoplay::LogLoss() const {
  // For tuning the bot and the levels: what broke the cutter and what stood around it.
  const TrackSight sight = Look(runtime_);
  const engine::SceneObject* cutter = runtime_.Find("Cutter");
  const PlayerController* controller = cutter ? cutter->Get<PlayerController>() : nullptr;
  std::string line =
      "autoplay: attempt " + std::to_string(current_.attempt) + " broke at y " +
      std::to_string(sight.cutterY) + " by " +
      (controller && controller->LastDeathCause() == PlayerController::DeathCause::Obstacle ? "an obstacle"
                                                                                            : "a pipe") +
      (handDown_ ? ", hand down" : ", hand up") + "; near:";
  static const char* const kNames[] = {"pipe", "obstacle", "inverse", "finish"};
  for (std::size_t i = 0; i < sight.count; ++i) {
    const TrackFeature& f = sight.features[i];
    if (f.y < sight.cutterY - 12.0f || f.y > sight.cutterY + 4.0f) continue;
    line += std::string(" ") + kNames[static_cast<int>(f.kind)] + "@" + std::to_string(f.y);
    if (f.kind == FeatureKind::Pipe) line += "/" + std::to_string(f.size);
  }
  engine::Log::Debug(line);
}

std::string Autoplay::Summary() const {
  char line[160];
  std::snprintf(line, sizeof line,
                "{\"summary\":true,\"attempts\":%d,\"wins\":%d,\"levels_gained\":%d,\"frames\":%lld}", done_,
                wins_, StoredInt(keys::kLevel, keys::kDefaultLevel) - startLevel_,
                static_cast<long long>(runtime_.GetTime().frameCount));
  return line;
}

void Autoplay::FrameTimes::Add(double milliseconds) {
  const int bin = std::clamp(static_cast<int>(milliseconds * 10.0), 0, kBins);
  ++counts[static_cast<std::size_t>(bin)];
  ++frames;
}

double Autoplay::FrameTimes::Percentile(double fraction) const {
  if (frames == 0) return 0.0;
  const auto wanted = static_cast<long long>(std::ceil(fraction * static_cast<double>(frames)));
  long long seen = 0;
  for (int bin = 0; bin <= kBins; ++bin) {
    seen += counts[static_cast<std::size_t>(bin)];
    if (seen >= wanted) return (bin + 1) / 10.0;  // the bin's upper edge
  }
  return kBins / 10.0;
}

std::string Autoplay::Report() const {
  const double wallSeconds = startedAt_ < 0.0 ? 0.0 : (lastFrameAt_ - startedAt_) / 1000.0;
  char line[320];
  std::snprintf(line, sizeof line,
                "autoplay: %d attempts, %d won, %lld frames in %.2f s; frame ms median %.1f, p99 %.1f, "
                "worst %.1f, worst in the first attempts %.1f; work ms median %.1f, p99 %.1f",
                done_, wins_, static_cast<long long>(runtime_.GetTime().frameCount), wallSeconds,
                times_.Percentile(0.5), times_.Percentile(0.99), times_.Percentile(1.0), firstUseWorstMs_,
                work_.Percentile(0.5), work_.Percentile(0.99));
  return line;
}

}  // namespace spinward::bot
