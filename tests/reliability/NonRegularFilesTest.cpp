// Every place the game opens a file, against every kind of thing that can stand at its name in a
// file's place: a fifo (which would block the start for ever), a directory, a link to a device
// (read until memory runs out), a link out of the folder, and a file larger than any of its kind.
// Each reader gives up at once, names the file and the reason, and leaves the thing as it was.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <string>

#include "app/DataLock.h"
#include "app/Options.h"
#include "app/RunSession.h"
#include "app/WindowState.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/input/InputFile.h"
#include "engine/system/Files.h"
#include "game/scenes/Templates.h"
#include "game/shop/IconRenderer.h"
#include "game/shop/SkinCatalogue.h"
#include "platform/ads/AdSettings.h"
#include "platform/settings/SettingsStore.h"
#include "platform/social/SocialService.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

enum class Kind { Fifo, Directory, DeviceNode, LinkToDevice, LinkOutOfFolder, Oversize };

struct KindCase {
  Kind kind;
  const char* name;
  const char* reason;  // what the message says
};

const KindCase kKinds[] = {
    {Kind::Fifo, "a fifo", "fifo"},
    {Kind::Directory, "a directory", "directory"},
    // As root, --record /dev/null would have replaced /dev/null itself.
    {Kind::DeviceNode, "a device node (a copy of /dev/null)", "device"},
    {Kind::LinkToDevice, "a link to /dev/zero", "link"},
    {Kind::LinkOutOfFolder, "a link out of the folder", "link"},
    {Kind::Oversize, "a file larger than its kind", "larger than"},
};

// The secret a link out of the folder points at; no message may show it.
constexpr const char* kSecret = "SECRET-OUTSIDE-THE-FOLDER";

struct Reader {
  const char* name;
  // Where the reader looks, under the test's directory.
  std::function<fs::path(const TempDir&)> place;
  // Runs the reader; returns what it said (its error, its problem, or its log lines).
  std::function<std::string(const TempDir&, const fs::path&)> read;
  std::size_t limit;              // 0: the kind has no size limit
  bool followsLinks;              // a file the player names: a link is followed to what it names
  bool refusesOnlyLinks = false;  // a file only written: there is nothing to be too large
  bool replacesOversize = false;  // a cache: a file too large is stale and drawn anew
};

std::string Logged(const engine::LogCapture& log) {
  std::string text;
  for (const engine::LogCapture::Line& line : log.Lines()) text += line.text + "\n";
  return text;
}

const Reader kReaders[] = {
    {"settings.db",
     [](const TempDir& dir) { return dir / "data" / std::string(platform::SettingsStore::kFileName); },
     [](const TempDir& dir, const fs::path&) {
       engine::LogCapture log;
       platform::SettingsStore store(dir / "data");
       EXPECT_EQ(store.CurrentMedium(), platform::SettingsStore::Medium::Memory);
       return Logged(log);
     },
     0, false},
    {"window.json", [](const TempDir& dir) { return dir / "data" / spinward::kWindowStateFile; },
     [](const TempDir&, const fs::path& place) { return spinward::LoadWindowState(place).problem; },
     spinward::kMaxWindowStateBytes, false},
    {"the icon cache", [](const TempDir& dir) { return dir / "cache" / "icons" / "ring_3.icon"; },
     [](const TempDir& dir, const fs::path&) {
       engine::LogCapture log;
       engine::Assets::SetRoot(SPINWARD_ASSETS_DIR);
       spinward::RegisterGameTemplates();
       std::optional<spinward::ShopItemData> entry =
           spinward::catalogue::LoadEntry(spinward::catalogue::kRingsFolder, "ring_3");
       EXPECT_TRUE(entry);
       if (entry) {
         const spinward::RenderedIcon icon = spinward::EntryIcon(*entry, dir / "cache");
         EXPECT_FALSE(icon.Empty()) << "drawn again";
         EXPECT_FALSE(icon.fromCache);
       }
       return Logged(log);
     },
     // A few bytes over the picture's size is only stale; far over it is named.
     (1u << 20), false, false, true},
    {"ads.json (a data file)", [](const TempDir& dir) { return dir / "assets" / "Ads" / "ads.json"; },
     [](const TempDir& dir, const fs::path&) {
       engine::Assets::SetRoot(dir / "assets");
       engine::AssetResult<platform::AdSettings> loaded = platform::LoadAdSettings();
       engine::Assets::SetRoot(SPINWARD_ASSETS_DIR);
       EXPECT_FALSE(loaded);
       return loaded ? std::string() : loaded.Error();
     },
     engine::Assets::kMaxFileBytes, false},
    {"a replay file", [](const TempDir& dir) { return dir / "run.txt"; },
     [](const TempDir&, const fs::path& place) {
       engine::InputFileResult read = engine::ReadInputFile(place);
       EXPECT_FALSE(read.Ok());
       return read.error;
     },
     engine::kMaxInputFileBytes, true},
    {"a record file", [](const TempDir& dir) { return dir / "out.txt"; },
     [](const TempDir&, const fs::path& place) {
       spinward::Options options;
       options.record = place.string();
       spinward::RunSession session(options, 1);
       return session.Prepare();
     },
     0, false, true},
    {"the lock file", [](const TempDir& dir) { return dir / "data" / spinward::DataLock::kFileName; },
     [](const TempDir& dir, const fs::path&) {
       std::unique_ptr<spinward::DataLock> lock;
       std::string detail;
       EXPECT_EQ(spinward::DataLock::Acquire(dir / "data", lock, detail),
                 spinward::DataLock::Outcome::Unavailable);
       return detail;
     },
     0, false, true},
    {"events.jsonl", [](const TempDir& dir) { return dir / "data" / "events.jsonl"; },
     [](const TempDir&, const fs::path& place) {
       engine::LogCapture log;
       platform::DesktopSocialService(place, "io.example.Test", {}).ActivateApp();
       return Logged(log);
     },
     0, false, true},
};

