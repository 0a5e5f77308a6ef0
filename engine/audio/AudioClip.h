#pragma once
// Sound clips: shared assets, made once (synthesised from a recipe or read from a WAV file) and
// played by any number of sources. A clip keeps its samples as floats; the audio system converts
// them to the device's format the first time the clip plays.
//
// A deferred clip knows its length at once but makes its samples only when they are first needed
// (its first play), or a slice at a time beforehand (AudioSystem::Warm does that over a few
// frames). A program without a sound device never plays, so it never pays for the synthesis.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class Waveform { Sine, Square, Triangle, Saw, Noise };

// Attack rises 0 -> 1, decay falls to the sustain level, which holds until the release brings
// the tone to 0 at its end. Times in seconds; a stage longer than the tone is cut short.
struct Envelope {
  float attack = 0.005f;
  float decay = 0.0f;
  float sustain = 1.0f;
  float release = 0.02f;
};

// One tone of a recipe. The frequency slides linearly from `frequency` to `endFrequency` over the
// tone (an `endFrequency` of 0 keeps it steady).
struct Tone {
  Waveform waveform = Waveform::Sine;
  float frequency = 440.0f;  // Hz
  float endFrequency = 0.0f;
  float start = 0.0f;  // seconds from the clip's start
  float duration = 0.1f;
  float volume = 1.0f;
  Envelope envelope;
};

// A few tones layered (summed, then clipped to [-1, 1]). The clip lasts until its last tone ends,
// or exactly `loopLength` seconds when that is given: then whatever sounds past the end wraps round
// to the start, so a looping clip joins its end to its start without a click.
struct ClipRecipe {
  std::vector<Tone> tones;
  std::uint32_t noiseSeed = 1;  // noise is reproducible and independent of the game's random
  float loopLength = 0.0f;      // seconds; 0: until the last tone ends
};

class AudioClip {
 public:
  static constexpr int kSynthRate = 44100;

  static std::shared_ptr<AudioClip> Synthesise(std::string name, const ClipRecipe& recipe,
                                               int sampleRate = kSynthRate);
  // The same samples, made on first use or by SynthesiseSome.
  static std::shared_ptr<AudioClip> Deferred(std::string name, ClipRecipe recipe,
                                             int sampleRate = kSynthRate);
  // Reads a WAV file. A missing or broken file logs the path and the reason and returns null.
  static std::shared_ptr<AudioClip> LoadWav(const std::string& path);
  // A clip from ready samples (interleaved when channels > 1).
  AudioClip(std::string name, std::vector<float> samples, int sampleRate, int channels);
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  const std::string& Name() const { return name_; }
  float Length() const;  // seconds
  int SampleRate() const { return sampleRate_; }
  int Channels() const { return channels_; }
  std::size_t FrameCount() const { return frames_; }
  // A deferred clip is made whole first (its first use).
  const std::vector<float>& Samples() const;
  // Every sample is made.
  bool Ready() const { return !pending_; }
  // Makes at most `budget` more tone samples of a deferred clip; true once it is whole.
  bool SynthesiseSome(std::size_t budget) const;
  // Tone samples made by every clip of the program so far (what a run without sound never pays).
  static std::uint64_t SynthesisedSamples();
  // Unique for the life of the program (never reused), so devices can cache per clip.
  std::uint64_t Id() const { return id_; }

 private:
  struct Pending;
  AudioClip(std::string name, ClipRecipe recipe, int sampleRate);

  std::string name_;
  // Mutable: a deferred clip fills them in when first read; one thread only, like all sound.
  mutable std::vector<float> samples_;
  int sampleRate_;
  int channels_;
  std::size_t frames_;
  std::uint64_t id_;
  mutable std::unique_ptr<Pending> pending_;
};

}  // namespace engine
