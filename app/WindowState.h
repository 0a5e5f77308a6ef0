#pragma once
// Where the desktop window was left: its size and place while windowed, and whether it was
// fullscreen. Kept in the data directory as window.json, beside settings.db:
//   {"x": 120, "y": 80, "width": 540, "height": 960, "fullscreen": false}
// It belongs to the desktop program, not to the game's progress, so it stays out of the settings
// store. A missing file is a first start; a damaged one, or a value out of its range, is named in
// one log line and that start uses the default window; nothing else is affected.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace spinward {

struct WindowState {
  static constexpr int kMinSide = 200;
  static constexpr int kMaxSide = 16384;
  static constexpr int kMaxOffset = 65536;  // a place beyond this on any axis is no real desktop

  std::optional<int> x;  // with y: the window's place on the desktop; unset: centred
  std::optional<int> y;
  int width = 540;
  int height = 960;
  bool fullscreen = false;
};

inline constexpr const char* kWindowStateFile = "window.json";

struct WindowStateLoad {
  WindowState state;
  std::string problem;  // what was wrong with the file, naming it and the field; empty when sound
};

// The file holds one short line; anything past this is no window.json.
inline constexpr std::size_t kMaxWindowStateBytes = 64 * 1024;

// Reads `file`; a missing file gives the defaults without a problem. Only a regular file is read
// (a link, a fifo or a device at that name is named in the problem and left alone).
WindowStateLoad LoadWindowState(const std::filesystem::path& file);
// The same for the file's text; `fileName` names it in the problem.
WindowStateLoad ParseWindowState(std::string_view text, const std::string& fileName);
// Writes `state` to `file` readable by the player alone, through a temporary file and a rename, so
// a crash leaves the old file or the new one (the temporary is a fresh name: a link planted
// beside the file is never followed). Returns what failed, or empty.
std::string SaveWindowState(const std::filesystem::path& file, const WindowState& state);

}  // namespace spinward
