// Without a sound card the game says so in one line of its own: the audio library underneath prints
// nothing itself. (On a machine with a card the device opens and there is nothing to say.)

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "tests/support/TempDir.h"

namespace {

TEST(AudioDevice, AMissingCardIsOneLineOfTheGamesOwn) {
  TempDir dir;
  const std::filesystem::path captured = dir.Path() / "stderr.txt";
  engine::LogCapture log;
  std::fflush(stderr);
  const int saved = ::dup(2);
  FILE* sink = std::fopen(captured.c_str(), "w");
  ASSERT_NE(sink, nullptr);
  ::dup2(::fileno(sink), 2);
  bool silent = false;
  {
    engine::AudioSettings settings;
    settings.driver = "alsa";
    engine::AudioSystem audio(settings);
    silent = audio.IsSilent();
  }
  std::fflush(stderr);
  ::dup2(saved, 2);
  ::close(saved);
  std::fclose(sink);
  std::ifstream in(captured);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str().find("ALSA lib"), std::string::npos) << text.str();
  if (silent) {
    EXPECT_TRUE(log.Contains("the game plays without sound", engine::LogLevel::Info));
  }
}

}  // namespace