// Puts `kind` at `place`; false when the kind does not apply to the reader.
bool Make(const TempDir& dir, const Reader& reader, Kind kind, const fs::path& place) {
  fs::create_directories(place.parent_path());
  switch (kind) {
    case Kind::Fifo: return ::mkfifo(place.c_str(), 0600) == 0;
    case Kind::Directory: return fs::create_directory(place);
    case Kind::DeviceNode: return ::mknod(place.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;  // root only
    case Kind::LinkToDevice: fs::create_symlink("/dev/zero", place); return true;
    case Kind::LinkOutOfFolder:
      // A file the player names on the command line may be anywhere.
      if (reader.followsLinks) return false;
      dir.Write("outside/secret", kSecret);
      fs::create_symlink(dir / "outside" / "secret", place);
      return true;
    case Kind::Oversize:
      if (reader.limit == 0) return false;
      WriteFile(place, "{");
      fs::resize_file(place, reader.limit + 1);  // sparse: no disk taken
      return true;
  }
  return false;
}

// What stands at the name, to see it is left as it was.
std::string Shape(const fs::path& place) {
  struct stat info {};
  if (::lstat(place.c_str(), &info) != 0) return "nothing";
  return std::to_string(info.st_mode & S_IFMT) + ":" + std::to_string(info.st_size);
}

TEST(NonRegularFiles, EveryReaderRefusesWhatIsNoFileOfItsKindAndSaysWhy) {
  for (const Reader& reader : kReaders) {
    for (const KindCase& kind : kKinds) {
      TempDir dir;
      const fs::path place = reader.place(dir);
      if (!Make(dir, reader, kind.kind, place)) continue;
      if (reader.refusesOnlyLinks && kind.kind == Kind::Oversize) continue;
      SCOPED_TRACE(std::string(reader.name) + " is " + kind.name);
      const std::string before = Shape(place);
      std::future<std::string> said = std::async(std::launch::async, [&] { return reader.read(dir, place); });
      if (said.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        ADD_FAILURE() << "the reader blocks";
        // A writer that comes and goes ends the blocked read, so the test can end.
        const int fd = ::open(place.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
        said.wait();
        continue;
      }
      const std::string message = said.get();
      EXPECT_NE(message.find(place.filename().string()), std::string::npos) << message;
      const bool followed = reader.followsLinks && kind.kind == Kind::LinkToDevice;
      EXPECT_NE(message.find(followed ? "device" : kind.reason), std::string::npos) << message;
      EXPECT_EQ(message.find(kSecret), std::string::npos) << message;
      if (!(reader.replacesOversize && kind.kind == Kind::Oversize)) {
        EXPECT_EQ(Shape(place), before) << "left as it was";
      }
      if (kind.kind == Kind::LinkOutOfFolder) {
        EXPECT_EQ(ReadFile(dir / "outside" / "secret"), kSecret);
      }
    }
  }
}

// A data file may be a link to another data file in the folder: only a way out is refused.
TEST(NonRegularFiles, ALinkInsideTheAssetsFolderIsFollowed) {
  TempDir dir;
  fs::create_directories(dir / "assets" / "Ads");
  fs::copy_file(fs::path(SPINWARD_ASSETS_DIR) / "Ads" / "ads.json", dir / "assets" / "shared-ads.json");
  fs::create_symlink("../shared-ads.json", dir / "assets" / "Ads" / "ads.json");
  engine::Assets::SetRoot(dir / "assets");
  engine::AssetResult<platform::AdSettings> loaded = platform::LoadAdSettings();
  engine::Assets::SetRoot(SPINWARD_ASSETS_DIR);
  EXPECT_TRUE(loaded) << loaded.Error();
}

// A temporary written beside a file is a fresh name: a link planted where an old temporary name
// would be is never followed, and what it points at is untouched.
TEST(NonRegularFiles, WritesBesideAFileNeverFollowAPlantedLink) {
  TempDir dir;
  const fs::path victim = dir.Write("outside/victim", "keep me");
  const fs::path file = dir / "data" / spinward::kWindowStateFile;
  fs::create_directories(file.parent_path());
  for (const std::string suffix : {".tmp", ".part", ".new"})
    fs::create_symlink(victim, file.string() + suffix);
  spinward::WindowState state;
  state.width = 600;
  ASSERT_EQ(spinward::SaveWindowState(file, state), "");
  EXPECT_EQ(ReadFile(victim), "keep me");
  EXPECT_EQ(spinward::LoadWindowState(file).state.width, 600);
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(file.parent_path())) ++entries;
  EXPECT_EQ(entries, 4) << "the file and the three links: no temporary left behind";
}

TEST(NonRegularFiles, TextFromAFileIsPrintedEscapedAndCut) {
  struct Case {
    std::string text;
    std::string shown;
  };
  const Case cases[] = {
      {"plain text", "plain text"},
      {"\x1b[2J\x1b]0;owned\x07", "\\x1b[2J\\x1b]0;owned\\x07"},
      {"a\tb\r\n", "a\\tb\\x0d\\x0a"},
      {"\xc2\x9b"
       "31m",
       "\\xc2\\x9b31m"},  // the one-byte escape of some terminals
      {"中文", "中文"},
      {std::string(1 << 20, 'k'), std::string(80, 'k') + "... (1048496 more bytes)"},
      {"ab中", "ab... (3 more bytes)"},  // cut before the character, never inside it
  };
  for (const Case& c : cases) {
    const std::size_t limit = c.text == "ab中" ? 3 : 80;
    EXPECT_EQ(engine::Printable(c.text, limit), c.shown) << c.text.substr(0, 20);
  }
  // A data file's field name is its own text too.
  nlohmann::json ads = nlohmann::json::parse(ReadFile(fs::path(SPINWARD_ASSETS_DIR) / "Ads" / "ads.json"));
  ads["\x1b]0;owned\x07" + std::string(4096, 'f')] = 1;
  const auto decoded = engine::Assets::Decode<platform::AdSettings>(ads, "Ads/ads.json");
  ASSERT_FALSE(decoded);
  EXPECT_EQ(decoded.Error().find('\x1b'), std::string::npos) << decoded.Error().substr(0, 300);
  EXPECT_NE(decoded.Error().find("field '\\x1b]0;owned\\x07fff"), std::string::npos)
      << decoded.Error().substr(0, 300);
  EXPECT_LT(decoded.Error().size(), 400u);
  // A replay's key name of a megabyte is named by its start.
  TempDir dir;
  const fs::path file = dir.Write("run.txt", "10 key " + std::string(1 << 20, 'k') + "\x1b[0m\n");
  const std::string error = engine::ReadInputFile(file).error;
  EXPECT_LT(error.size(), 400u) << error.substr(0, 400);
  EXPECT_NE(error.find("unknown key 'kkkk"), std::string::npos) << error.substr(0, 400);
}

}  // namespace
