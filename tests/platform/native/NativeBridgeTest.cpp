// The native bridge: calls reach the handler registered for their class and method, anything else
// is logged and refused, and the desktop's vibration plugin turns into a rumble of that length.

#include "platform/native/NativeBridge.h"

#include <SDL.h>
#include <stdlib.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "platform/native/DesktopPlugins.h"
#include "platform/native/RumbleOutput.h"

using platform::NativeBridge;
using platform::RumbleOutput;

namespace {

constexpr const char* kDeviceHelper = "com.torvane.zendraextension.DeviceHelper";

class FakeRumble : public RumbleOutput {
 public:
  explicit FakeRumble(std::vector<int32_t>& calls) : calls_(calls) {}
  bool Rumble(int32_t milliseconds) override {
    calls_.push_back(milliseconds);
    return true;
  }
  void Stop() override { calls_.push_back(0); }

 private:
  std::vector<int32_t>& calls_;
};

// Puts a fake in the rumble slot and gives the bridge back its desktop table afterwards.
class NativeBridgeTest : public ::testing::Test {
 protected:
  void SetUp() override { previous_ = RumbleOutput::SetInstance(std::make_unique<FakeRumble>(rumbles_)); }
  void TearDown() override {
    RumbleOutput::SetInstance(std::move(previous_));
    NativeBridge::ResetToDesktopDefaults();
  }

  std::vector<int32_t> rumbles_;
  engine::LogCapture log_;

 private:
  std::unique_ptr<RumbleOutput> previous_;
};

}  // namespace

TEST_F(NativeBridgeTest, DesktopAnswersTheVibrationPluginByItsExactNames) {
  EXPECT_EQ(platform::kDeviceHelperClass, kDeviceHelper);
  EXPECT_EQ(platform::kVibrateMethod, "vibrate");
  EXPECT_TRUE(NativeBridge::Has(kDeviceHelper, "vibrate"));
}

TEST_F(NativeBridgeTest, VibrateBecomesOneRumbleOfThatLength) {
  struct Case {
    int32_t milliseconds;
    std::vector<int32_t> rumbles;
  };
  const Case cases[] = {
      {15, {15}},      // a cut ring
      {400, {400}},    // a break
      {1, {1}},        // shortest
      {1000, {1000}},  // longest
      {100000, {platform::kMaxVibrateMs}},
      {0, {}},
      {-20, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.milliseconds);
    rumbles_.clear();
    EXPECT_TRUE(NativeBridge::CallStatic(kDeviceHelper, "vibrate", c.milliseconds));
    EXPECT_EQ(rumbles_, c.rumbles);
  }
  // Two rings in quick succession are two calls.
  rumbles_.clear();
  NativeBridge::CallStatic(kDeviceHelper, "vibrate", 15);
  NativeBridge::CallStatic(kDeviceHelper, "vibrate", 15);
  EXPECT_EQ(rumbles_, (std::vector<int32_t>{15, 15}));
}

TEST_F(NativeBridgeTest, UnknownClassOrMethodIsLoggedAndRefused) {
  struct Case {
    const char* className;
    const char* methodName;
    const char* logged;
  };
  const Case cases[] = {
      {"com.torvane.zendraextension.devicehelper", "vibrate", "no class"},  // letter case matters
      {"com.torvane.zendraextension", "vibrate", "no class"},
      {"", "vibrate", "no class"},
      {kDeviceHelper, "Vibrate", "no static method"},
      {kDeviceHelper, "vibrateLong", "no static method"},
      {kDeviceHelper, "", "no static method"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.className) + "." + c.methodName);
    log_.Clear();
    EXPECT_FALSE(NativeBridge::CallStatic(c.className, c.methodName, 15));
    EXPECT_EQ(log_.Count(c.logged), 1);
    EXPECT_TRUE(log_.Contains(c.className, engine::LogLevel::Warning));
  }
  EXPECT_TRUE(rumbles_.empty());
}

TEST_F(NativeBridgeTest, RegisteredMethodReceivesTheArgumentAndCanBeReplacedOrRemoved) {
  std::vector<std::string> calls;
  NativeBridge::Register("com.example.Tools", "ping",
                         [&](int32_t n) { calls.push_back("ping " + std::to_string(n)); });
  NativeBridge::Register("com.example.Tools", "pong",
                         [&](int32_t n) { calls.push_back("pong " + std::to_string(n)); });
  EXPECT_TRUE(NativeBridge::CallStatic("com.example.Tools", "ping", 7));
  EXPECT_TRUE(NativeBridge::CallStatic("com.example.Tools", "pong", -3));

  NativeBridge::Register("com.example.Tools", "ping",
                         [&](int32_t n) { calls.push_back("new " + std::to_string(n)); });
  EXPECT_TRUE(NativeBridge::CallStatic("com.example.Tools", "ping", 8));

  EXPECT_TRUE(NativeBridge::Unregister("com.example.Tools", "ping"));
  EXPECT_FALSE(NativeBridge::Unregister("com.example.Tools", "ping"));
  EXPECT_FALSE(NativeBridge::CallStatic("com.example.Tools", "ping", 9));
  EXPECT_TRUE(NativeBridge::CallStatic("com.example.Tools", "pong", 10));
  EXPECT_EQ(calls, (std::vector<std::string>{"ping 7", "pong -3", "new 8", "pong 10"}));

  // The vibration plugin can be taken over (another platform's build) and comes back on reset.
  NativeBridge::Register(kDeviceHelper, "vibrate",
                         [&](int32_t n) { calls.push_back("own " + std::to_string(n)); });
  NativeBridge::CallStatic(kDeviceHelper, "vibrate", 15);
  EXPECT_EQ(calls.back(), "own 15");
  EXPECT_TRUE(rumbles_.empty());
  NativeBridge::ResetToDesktopDefaults();
  EXPECT_FALSE(NativeBridge::Has("com.example.Tools", "pong"));
  NativeBridge::CallStatic(kDeviceHelper, "vibrate", 15);
  EXPECT_EQ(rumbles_, (std::vector<int32_t>{15}));
}

// The real output, with no controller attached: never a crash, a debug line, no rumble.
TEST(SdlGamepadRumble, WithoutWindowOrControllerLogsAndDoesNothing) {
  engine::LogCapture log;
  {
    platform::SdlGamepadRumble rumble;  // SDL not started at all, as in headless runs
    EXPECT_FALSE(rumble.Rumble(15));
    EXPECT_TRUE(log.Contains("vibrate 15 ms", engine::LogLevel::Debug));
    rumble.Stop();
  }
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_JOYSTICK_DISABLE_UDEV", "1", 0);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no SDL video driver: " << SDL_GetError();
  {
    log.Clear();
    platform::SdlGamepadRumble rumble;  // a window's event loop is running, but no pad is attached
    bool rumbled = rumble.Rumble(400);
    if (!rumbled) {
      EXPECT_TRUE(log.Contains("vibrate 400 ms", engine::LogLevel::Debug));
    }
    rumble.Stop();
  }
  SDL_Quit();
}
