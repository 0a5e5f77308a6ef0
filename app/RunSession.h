#pragma once
// What a run of the executable does besides the game itself: the autoplay bot, recording the
// input, replaying an input file, and the state hash. The drivers call Begin once the engine's
// systems exist and Finish after the last frame, before the scene is torn down.
//
// Output: the bot's JSON lines go to standard output as they happen, then its summary, then the
// hash (`{"hash":"<16 hex digits>"}`), which is always the last line.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/Options.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputFile.h"

namespace spinward {

namespace bot {
class Autoplay;
}

class RunSession {
 public:
  // `seed` is the one the shared generator was given (the bot's noise derives from it).
  RunSession(const Options& options, std::uint64_t seed);
  ~RunSession();
  RunSession(const RunSession&) = delete;
  RunSession& operator=(const RunSession&) = delete;

  // Reads the replay file and checks that the recording can be written; before anything runs, so
  // a bad file stops the program without touching the saved progress. Empty, or what is wrong.
  std::string Prepare();

  // Starts recording or replaying and adds the bot; the input system must exist.
  void Begin(engine::Runtime& runtime);
  // Writes the recording and the closing lines and takes its systems out of the runtime. Returns
  // the exit code (1 when the recording could not be written or the bot gave up).
  int Finish(engine::Runtime& runtime);

 private:
  class EndWatch;

  Options options_;
  std::uint64_t seed_;
  engine::InputScript replay_;
  std::unique_ptr<bot::Autoplay> autoplay_;
  std::unique_ptr<EndWatch> endWatch_;
};

}  // namespace spinward
