// The desktop social service: one JSON line per activation in events.jsonl, created private to
// the player, and a failure to write it logged once without stopping anything.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/system/Application.h"
#include "platform/social/SocialService.h"
#include "tests/support/TempDir.h"

namespace {

using platform::DesktopSocialService;
using std::chrono::system_clock;

// Checks how the desktop social service records activations, from the text of one line to the file
// it ends up in. At() builds UTC time points, with no local time zone involved, for use as fixed
// input or as the clock handed to the service, and Lines() reads the resulting file back. The
// later tests cover paths that cannot be written and the default service, which takes its place
// from the process-wide data directory.
system_clock::time_point At(int year, unsigned month, unsigned day, int hour, int minute, int second) {
  using namespace std::chrono;
  return sys_days{std::chrono::year{year} / std::chrono::month{month} / std::chrono::day{day}} + hours{hour} +
         minutes{minute} + seconds{second};
}

// A file that cannot be opened gives an empty list, so callers see it as a wrong number of lines.
std::vector<std::string> Lines(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(DesktopSocial, AnActivationIsOneJsonLineWithTheUtcTimeAndTheApplication) {
  EXPECT_EQ(DesktopSocialService::ActivationLine("io.github.spinward.Spinward", At(2026, 12, 24, 11, 40, 5)),
            R"({"event":"activate","time":"2026-12-24T11:40:05Z","app":"io.github.spinward.Spinward"})");
  // Whatever the identifier holds stays inside its string, on the one line.
  const std::string odd = DesktopSocialService::ActivationLine("a\"b\\c\nd", At(2027, 1, 2, 3, 4, 5));
  // A raw line feed would split the record in two for anyone reading the file line by line;
  // parsing it below shows that escaping lost nothing.
  EXPECT_EQ(odd.find('\n'), std::string::npos);
  const nlohmann::json parsed = nlohmann::json::parse(odd);
  EXPECT_EQ(parsed.at("app"), "a\"b\\c\nd");
  EXPECT_EQ(parsed.at("time"), "2027-01-02T03:04:05Z");
}

TEST(DesktopSocial, EachActivationIsAppendedToAFileOnlyThePlayerCanRead) {
  TempDir dir;
  const auto file = dir / "events.jsonl";
  int tick = 0;
  // The clock moves on one second per call, so the expected 09:00:00 and 09:00:01 also show that
  // it is read once per activation and not during Initialize. It captures `tick` by reference, so
  // `tick` has to outlive the service.
  DesktopSocialService social(file, "io.example.App", [&] { return At(2026, 12, 24, 9, 0, tick++); });
  EXPECT_FALSE(social.IsInitialized());
  bool completed = false;
  social.Initialize([&] { completed = true; });
  // The callback has to run before Initialize returns, as nothing here waits for it.
  EXPECT_TRUE(completed);
  EXPECT_TRUE(social.IsInitialized());
  social.ActivateApp();
  social.ActivateApp();
  EXPECT_EQ(Lines(file),
            (std::vector<std::string>{
                R"({"event":"activate","time":"2026-12-24T09:00:00Z","app":"io.example.App"})",
                R"({"event":"activate","time":"2026-12-24T09:00:01Z","app":"io.example.App"})"}));
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  // The mask drops the file type bits that st_mode also carries.
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  // A later run adds to what is there.
  DesktopSocialService(file, "io.example.App", [] { return At(2026, 12, 25, 0, 0, 0); }).ActivateApp();
  // Two lines from the first service and one from the second; truncating on open would leave 1.
  EXPECT_EQ(Lines(file).size(), 3u);
}

TEST(DesktopSocial, AFailureToWriteIsLoggedOnceAndNothingElseHappens) {
  TempDir dir;
  struct Case {
    const char* what;
    std::filesystem::path file;
  };
  const Case cases[] = {
      {"a missing folder", dir / "missing" / "events.jsonl"},
      {"a folder in the file's place", dir.Path()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Log and service are new for each case, so the count below covers three activations of a
    // single service.
    engine::LogCapture log;
    DesktopSocialService social(c.file, "io.example.App", {});
    for (int i = 0; i < 3; ++i) social.ActivateApp();
    EXPECT_EQ(log.Count("the activation is not recorded"), 1);
    EXPECT_TRUE(log.Contains(c.file.string(), engine::LogLevel::Warning));
    EXPECT_FALSE(log.Contains("", engine::LogLevel::Error));
  }
}

TEST(DesktopSocial, TheDefaultServiceWritesToTheDataDirectoryOnceThereIsOne) {
  // The data directory is shared by the whole process, so it is saved here and set back at the
  // end.
  const std::filesystem::path saved = engine::Application::DataDirectory();
  engine::LogCapture log;
  {
    engine::Application::SetDataDirectory({});
    DesktopSocialService social;
    social.ActivateApp();
    social.ActivateApp();
    EXPECT_EQ(log.Count("there is no data directory"), 1);
  }
  TempDir dir;
  engine::Application::SetDataDirectory(dir.Path());
  DesktopSocialService().ActivateApp();
  const std::vector<std::string> lines = Lines(dir / "events.jsonl");
  // Just the last activation is in the file: the two made without a directory were dropped, not
  // kept for later.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(nlohmann::json::parse(lines[0]).at("app"), engine::Application::Identifier());
  engine::Application::SetDataDirectory(saved);
}

}  // namespace
