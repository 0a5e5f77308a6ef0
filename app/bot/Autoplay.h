#pragma once
// The autoplay bot: plays attempts of the real game through the same input path as a player
// (presses and releases of the primary pointer), with a reaction delay and a little timing noise
// from its own seed. The run is the RunPilot's, the screens the ScreenPilot's; this system watches
// the attempts go by, writes one JSON line for each and a summary, and asks the runtime to stop
// once the attempts are played.
//
//   {"attempt":1,"level":1,"won":true,"score":40,"coins":13,"keys":0,"revived":false,"frames":812}
//   {"summary":true,"attempts":N,"wins":W,"levels_gained":L,"frames":F}
//
// An attempt's line is written once its screens are behind it (the next life of the gameplay scene
// begins), so that its coins and keys, the player's totals as stored then, include the rewards
// taken after the run. `frames` counts the attempt's frames from the start of its run to that
// moment.
//
// It never hangs: when the screens offer nothing it can press for kStallFrames, or an attempt (from
// the end of the last one) goes on for kAttemptFrames, it says why on the log (an error) and stops the run;
// Failed() tells.
//
// It runs first in every frame (before the input system latches what it injected), and allocates
// nothing in a frame that writes no line.

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "app/bot/RunPilot.h"
#include "app/bot/ScreenPilot.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"

namespace spinward::bot {

struct AutoplaySettings {
  int attempts = 1;
  int reactionMs = 250;
  std::uint64_t seed = 0;
  std::span<const ControlSpec> controls = kControls;  // another table in tests; copied by the bot
};

struct AttemptResult {
  int attempt = 0;
  int level = 0;
  bool won = false;
  int score = 0;
  int coins = 0;
  int keys = 0;
  bool revived = false;
  long long frames = 0;
};

std::string ToJson(const AttemptResult& result);

class Autoplay : public engine::FrameSystem {
 public:
  static constexpr int kSystemOrder = engine::InputSystem::kSystemOrder - 1;

  // `write` takes each JSON line (without the line feed).
  Autoplay(engine::Runtime& runtime, const AutoplaySettings& settings,
           std::function<void(const std::string&)> write);

  void BeginFrame() override;
  void EndFrame() override;

  // The summary line: attempts finished, wins, levels gained since the bot started, frames run.
  std::string Summary() const;
  int AttemptsDone() const { return done_; }
  bool Failed() const { return failed_; }

  static constexpr long long kStallFrames = 60 * 60;         // a minute of game time
  static constexpr long long kAttemptFrames = 20 * 60 * 60;  // twenty minutes
  int Wins() const { return wins_; }

  // Wall times for the closing log line: of each frame, start to start, and of each frame's own
  // work, from the bot's BeginFrame (the first system of a step) to its EndFrame (after the render
  // and any scene switch). Where the host paces the frames (the browser's animation frames), only
  // the second says what a frame costs.
  struct FrameTimes {
    static constexpr int kBins = 2000;  // 0.1 ms each, up to 200 ms
    std::array<std::uint32_t, kBins + 1> counts{};
    long long frames = 0;
    void Add(double milliseconds);
    double Percentile(double fraction) const;
  };
  const FrameTimes& Times() const { return times_; }
  const FrameTimes& WorkTimes() const { return work_; }
  // "autoplay: ..." with the frame-time figures; written to the log by the caller at the end.
  std::string Report() const;

 private:
  // Follows the attempt under way; true while its run is on.
  bool Account();
  void Finish();
  void GiveUp(const std::string& why);
  void LogLoss() const;
  void SetHand(bool down);

  engine::Runtime& runtime_;
  AutoplaySettings settings_;
  std::function<void(const std::string&)> write_;
  RunPilot run_;
  ScreenPilot screens_;

  bool handDown_ = false;
  long long frames_ = 0;
  int startLevel_ = 0;
  int done_ = 0;
  int wins_ = 0;
  bool failed_ = false;
  long long lastActiveFrame_ = 0;  // the last frame of a run or of a tap
  long long progressFrame_ = 0;    // the last start of a run or end of an attempt

  // The attempt under way.
  engine::Ref<engine::Object> managerSeen_;
  bool running_ = false;
  bool ended_ = false;
  AttemptResult current_;
  long long runStartFrame_ = 0;

  FrameTimes times_;
  FrameTimes work_;
  double frameBegan_ = -1.0;  // when this frame's BeginFrame came; -1 outside a frame
  // The slowest frame from the end of the loading screen to the end of the first kFirstUseAttempts.
  static constexpr int kFirstUseAttempts = 3;
  bool played_ = false;
  double firstUseWorstMs_ = 0.0;
  double lastFrameAt_ = -1.0;
  double startedAt_ = -1.0;
};

}  // namespace spinward::bot
