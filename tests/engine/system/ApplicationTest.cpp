// Application services: the URL door and its refusals, the clock, the flags.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/system/Application.h"
#include "engine/system/UrlOpener.h"

namespace {

using engine::Application;

// Installs a recording opener for the test and puts the previous one back.
class UrlOpenerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto fake = std::make_unique<engine::RecordingUrlOpener>();
    // The plain pointer is taken before the move empties the unique_ptr. It stays valid while the
    // fake is installed, which lasts until TearDown.
    opener_ = fake.get();
    previous_ = engine::UrlOpener::SetInstance(std::move(fake));
  }
  // SetInstance hands back the recorder, which is dropped and destroyed here, so opener_ must not
  // be used afterwards.
  void TearDown() override { engine::UrlOpener::SetInstance(std::move(previous_)); }

  engine::RecordingUrlOpener* opener_ = nullptr;

 private:
  std::unique_ptr<engine::UrlOpener> previous_;
};

TEST_F(UrlOpenerTest, WebAddressesReachTheOpenerUnchanged) {
  engine::LogCapture log;
  EXPECT_TRUE(Application::OpenUrl("https://example.org/privacy?lang=zh-CN&x=1"));
  EXPECT_TRUE(Application::OpenUrl("HTTP://example.org"));
  EXPECT_EQ(opener_->opened,
            (std::vector<std::string>{"https://example.org/privacy?lang=zh-CN&x=1", "HTTP://example.org"}));
  // The recorder now reports a failed launch. OpenUrl must return that result, but must not log it
  // as a refusal, since the address itself was acceptable.
  opener_->result = false;
  EXPECT_FALSE(Application::OpenUrl("https://example.org")) << "a failed launch reports false";
  EXPECT_FALSE(log.Contains("refused"));
}

TEST_F(UrlOpenerTest, OtherAddressesAreRefusedWithAWarning) {
  struct Refused {
    const char* url;
    const char* reason;
  };
  const Refused cases[] = {
      {"ftp://example.org/file", "the scheme 'ftp': only http:// and https:// addresses are opened"},
      {"file:///etc/passwd", "the scheme 'file'"},
      {"javascript:alert(1)", "the scheme 'javascript'"},
      {"www.example.org", "without a scheme"},
      {"", "without a scheme"},
      {"https://", "without a host"},
      {"https:///path", "without a host"},
      {"https:example.org", "without a host"},
      {"https://example.org/a b", "spaces or control characters"},
      {"https://example.org/\n; rm -rf ~", "spaces or control characters"},
  };
  for (const Refused& c : cases) {
    // A new capture for each address, so that a warning from an earlier row cannot satisfy this
    // one.
    engine::LogCapture log;
    EXPECT_FALSE(Application::OpenUrl(c.url)) << c.url;
    EXPECT_TRUE(log.Contains(std::string("OpenUrl: refused an"), engine::LogLevel::Warning)) << c.url;
    EXPECT_TRUE(log.Contains(c.reason)) << c.url;
  }
  // None of the refused addresses got as far as the opener.
  EXPECT_TRUE(opener_->opened.empty());
}

TEST(Clock, AFixedClockIsWhatTheGameReads) {
  engine::LocalTime noon{2024, 2, 29, 12, 30, 5, 4, 59};
  // The previous clock is kept and put back below, because the installed one is shared by the
  // whole process.
  std::unique_ptr<engine::Clock> previous =
      engine::Clock::SetInstance(std::make_unique<engine::FixedClock>(noon));
  EXPECT_EQ(Application::Now(), noon);
  engine::Clock::SetInstance(std::move(previous));

  // Calls the system clock directly, not through the installed instance. Its value changes from
  // run to run, so only ranges are checked, and the machine's date must be 2024 or later.
  engine::LocalTime now = engine::SystemClock().Now();
  EXPECT_GE(now.year, 2024);
  EXPECT_TRUE(now.month >= 1 && now.month <= 12 && now.day >= 1 && now.day <= 31);
  EXPECT_TRUE(now.hour >= 0 && now.hour <= 23 && now.minute >= 0 && now.minute <= 59);
}

// These settings belong to the whole process, so each one is put back to its default before the
// next is tried. Otherwise later tests would start from the changed values.
TEST(ApplicationFlags, IdentifierDeveloperModeAndPlaying) {
  EXPECT_EQ(Application::Identifier(), Application::kDefaultIdentifier);
  Application::SetIdentifier("org.example.Build");
  EXPECT_EQ(Application::Identifier(), "org.example.Build");
  Application::SetIdentifier(std::string(Application::kDefaultIdentifier));

  EXPECT_FALSE(Application::IsDeveloperMode());
  Application::SetDeveloperMode(true);
  EXPECT_TRUE(Application::IsDeveloperMode());
  Application::SetDeveloperMode(false);

  EXPECT_FALSE(Application::IsPlaying());
  {
    // Playing follows the life of a Runtime: true once one is constructed, and false again when
    // the block destroys it.
    engine::Runtime runtime;
    EXPECT_TRUE(Application::IsPlaying());
  }
  EXPECT_FALSE(Application::IsPlaying());
}

}  // namespace
