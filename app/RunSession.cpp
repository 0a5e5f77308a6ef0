#include "app/RunSession.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <unistd.h>

#include "app/StateHash.h"
#include "app/bot/Autoplay.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"

namespace spinward {
namespace {

void WriteLine(const std::string& line) {
  std::fputs(line.c_str(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// The recording is written next to its place and moved there whole, so a failed write never
// leaves half a file where a good one stood.
std::filesystem::path PartPath(const std::string& path) {
  return path + ".part" + std::to_string(::getpid());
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
    const std::filesystem::path part = PartPath(*options_.record);
    std::ofstream probe(part, std::ios::binary | std::ios::trunc);
    if (!probe)
      return "the recording cannot be written: " + *options_.record + " (its folder is missing or read-only)";
    probe.close();
    std::error_code ignored;
    std::filesystem::remove(part, ignored);
  }
  return {};
}

void RunSession::Begin(engine::Runtime& runtime) {
  engine::InputSystem* input = engine::InputSystem::Current();
  if (options_.replay && input) {
    if (replay_.endFrame >= 0) {
      endWatch_ = std::make_unique<EndWatch>(runtime, replay_.endFrame);
      runtime.AddSystem(*endWatch_);
    }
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
    const std::filesystem::path part = PartPath(*options_.record);
    std::string problem = engine::WriteInputFile(part, script);
    std::error_code error;
    if (problem.empty()) std::filesystem::rename(part, *options_.record, error);
    if (problem.empty() && error) problem = *options_.record + ": " + error.message();
    if (!problem.empty()) {
      std::filesystem::remove(part, error);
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
