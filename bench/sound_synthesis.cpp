// What the game's synthesised music costs: a whole tune made at once (what its first play would
// wait for if nothing made it beforehand), one slice of the audio system's per-frame budget (what a
// frame pays while the tunes are made over the first frames), and how many frames the three tunes
// take that way. Medians over fresh sets of tunes, in one run.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "game/scenes/GameSounds.h"

namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

}  // namespace

int main() {
  constexpr int kRuns = 7;
  std::vector<double> wholeMs;
  std::vector<double> sliceMs;
  int frames = 0;
  for (int run = 0; run < kRuns; ++run) {
    const spinward::MusicTunes sliced = spinward::MakeTunes();
    frames = 0;
    for (const auto* clip : {&sliced.menu, &sliced.run, &sliced.results}) {
      for (bool done = false; !done; ++frames) {
        const auto start = Clock::now();
        done = (*clip)->SynthesiseSome(engine::AudioSystem::kSynthesisBudget);
        sliceMs.push_back(Ms(Clock::now() - start));
      }
    }
    const spinward::MusicTunes whole = spinward::MakeTunes();
    const auto start = Clock::now();
    whole.menu->Samples();
    wholeMs.push_back(Ms(Clock::now() - start));
  }
  std::printf("music_menu_tune_whole_ms: %.2f\n", Median(wholeMs));
  std::printf("synthesis_slice_ms: %.3f\n", Median(sliceMs));
  std::printf("synthesis_slice_ms_max: %.3f\n", *std::max_element(sliceMs.begin(), sliceMs.end()));
  std::printf("music_frames_to_make_all_tunes: %d\n", frames);
  return 0;
}
