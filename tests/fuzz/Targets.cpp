#include "tests/fuzz/Targets.h"

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>

#include "app/WindowState.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/input/InputFile.h"
#include "engine/system/UrlOpener.h"
#include "game/core/BuildSettings.h"
#include "game/core/LevelTable.h"
#include "game/core/Strings.h"
#include "game/scenes/Templates.h"
#include "game/screens/AppRating.h"
#include "game/screens/RewardItemData.h"
#include "game/shop/SkinCatalogue.h"
#include "game/track/LevelTheme.h"
#include "game/track/TrackData.h"
#include "platform/ads/AdSettings.h"
#include "platform/settings/SettingsKeys.h"
#include "platform/settings/SettingsStore.h"

namespace spinward::fuzz {
namespace {

namespace fs = std::filesystem;

struct Scratch {
  fs::path root;  // removed when the process ends
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

Scratch& TheScratch() {
  static Scratch scratch;
  return scratch;
}

fs::path AssetsRoot() {
  return TheScratch().root / "assets";
}
fs::path DataDir() {
  return TheScratch().root / "data";
}

[[noreturn]] void Broken(std::string_view target, const std::string& what) {
  std::fprintf(stderr, "fuzz target '%.*s': %s\n", static_cast<int>(target.size()), target.data(),
               what.c_str());
  std::abort();
}

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, std::string_view bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The shipped files (or every file of a shipped folder) under the source tree's assets.
std::vector<std::string> Shipped(std::initializer_list<std::string_view> files) {
  std::vector<std::string> seeds;
  for (std::string_view file : files) {
    fs::path path = fs::path(SPINWARD_ASSETS_DIR) / file;
    if (fs::is_directory(path)) {
      for (const fs::directory_entry& entry : fs::directory_iterator(path)) {
        if (entry.path().extension() == ".json") seeds.push_back(ReadBytes(entry.path()));
      }
    } else {
      seeds.push_back(ReadBytes(path));
    }
  }
  return seeds;
}

// Every message names `file`: a designer must learn where to look. (Messages are not split into
// lines: a field name may hold a line break of its own, and messages quote names as written.)
std::vector<std::string> NamingFile(std::string_view target, std::vector<std::string> messages,
                                    std::string_view file) {
  for (const std::string& message : messages) {
    if (message.find(file) == std::string::npos)
      Broken(target, "a message does not name " + std::string(file) + ": " + message);
  }
  return messages;
}

std::vector<std::string> Errors(const engine::LogCapture& log) {
  std::vector<std::string> errors;
  for (const engine::LogCapture::Line& line : log.Lines()) {
    if (line.level >= engine::LogLevel::Warning) errors.push_back(line.text);
  }
  return errors;
}

// --- data files: the bytes become the file the game loads, and the game's own loader reads it.

std::vector<std::string> RunLevels(std::string_view bytes) {
  WriteBytes(AssetsRoot() / "levels.json", bytes);
  LevelTableLoad load = ReadLevelTable(kLevelTableAsset);
  std::vector<std::string> problems = load.ruleProblems;
  if (!load.error.empty()) problems.push_back(load.error);
  if (!load.error.empty() && !load.levels.empty()) Broken("levels", "a table with decode errors is played");
  return NamingFile("levels", std::move(problems), "levels.json");
}

// A loader that hands back its errors and gives nothing for a broken file.
template <class Load>
std::vector<std::string> ReadWithErrors(std::string_view target, std::string_view file,
                                        std::string_view bytes, Load load) {
  WriteBytes(AssetsRoot() / file, bytes);
  std::vector<std::string> errors;
  const bool used = !load(errors).empty();
  if (!errors.empty() && used) Broken(target, "a broken file is used");
  return NamingFile(target, std::move(errors), file);
}

std::vector<std::string> RunProps(std::string_view bytes) {
  return ReadWithErrors("props", "Track/props.json", bytes, [](std::vector<std::string>& errors) {
    return LoadPropConfigs(kPropConfigsPath, &errors);
  });
}

// A loader that reports through the log.
template <class Load>
std::vector<std::string> ReadLogged(std::string_view target, std::string_view file, std::string_view bytes,
                                    Load load) {
  WriteBytes(AssetsRoot() / file, bytes);
  engine::LogCapture log;
  load();
  return NamingFile(target, Errors(log), file);
}

std::vector<std::string> RunPipeSkin(std::string_view bytes) {
  return ReadLogged("pipe_skins", "Skins/Pipes/pipe_fuzz.json", bytes,
                    [] { catalogue::LoadEntry(catalogue::kPipesFolder, "pipe_fuzz"); });
}

std::vector<std::string> RunRingSkin(std::string_view bytes) {
  return ReadLogged("ring_skins", "Skins/Rings/ring_fuzz.json", bytes,
                    [] { catalogue::LoadEntry(catalogue::kRingsFolder, "ring_fuzz"); });
}

std::vector<std::string> RunThemes(std::string_view bytes) {
  return ReadWithErrors("themes", "Themes/themes.json", bytes,
                        [](std::vector<std::string>& errors) { return LoadThemes(kThemesPath, &errors); });
}

std::vector<std::string> RunReward(std::string_view bytes) {
  return ReadLogged("rewards", "Rewards/coins_fuzz.json", bytes, [] { rewards::Load("Rewards/coins_fuzz"); });
}

// A language's string table: a broken file is named with its fault and gives no table; a table that
// loads has only well-formed keys, and every text of it formats without a crash whatever it holds.
std::vector<std::string> RunStrings(std::string_view bytes) {
  WriteBytes(AssetsRoot() / "Text/zh-Hans.json", bytes);
  strings::TableLoad load = strings::LoadTable(Language::Chinese);
  if (!load.error.empty()) {
    if (load.table) Broken("strings", "a broken table is used");
    return NamingFile("strings", {load.error}, "Text/zh-Hans.json");
  }
  if (!load.table) Broken("strings", "no table and no error");
  for (const auto& [key, text] : load.table->texts) {
    std::vector<std::string> faults;
    strings::Placeholders(text, &faults);
    if (!faults.empty()) Broken("strings", "a text with a malformed placeholder passes: " + key);
  }
  return {};
}

// The build's settings, and the store page they make: a file the check passes never gives an
// address that the URL opener would refuse.
std::vector<std::string> RunBuildSettings(std::string_view bytes) {
  WriteBytes(AssetsRoot() / "build.json", bytes);
  std::vector<std::string> problems = NamingFile("build", CheckBuildSettings(), "build.json");
  engine::LogCapture log;
  const std::string pattern = StorePageTemplate(LoadBuildSettings().ratingStore);
  if (problems.empty() && !pattern.empty()) {
    const std::string url = AppRating::BuildUrl(pattern, "io.github.spinward.Spinward");
    if (std::string refused = engine::CheckOpenableUrl(url); !refused.empty())
      Broken("build", "a sound file gives the store page " + url + ", which is refused: " + refused);
  }
  return problems;
}

// The advertising settings: a file that passes is one the simulated network can run on, every
// number within the range that keeps its clock from overflowing.
std::vector<std::string> RunAdSettings(std::string_view bytes) {
  WriteBytes(AssetsRoot() / "Ads/ads.json", bytes);
  engine::AssetResult<platform::AdSettings> loaded = platform::LoadAdSettings();
  if (!loaded) return NamingFile("ads", {loaded.Error()}, "Ads/ads.json");
  const platform::SimulationSettings& simulation = loaded->simulation;
  if (!(simulation.fillRate >= 0.0 && simulation.fillRate <= 1.0) ||
      !(simulation.latencySeconds >= 0.0 && simulation.latencySeconds <= platform::kMaxLatencySeconds) ||
      !(simulation.videoSeconds >= platform::kMinVideoSeconds &&
        simulation.videoSeconds <= platform::kMaxVideoSeconds))
    Broken("ads", "a number out of its range passes");
  return {};
}

// The desktop window's stored state: what passes is a size the window can open at.
std::vector<std::string> RunWindowState(std::string_view bytes) {
  const WindowStateLoad load = ParseWindowState(bytes, "window.json");
  if (!load.problem.empty()) {
    if (load.problem.rfind("window.json: ", 0) != 0) Broken("window", "the problem does not name the file");
    if (load.problem.find('\x1b') != std::string::npos) Broken("window", "the problem holds a raw escape");
    return {load.problem};
  }
  const WindowState& state = load.state;
  if (state.width < WindowState::kMinSide || state.width > WindowState::kMaxSide ||
      state.height < WindowState::kMinSide || state.height > WindowState::kMaxSide)
    Broken("window", "a size out of range passes");
  if (state.x.has_value() != state.y.has_value()) Broken("window", "half a place passes");
  return {};
}

// --- the input file of a recorded run: what is accepted must write back and read again the same,
// or a replay would not play what was recorded.

std::vector<std::string> RunInputFile(std::string_view bytes) {
  engine::InputFileResult read = engine::ParseInputScript(bytes, "run.input");
  if (!read.Ok()) {
    if (read.error.rfind("run.input:", 0) != 0)
      Broken("input", "the error does not name the file: " + read.error);
    if (!read.script.events.empty()) Broken("input", "a rejected file still gives events");
    return {read.error};
  }
  std::string written = engine::FormatInputScript(read.script);
  engine::InputFileResult again = engine::ParseInputScript(written, "written.input");
  if (!again.Ok()) Broken("input", "what was written does not read back: " + again.error);
  if (!(again.script == read.script))
    Broken("input", "what was written reads back as another script:\n" + written);
  return {};
}

std::vector<std::string> InputSeeds() {
  return {"# a held run\n1 press\n60 release\n90 press 270 480\n91 move 280.5 400.25\n150 release 280 400\n",
          "200 key space\n201 keyup space\n\n# the same frame twice\n300 press\n300 release\n"};
}

// --- the settings file: any bytes under settings.db. The store must open (whatever it finds), and
// a value it accepted into a file must be there when the file is opened again.

void ClearDataDir() {
  std::error_code ec;
  fs::remove_all(DataDir(), ec);
  fs::create_directories(DataDir());
}

// Opens the data directory as it is: the store must open whatever it finds there, and a value it
// accepted into a file must be there when the file is opened again.
std::vector<std::string> OpenAndWrite() {
  engine::LogCapture log;
  bool inFile = false;
  {
    platform::SettingsStore store(DataDir());
    for (const platform::settings_keys::KeyInfo& key : platform::settings_keys::kAll) {
      store.GetInt(key.key, key.intDefault);
      store.GetString(key.key, key.stringDefault);
    }
    store.SetInt(platform::settings_keys::kLevel, 7);
    store.SetString(platform::settings_keys::kSkinSelected, "pipe_fuzz");
    inFile = store.CurrentMedium() == platform::SettingsStore::Medium::File;
  }
  if (inFile) {
    platform::SettingsStore again(DataDir());
    if (again.CurrentMedium() != platform::SettingsStore::Medium::File)
      Broken("settings", "a file the store wrote cannot be opened again");
    if (again.GetInt(platform::settings_keys::kLevel, 0) != 7 ||
        again.GetString(platform::settings_keys::kSkinSelected, "") != "pipe_fuzz") {
      Broken("settings", "a value written into the file is gone when it is opened again");
    }
  }
  return Errors(log);
}

// A real settings file, written by the store itself with every key the game stores: as a closed
// store leaves it, and as a killed game leaves it (its last writes still in the -wal beside it).
struct RealFiles {
  std::string closed;
  std::string killed;
  std::string killedJournal;
};

const RealFiles& Real() {
  static const RealFiles files = [] {
    RealFiles real;
    ClearDataDir();
    const fs::path file = DataDir() / platform::SettingsStore::kFileName;
    {
      platform::SettingsStore store(DataDir());
      for (const platform::settings_keys::KeyInfo& key : platform::settings_keys::kAll) {
        if (key.type == platform::settings_keys::KeyType::Integer) {
          store.SetInt(key.key, key.intDefault + 3);
        } else {
          store.SetString(key.key, key.stringDefault);
        }
      }
      store.SetInt(platform::settings_keys::UnlockedKey("pipe_3"), 1);
      store.SetInt(platform::settings_keys::UnlockedKey("ring_2"), 1);
    }
    real.closed = ReadBytes(file);
    // A game killed after its next two writes, read while the store is open (closing folds the
    // journal into the file).
    platform::SettingsStore store(DataDir());
    store.SetInt(platform::settings_keys::kCoins, 1200);
    store.SetInt(platform::settings_keys::kLevel, 9);
    real.killed = ReadBytes(file);
    real.killedJournal = ReadBytes(fs::path(file) += "-wal");
    return real;
  }();
  return files;
}

// Any bytes as settings.db.
std::vector<std::string> RunSettings(std::string_view bytes) {
  Real();
  ClearDataDir();
  WriteBytes(DataDir() / platform::SettingsStore::kFileName, bytes);
  return OpenAndWrite();
}

// Damage done to a real settings file, as a disk or a crash would do it: the first byte picks the
// file (0: a closed store's file, 1: a killed game's file, 2: its -wal), then each three bytes are an
// edit (a 16-bit offset, taken modulo the size, and a value to xor there); one or two bytes left
// over cut the file at that offset. A fuzzer mutating a whole SQLite file mostly makes something
// that is no database at all; edits keep the rest of the file real.
std::vector<std::string> RunDamage(std::string_view bytes) {
  const RealFiles& real = Real();
  if (bytes.empty()) return {};
  std::string database = bytes[0] % 3 == 0 ? real.closed : real.killed;
  std::string journal = bytes[0] % 3 == 0 ? std::string() : real.killedJournal;
  std::string& target = bytes[0] % 3 == 2 ? journal : database;
  bytes.remove_prefix(1);
  for (; bytes.size() >= 3 && !target.empty(); bytes.remove_prefix(3)) {
    const std::size_t at = (static_cast<unsigned char>(bytes[0]) << 8 | static_cast<unsigned char>(bytes[1]));
    target[at % target.size()] ^= bytes[2];
  }
  if (!bytes.empty() && !target.empty()) {
    target.resize(static_cast<std::size_t>(static_cast<unsigned char>(bytes[0]) << 8 |
                                           static_cast<unsigned char>(bytes.back())) %
                  target.size());
  }
  ClearDataDir();
  const fs::path file = DataDir() / platform::SettingsStore::kFileName;
  WriteBytes(file, database);
  if (!journal.empty()) WriteBytes(fs::path(file) += "-wal", journal);
  return OpenAndWrite();
}

// One line per reader of outside bytes: its name, its seeds, what it does with the bytes.
const Target kTargets[] = {
    {"levels", [] { return Shipped({"levels.json"}); }, RunLevels},
    {"props", [] { return Shipped({"Track/props.json"}); }, RunProps},
    {"pipe_skins", [] { return Shipped({"Skins/Pipes"}); }, RunPipeSkin},
    {"ring_skins", [] { return Shipped({"Skins/Rings"}); }, RunRingSkin},
    {"themes", [] { return Shipped({"Themes/themes.json"}); }, RunThemes},
    {"rewards", [] { return Shipped({"Rewards"}); }, RunReward},
    {"build", [] { return Shipped({"build.json"}); }, RunBuildSettings},
    {"strings", [] { return Shipped({"Text"}); }, RunStrings},
    {"input", InputSeeds, RunInputFile},
    {"ads", [] { return Shipped({"Ads/ads.json"}); }, RunAdSettings},
    {"window",
     [] {
       return std::vector<std::string>{
           R"({"x": 370, "y": 32, "width": 540, "height": 960, "fullscreen": false})",
           R"({"width": 540, "height": 960})"};
     },
     RunWindowState},
    {"settings", [] { return std::vector<std::string>{Real().closed}; }, RunSettings},
    {"settings_damage",
     [] {
       return std::vector<std::string>{{'\0'}, {'\1'}, {'\2'}};
     },
     RunDamage},
};

}  // namespace

std::span<const Target> Targets() {
  return kTargets;
}

const Target* FindTarget(std::string_view name) {
  for (const Target& target : kTargets) {
    if (target.name == name) return &target;
  }
  return nullptr;
}

void Prepare() {
  Scratch& scratch = TheScratch();
  if (!scratch.root.empty()) return;
  // Memory-backed when the machine lets us: the settings targets write and sync a file per input.
  for (const fs::path& base : {fs::path("/dev/shm"), fs::temp_directory_path()}) {
    std::string pattern = (base / "spinward-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) continue;
    scratch.root = pattern;
    break;
  }
  if (scratch.root.empty())
    Broken("*", "cannot make a scratch directory under /dev/shm or " + fs::temp_directory_path().string());
  fs::create_directories(AssetsRoot());
  engine::Assets::SetRoot(AssetsRoot());
  // Skin files name templates; the loader checks them against the ones the game makes.
  engine::LogCapture quiet;
  RegisterGameTemplates();
}

}  // namespace spinward::fuzz
