#include "app/RunSession.h"

#include <cstdio>
#include <filesystem>

#include <unistd.h>

#include "app/StateHash.h"
#include "app/bot/Autoplay.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/system/Files.h"

namespace spinward {
namespace {

void WriteLine(const std::string& line) {
  std::fputs(line.c_str(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

}  // namespace

// Stops the run once a replay has played as many frames as its recording had.
class RunSession::EndWatch : public engine::FrameSystem {
 public:
  EndWatch(engine::Runtime& runtime, long long lastFrame) : runtime_(runtime), lastFrame_(lastFrame) {}
  void EndFrame() override {
    if (runtime_.GetTime().frameCount >= lastFrame_) runtime_.RequestQuit();
  }

 private:
  engine::Runtime& runtime_;
  long long lastFrame_;
};

RunSession::RunSession(const Options& options, std::uint64_t seed) : options_(options), seed_(seed) {}

RunSession::~RunSession() = default;

std::string RunSession::Prepare() {
  if (options_.replay) {
    engine::InputFileResult read = engine::ReadInputFile(*options_.replay);
    if (!read.Ok()) return "the replay cannot be used: " + read.error;
    replay_ = std::move(read.script);
  }
  if (options_.record) {
    // A device, a fifo or a link at that name is left alone: the recording would replace it.
    const std::filesystem::path record = *options_.record;
    if (std::string kind = engine::NotARegularFile(record); !kind.empty())
      return "the recording cannot be written: " + record.string() + " " + kind;
    // The file is written beside its place and moved there whole at the end; see that it can be.
    std::filesystem::path probe;
    std::string error;
    const int fd =
        engine::CreateTemporaryFile(record.parent_path(), "." + record.filename().string(), probe, error);
    if (fd < 0) return "the recording cannot be written: " + record.string() + " (" + error + ")";
    ::close(fd);
    ::unlink(probe.c_str());
  }
  return {};
}

void RunSession::Begin(engine::Runtime& runtime) {
  engine::InputSystem* input = engine::InputSystem::Current();
  if (options_.replay && input) {
    // A recording cut short (no end line) ends where its input ends.
    const long long last = replay_.endFrame >= 0    ? replay_.endFrame
                           : replay_.events.empty() ? 1
                                                    : replay_.events.back().frame;
    endWatch_ = std::make_unique<EndWatch>(runtime, last);
    runtime.AddSystem(*endWatch_);
    input->Play(replay_);
  }
  if (options_.record && input) input->StartRecording();
  if (options_.autoplay) {
    bot::AutoplaySettings settings;
    settings.attempts = *options_.autoplay;
    settings.reactionMs = options_.botReactionMs;
    settings.seed = seed_;
    autoplay_ = std::make_unique<bot::Autoplay>(runtime, settings, WriteLine);
    runtime.AddSystem(*autoplay_, bot::Autoplay::kSystemOrder);
  }
}

int RunSession::Finish(engine::Runtime& runtime) {
  int code = 0;
  engine::InputSystem* input = engine::InputSystem::Current();
  if (options_.record && input) {
    engine::InputScript script = input->StopRecording();
    script.endFrame = runtime.GetTime().frameCount;
    // Written beside its place and moved there whole: a failed write never leaves half a file
    // where a good one stood.
    if (std::string problem = engine::WriteInputFile(*options_.record, script); !problem.empty()) {
      std::fprintf(stderr, "spinward: the recording was not written: %s\n", problem.c_str());
      code = 1;
    }
  }
  if (autoplay_) {
    engine::Log::Info(autoplay_->Report());
    WriteLine(autoplay_->Summary());
    if (autoplay_->Failed()) code = 1;  // it said why on the log
  }
  if (options_.hash) WriteLine("{\"hash\":\"" + FormatHash(StateHash(runtime)) + "\"}");
  if (autoplay_) runtime.RemoveSystem(*autoplay_);
  if (endWatch_) runtime.RemoveSystem(*endWatch_);
  return code;
}

}  // namespace spinward
