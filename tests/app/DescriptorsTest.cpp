// Every file, pipe and socket a running game holds is closed on exec: a program the game starts (the
// browser it hands the store page to) or a copy of the game a test starts inherits none of them.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/app/GameProcess.h"

namespace {

using namespace gameprocess;

struct Descriptor {
  int number = 0;
  std::string target;  // what it names ("/usr/share/fonts/...", "pipe:[...]")
  bool closedOnExec = false;
};

// The descriptors of `process` above standard error, from /proc.
std::vector<Descriptor> DescriptorsOf(pid_t process) {
  std::vector<Descriptor> found;
  const fs::path folder = fs::path("/proc") / std::to_string(process);
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder / "fd", error)) {
    Descriptor d;
    d.number = std::atoi(entry.path().filename().c_str());
    if (d.number <= 2) continue;
    d.target = fs::read_symlink(entry.path(), error).string();
    std::ifstream info(folder / "fdinfo" / entry.path().filename());
    std::string field;
    std::string flags;
    while (info >> field && field != "flags:") {
    }
    info >> flags;
    if (error || flags.empty()) continue;  // closed meanwhile
    d.closedOnExec = (std::stoul(flags, nullptr, 8) & O_CLOEXEC) != 0;
    found.push_back(d);
  }
  return found;
}

bool IsFont(const std::string& target) {
  return target.ends_with(".ttf") || target.ends_with(".ttc") || target.ends_with(".otf");
}

TEST(Descriptors, EveryOneTheRunningGameHoldsIsClosedOnExec) {
  struct Case {
    Driver driver;
    bool drawsText;  // its fonts are open once it runs
    bool frameLog;   // it writes the frame log (SPINWARD_FRAME_LOG) for the run
  };
  const Case cases[] = {
      {{"headless", {"--headless", "--frames", "100000000"}, ""}, false, false},
      {{"offscreen", {"--offscreen", "--frames", "100000000"}, ""}, true, true},
      {{"a window", {"--window"}, "", true}, true, false},
  };
  const bool display = HaveXvfb();
  for (const Case& c : cases) {
    if (c.driver.needsDisplay && !display) {
      std::printf("skipped: %s (no xvfb-run)\n", c.driver.name);
      continue;
    }
    SCOPED_TRACE(c.driver.name);
    TempDir dir;
    const fs::path data = dir / "data";
    if (c.frameLog) ::setenv("SPINWARD_FRAME_LOG", (dir / "frames.tsv").c_str(), 1);
    Child run = Start(c.driver, data, {});
    ::unsetenv("SPINWARD_FRAME_LOG");
    ASSERT_GT(run.child, 0);
    // Running once it holds its directory with the settings open, and has drawn its first texts.
    pid_t game = 0;
    std::vector<Descriptor> held;
    const bool running = WaitFor([&] {
      if (game == 0) game = Holder(data);
      if (game == 0 || !fs::exists(data / "settings.db-wal")) return false;
      held = DescriptorsOf(game);
      return !c.drawsText ||
             std::any_of(held.begin(), held.end(), [](const Descriptor& d) { return IsFont(d.target); });
    });
    run.Abandon();
    ASSERT_TRUE(running) << "the game never came to run";
    const auto holds = [&](const std::string& name) {
      return std::any_of(held.begin(), held.end(),
                         [&](const Descriptor& d) { return d.target.ends_with(name); });
    };
    // What the game keeps open for the run is among what was looked at.
    EXPECT_TRUE(holds(spinward::DataLock::kFileName));
    EXPECT_TRUE(holds("settings.db"));
    if (c.frameLog) {
      EXPECT_TRUE(holds("frames.tsv"));
    }
    for (const Descriptor& d : held) EXPECT_TRUE(d.closedOnExec) << d.number << " -> " << d.target;
  }
}

}  // namespace
