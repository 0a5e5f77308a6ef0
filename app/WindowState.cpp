/*
 * Converts the window's state to and from JSON text. Loading reads the file, parses it and checks
 * each field, and the first fault found ends the check with a message. A record is taken whole or
 * not at all: any fault leaves the caller with the default state and the message.
 */
#include "app/WindowState.h"

#include <nlohmann/json.hpp>

#include "engine/system/Files.h"

namespace spinward {
namespace {

// The integer under `field` within [low, high]; otherwise sets `problem`.
bool ReadInt(const nlohmann::json& document, const char* field, int low, int high, int& out,
             std::string& problem) {
  const auto found = document.find(field);
  if (found == document.end()) {
    problem = std::string("field '") + field + "': missing";
    return false;
  }
  if (!found->is_number_integer()) {
    problem = std::string("field '") + field + "': expected an integer, got " + found->dump();
    return false;
  }
  // Compared as long long before narrowing: 4294967836 is reported as out of range, where an int
  // would have wrapped it to 540.
  const long long value = found->get<long long>();
  if (value < low || value > high) {
    problem = std::string("field '") + field + "': " + std::to_string(value) + " is outside " +
              std::to_string(low) + " to " + std::to_string(high);
    return false;
  }
  out = static_cast<int>(value);
  return true;
}

std::string Decode(const nlohmann::json& document, WindowState& state) {
  if (!document.is_object()) return "expected an object";
  // Unknown names are refused, so a new field must be added here as well as to SaveWindowState, or
  // the saved file will not load.
  for (const auto& [key, value] : document.items()) {
    if (key != "x" && key != "y" && key != "width" && key != "height" && key != "fullscreen") {
      return "field '" + key + "': is not a field of this record";
    }
  }
  std::string problem;
  int x = 0;
  int y = 0;
  // One coordinate makes both required: a file with only "x" fails with "field 'y': missing".
  const bool placed = document.contains("x") || document.contains("y");
  if (placed && (!ReadInt(document, "x", -WindowState::kMaxOffset, WindowState::kMaxOffset, x, problem) ||
                 !ReadInt(document, "y", -WindowState::kMaxOffset, WindowState::kMaxOffset, y, problem))) {
    return problem;
  }
  // These write straight into `state`, so a later fault leaves it half filled; ParseWindowState
  // then drops it.
  if (!ReadInt(document, "width", WindowState::kMinSide, WindowState::kMaxSide, state.width, problem) ||
      !ReadInt(document, "height", WindowState::kMinSide, WindowState::kMaxSide, state.height, problem)) {
    return problem;
  }
  if (const auto found = document.find("fullscreen"); found != document.end()) {
    if (!found->is_boolean()) return "field 'fullscreen': expected true or false, got " + found->dump();
    state.fullscreen = found->get<bool>();
  }
  if (placed) {
    state.x = x;
    state.y = y;
  }
  return {};
}

}  // namespace

WindowStateLoad ParseWindowState(std::string_view text, const std::string& fileName) {
  WindowStateLoad load;
  // With exceptions off, malformed text comes back as a discarded value, tested below.
  const nlohmann::json document = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  WindowState decoded;
  std::string problem = document.is_discarded() ? "is not JSON" : Decode(document, decoded);
  if (problem.empty()) {
    load.state = decoded;
  } else {
    // The problem may quote the file's own keys and values, so it passes through Printable first.
    load.problem = fileName + ": " + engine::Printable(problem, 200);
  }
  return load;
}

WindowStateLoad LoadWindowState(const std::filesystem::path& file) {
  engine::FileRead read = engine::ReadWholeFile(file, kMaxWindowStateBytes);
  if (read.missing) return {};
  if (!read.Ok()) {
    WindowStateLoad load;
    load.problem = file.string() + ": " + read.error;
    return load;
  }
  return ParseWindowState(read.bytes, file.string());
}

std::string SaveWindowState(const std::filesystem::path& file, const WindowState& state) {
  nlohmann::json document = {
      {"width", state.width}, {"height", state.height}, {"fullscreen", state.fullscreen}};
  // Written as a pair or not at all, since Decode refuses a lone coordinate.
  if (state.x && state.y) {
    document["x"] = *state.x;
    document["y"] = *state.y;
  }
  return engine::ReplaceFile(file, document.dump() + "\n", 0600);
}

}  // namespace spinward
