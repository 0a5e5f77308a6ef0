/*
 * Times a frame with one moving mark: a call stores the wall time since the mark, then moves it to
 * now, so the calls must come in frame order. Stepped stores no wall time of its own, but copies
 * what the runtime and renderer measured. A frame's length is known only at the next Start, which
 * writes its line, so the frame still open at destruction gets none.
 */
#include "engine/render/FrameLog.h"

#include <time.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "engine/core/Log.h"

namespace engine {
namespace {

double WallMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double ClockMs([[maybe_unused]] clockid_t clock) {
#if defined(__EMSCRIPTEN__)
  return -1.0;
#else
  timespec at{};
  if (clock_gettime(clock, &at) != 0) return -1.0;
  return static_cast<double>(at.tv_sec) * 1000.0 + static_cast<double>(at.tv_nsec) / 1e6;
#endif
}

}  // namespace

double FrameLog::ThreadCpuMs() {
  return ClockMs(CLOCK_THREAD_CPUTIME_ID);
}

double FrameLog::ProcessCpuMs() {
  return ClockMs(CLOCK_PROCESS_CPUTIME_ID);
}

std::unique_ptr<FrameLog> FrameLog::FromEnvironment() {
  const char* path = std::getenv("SPINWARD_FRAME_LOG");
  if (!path || !*path) return nullptr;
  std::FILE* file = std::fopen(path, "we");  // "e": closed on exec
  if (!file) {
    Log::Warning(std::string("FrameLog: cannot write ") + path + ": " + std::strerror(errno));
    return nullptr;
  }
  return std::make_unique<FrameLog>(file);
}

// Takes ownership of the open file, which the destructor closes.
FrameLog::FrameLog(std::FILE* file) : file_(file) {
  const char* finish = std::getenv("SPINWARD_FRAME_FINISH");
  finish_ = finish && std::strcmp(finish, "1") == 0;
  std::fputs(
      "frame\twall\tpump\tbuild\tbegin\tfixed\tphysics\tupdate\trender\tend\tworld\tcanvas\toverlay\tswap\tfinish\t"
      "cpu\tprocess_cpu\tdraws\tinstances\ttexture_uploads\ttexture_kb\tupload\tmesh_uploads\treloads\tcovered\tscene\n",
      file_);
}

FrameLog::~FrameLog() {
  std::fclose(file_);
}

void FrameLog::Start() {
  const double now = WallMs();
  const double cpu = ThreadCpuMs();
  const double process = ProcessCpuMs();
  if (started_) {
    // Where a clock cannot be read both samples are -1, so the column shows 0.
    cpu_ = cpu - startCpu_;
    process_ = process - startProcess_;
    Write(now - startWall_);
  }
  started_ = true;
  // The clocks were read before Write, so the time spent writing the line counts towards the new
  // frame and its pump.
  startWall_ = mark_ = now;
  startCpu_ = cpu;
  startProcess_ = process;
  // Finished may be skipped in a frame; without this reset its line would repeat an older wait.
  pump_ = finishMs_ = swap_ = 0.0;
}

void FrameLog::Pumped() {
  const double now = WallMs();
  pump_ = now - mark_;
  mark_ = now;
}

void FrameLog::Stepped(const Runtime& runtime, const RenderStats& stats) {
  mark_ = WallMs();
  phases_ = runtime.PhaseTimes();
  stats_ = stats;
  frame_ = runtime.GetTime().frameCount;
  reloads_ = runtime.InPlaceReloads();
  scene_ = runtime.ActiveScene().BuildIndex();
}

void FrameLog::Finished() {
  const double now = WallMs();
  finishMs_ = now - mark_;
  mark_ = now;
}

void FrameLog::Swapped() {
  const double now = WallMs();
  swap_ = now - mark_;
  mark_ = now;
}

// Values must keep the order of the constructor's header. Texture bytes are divided by 1024: 1536
// is logged as 1.5.
void FrameLog::Write(double wallMs) {
  const FramePhaseTimes& p = phases_;
  std::fprintf(file_,
               "%lld\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\t%d\t%d\t%d\t%."
               "1f\t%.3f\t%d\t%lld\t%lld\t%d\n",
               frame_, wallMs, pump_, p.build, p.begin, p.fixed, p.physics, p.update, p.render, p.end,
               stats_.worldMs, stats_.canvasMs, stats_.overlayMs, swap_, finishMs_, cpu_, process_,
               stats_.drawCalls, stats_.instances, stats_.uploads.textures,
               static_cast<double>(stats_.uploads.textureBytes) / 1024.0, stats_.uploads.milliseconds, stats_.uploads.meshes, reloads_,
               stats_.coveredPixels, scene_);
}

}  // namespace engine
