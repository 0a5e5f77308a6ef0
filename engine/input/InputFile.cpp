/*
 * Turns input scripts into text and back, through disk or memory. Reading loads the whole file,
 * walks it line by line, splits each line into words and turns them into one event or the end
 * frame, stopping at the first bad line with an error that names it. Writing produces the same
 * line forms from a script and hands the text over to replace the file. The parser keeps no state
 * between calls, and the script it returns holds no views into the text.
 */
#include "engine/input/InputFile.h"

#include <charconv>
#include <cmath>

#include "engine/system/Files.h"

#include "engine/input/FloatText.h"

namespace engine {
namespace {

// Runs of spaces and tabs count as one gap, so no word is ever empty and callers may read a word's
// first character. The words are views into `line`: they are good only while its text lives.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    std::size_t end = at;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
    if (end > at) words.push_back(line.substr(at, end - at));
    at = end;
  }
  return words;
}

// Succeeds only when the number uses up the whole word: "12x" stops at the x and fails, as do an
// empty word and a value too large for T.
template <class T>
bool ParseNumber(std::string_view word, T& out) {
  const char* end = word.data() + word.size();
  auto [ptr, ec] = std::from_chars(word.data(), end, out);
  return ec == std::errc() && ptr == end;
}

// The shortest text that reads back as the same float, so a replay puts the pointer exactly where
// the recording saw it.
std::string Number(float value) {
  return FloatToText(value);
}

// For a float, overload resolution prefers this plain function to the template above, so
// coordinates go through TextToFloat on every target.
bool ParseNumber(std::string_view word, float& out) {
  return TextToFloat(word, out);
}

// Reads one non-comment line into `out`; returns the reason it is malformed, or empty.
std::string ParseLine(const std::vector<std::string_view>& words, ScriptedEvent& out) {
  if (!ParseNumber(words[0], out.frame) || out.frame < 0) {
    return "'" + Printable(words[0]) + "' is not a frame number (a whole number from 0)";
  }
  // The first word has parsed as a number by now, so it can be quoted without Printable.
  if (words.size() < 2) return "frame " + std::string(words[0]) + " has no event";
  std::string_view kind = words[1];
  std::size_t args = words.size() - 2;

  if (kind == "key" || kind == "keyup") {
    if (args != 1) return "'" + std::string(kind) + "' takes one key name";
    std::optional<Key> key = KeyFromName(words[2]);
    if (!key) return "unknown key '" + Printable(words[2]) + "'";
    out.event = kind == "key" ? InputEvent::KeyPress(*key) : InputEvent::KeyRelease(*key);
    return {};
  }

  if (kind == "letgo") {
    if (args != 0) return "'letgo' takes nothing after it";
    out.event = InputEvent::LetGo();
    return {};
  }

  if (kind == "press") {
    out.event = InputEvent::Press();
  } else if (kind == "release") {
    out.event = InputEvent::Release();
  } else if (kind == "move") {
    // The empty position is a placeholder: a move must bring two numbers, which replace it below.
    // Press and release may go without, and then hasPosition stays false.
    out.event = InputEvent::MoveTo({});
    if (args != 2) return "'move' takes a position: x y";
  } else {
    return "unknown event '" + Printable(kind) + "' (expected press, release, move, key, keyup, letgo or end)";
  }
  if (args != 0 && args != 2) return "'" + std::string(kind) + "' takes no position or x y";
  if (args == 2) {
    glm::vec2 at;
    // from_chars reads "nan" and "inf" too; a pointer there would reach every hit test.
    if (!ParseNumber(words[2], at.x) || !ParseNumber(words[3], at.y) || !std::isfinite(at.x) ||
        !std::isfinite(at.y)) {
      return "'" + Printable(std::string(words[2]) + " " + std::string(words[3])) +
             "' is not a position (two finite numbers)";
    }
    out.event.hasPosition = true;
    out.event.position = at;
  }
  return {};
}

}  // namespace

