#pragma once
// A line per frame of where its time went, for finding slow frames (SPINWARD_FRAME_LOG=FILE names
// the file; the window driver writes it). Each line is tab-separated, under a header naming the
// columns:
//   frame        the runtime's frame count
//   wall         ms from this frame's start to the next one's (what a player waits)
//   pump         window events
//   build begin fixed physics update render end   the runtime's phases (FramePhaseTimes)
//   world canvas overlay                           the render passes (part of render)
//   swap         handing the frame to the driver, waiting for the one before it to be drawn
//   finish       with SPINWARD_FRAME_FINISH=1, waiting for this frame to be drawn before the
//                swap (to see the driver's drawing time alone; it changes the overlap, so only
//                for diagnosis); 0 otherwise
//   cpu          CPU ms of the game's thread during the frame
//   process_cpu  CPU ms of every thread of the process (the GL driver's drawing threads too)
//   draws instances texture_uploads texture_kb upload mesh_uploads reloads   the renderer's counts
//                (upload: ms spent handing textures over)
//                and the runtime's in-place reloads so far (a new attempt bumps it)
//   covered      pixels kept from the world and the interface under a pass's opaque paint
//                (RenderContext::Cover: a full-screen advert's card)
//   scene        the active scene's build index (after any switch at the frame's end)

#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/render/RenderSystem.h"

namespace engine {

class FrameLog {
 public:
  // Null unless SPINWARD_FRAME_LOG names a file that can be written (a warning says why not).
  static std::unique_ptr<FrameLog> FromEnvironment();
  explicit FrameLog(std::FILE* file);
  ~FrameLog();
  FrameLog(const FrameLog&) = delete;
  FrameLog& operator=(const FrameLog&) = delete;

  // SPINWARD_FRAME_FINISH=1: the driver waits for each frame to be drawn before its swap.
  bool FinishBeforeSwap() const { return finish_; }

  // Marks in a frame, in this order; Start of the next frame writes the line of the last.
  void Start();
  void Pumped();
  void Stepped(const Runtime& runtime, const RenderStats& stats);
  void Finished();
  void Swapped();

  // CPU ms of the calling thread and of the whole process since some fixed moment (-1 where the
  // platform cannot tell).
  static double ThreadCpuMs();
  static double ProcessCpuMs();

 private:
  void Write(double wallMs);

  std::FILE* file_;
  bool finish_ = false;
  bool started_ = false;
  double startWall_ = 0.0, startCpu_ = 0.0, startProcess_ = 0.0;
  double mark_ = 0.0;
  double pump_ = 0.0, finishMs_ = 0.0, swap_ = 0.0;
  FramePhaseTimes phases_;
  RenderStats stats_;
  long long frame_ = 0;
  long long reloads_ = 0;
  int scene_ = -1;
  double cpu_ = 0.0, process_ = 0.0;
};

}  // namespace engine
