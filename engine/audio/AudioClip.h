#pragma once
// Sound clips: shared assets, made once (synthesised from a recipe or read from a WAV file) and
// played by any number of sources. A clip keeps its samples as floats; the audio system converts
// them to the device's format the first time the clip plays.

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

// A few tones layered (summed, then clipped to [-1, 1]). The clip lasts until its last tone ends.
struct ClipRecipe {
  std::vector<Tone> tones;
  std::uint32_t noiseSeed = 1;  // noise is reproducible and independent of the game's random
};

class AudioClip {
 public:
  static constexpr int kSynthRate = 44100;

  static std::shared_ptr<AudioClip> Synthesise(std::string name, const ClipRecipe& recipe,
                                               int sampleRate = kSynthRate);
  // Reads a WAV file. A missing or broken file logs the path and the reason and returns null.
  static std::shared_ptr<AudioClip> LoadWav(const std::string& path);
  // A clip from ready samples (interleaved when channels > 1).
  AudioClip(std::string name, std::vector<float> samples, int sampleRate, int channels);

  const std::string& Name() const { return name_; }
  float Length() const;  // seconds
  int SampleRate() const { return sampleRate_; }
  int Channels() const { return channels_; }
  std::size_t FrameCount() const { return samples_.size() / static_cast<std::size_t>(channels_); }
  const std::vector<float>& Samples() const { return samples_; }
  // Unique for the life of the program (never reused), so devices can cache per clip.
  std::uint64_t Id() const { return id_; }

 private:
  std::string name_;
  std::vector<float> samples_;
  int sampleRate_;
  int channels_;
  std::uint64_t id_;
};

}  // namespace engine