InputFileResult ParseInputScript(std::string_view text, std::string_view fileName) {
  InputFileResult result;
  int lineNumber = 0;
  std::size_t at = 0;
  // `<=` gives an empty text or one ending in a newline a last empty line, which is skipped; `at`
  // then passes the size and the loop ends.
  while (at <= text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    ++lineNumber;
    // Files with Windows line ends would otherwise keep the '\r' on the last word, and "press\r"
    // is no known event.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    std::vector<std::string_view> words = Words(line);
    if (words.empty() || words[0].front() == '#') continue;
    ScriptedEvent event;
    std::string problem;
    // The end line is handled here, not in ParseLine, because it sets the script's endFrame and
    // adds no event.
    const bool endLine = words.size() >= 2 && words[1] == "end";
    if (result.script.endFrame >= 0) {
      problem = "nothing may follow the 'end' line";
    } else if (endLine) {
      if (!ParseNumber(words[0], event.frame) || event.frame < 0) {
        problem = "'" + Printable(words[0]) + "' is not a frame number (a whole number from 0)";
      } else if (words.size() != 2) {
        problem = "'end' takes nothing after it";
      }
    } else {
      problem = ParseLine(words, event);
    }
    // Equal frames pass, so 150 after 150 is kept and 120 after 150 is refused; the end line is
    // held to the same order. An earlier problem keeps its own message.
    if (problem.empty() && !result.script.events.empty() && event.frame < result.script.events.back().frame) {
      problem = "frame " + std::to_string(event.frame) + " comes after frame " +
                std::to_string(result.script.events.back().frame) + "; keep the lines in frame order";
    }
    if (!problem.empty()) {
      // Events already read are dropped, so a failed parse never hands back half a script.
      result.script = {};
      result.error = std::string(fileName) + ":" + std::to_string(lineNumber) + ": " + problem;
      return result;
    }
    if (endLine) {
      result.script.endFrame = event.frame;
    } else {
      result.script.events.push_back(event);
    }
  }
  return result;
}

InputFileResult ReadInputFile(const std::filesystem::path& path) {
  // The player names the file, so a link to one is fine; what it leads to must be a file.
  FileRead read = ReadWholeFile(path, kMaxInputFileBytes, Links::Follow);
  if (!read.Ok()) {
    InputFileResult result;
    result.error =
        path.string() + ": " + (read.missing ? std::string("cannot be read: no such file") : read.error);
    return result;
  }
  return ParseInputScript(read.bytes, path.string());
}

// Events are written in the order they stand, without sorting, so the script must already be in
// frame order for ParseInputScript to accept the text. A press at frame 120 with position (270,
// 480) becomes "120 press 270 480".
std::string FormatInputScript(const InputScript& script) {
  std::string text = "# spinward input: <frame> press|release [x y] | move x y | key|keyup <name> | letgo | end\n";
  for (const ScriptedEvent& scripted : script.events) {
    const InputEvent& e = scripted.event;
    text += std::to_string(scripted.frame);
    switch (e.kind) {
      case InputEventKind::PointerPress: text += " press"; break;
      case InputEventKind::PointerRelease: text += " release"; break;
      case InputEventKind::PointerMove: text += " move"; break;
      // The key kinds end in a space because the name follows directly; the pointer kinds add
      // theirs only with a position.
      case InputEventKind::KeyPress: text += " key "; break;
      case InputEventKind::KeyRelease: text += " keyup "; break;
      case InputEventKind::LetGo: text += " letgo"; break;
    }
    if (e.kind == InputEventKind::KeyPress || e.kind == InputEventKind::KeyRelease) {
      text += KeyName(e.key);
    } else if (e.kind != InputEventKind::LetGo && (e.hasPosition || e.kind == InputEventKind::PointerMove)) {
      text += " " + Number(e.position.x) + " " + Number(e.position.y);
    }
    text += "\n";
  }
  if (script.endFrame >= 0) text += std::to_string(script.endFrame) + " end\n";
  return text;
}

std::string WriteInputFile(const std::filesystem::path& path, const InputScript& script) {
  return ReplaceFile(path, FormatInputScript(script), 0644);
}

}  // namespace engine
