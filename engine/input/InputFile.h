#pragma once
// Input files: a run's input, one event per line with the frame it arrives in, so a live session
// can be recorded and replayed frame for frame (the frame number is the runtime's frame count, the
// first frame being 1):
//
//   # comments and blank lines are ignored
//   120 press 270 480      the primary pointer goes down (at x y, window units; position optional)
//   150 move 280 400       the pointer moves
//   180 release            the pointer goes up (position optional)
//   200 key space          a key goes down (names as in Key.h)
//   201 keyup space        a key goes up
//   260 letgo              the window lost the focus: everything held goes up, clicking nothing
//   812 end                the recording stopped after this frame (last line; optional)
//
// Lines are in frame order; several lines may share a frame and then apply in file order.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputEvent.h"

namespace engine {

struct ScriptedEvent {
  long long frame = 0;
  InputEvent event;
  bool operator==(const ScriptedEvent&) const = default;
};

struct InputScript {
  std::vector<ScriptedEvent> events;
  long long endFrame = -1;  // the `end` line's frame; -1 when the script has none
  bool operator==(const InputScript&) const = default;
};

struct InputFileResult {
  InputScript script;
  std::string error;  // "<file>:<line>: <what is wrong>"; empty when the file was read
  bool Ok() const { return error.empty(); }
};

// An hour of play recorded frame by frame is a few megabytes; a larger file is no input file.
inline constexpr std::size_t kMaxInputFileBytes = 64u << 20;

// `fileName` names the text in error messages; text quoted from the file is escaped and cut.
InputFileResult ParseInputScript(std::string_view text, std::string_view fileName);
InputFileResult ReadInputFile(const std::filesystem::path& path);

// Pointer events are written without their source: a replay presses as a script.
std::string FormatInputScript(const InputScript& script);
// Writes the file whole through a temporary beside it (see ReplaceFile). Returns an empty string, or
// what went wrong.
std::string WriteInputFile(const std::filesystem::path& path, const InputScript& script);

}  // namespace engine
