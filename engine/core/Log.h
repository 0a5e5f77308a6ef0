#pragma once
// The engine's log: levels, a console sink on standard error, and subscribers (the game's on-screen
// log, tests that assert on messages). Messages are plain UTF-8 lines; the sink adds no brackets of
// its own, so "[Singleton] ..." reads exactly as the component wrote it.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

std::string_view ToString(LogLevel level);

class Log {
 public:
  using Subscriber = std::function<void(LogLevel, std::string_view)>;

  static void Write(LogLevel level, std::string_view message);
  static void Debug(std::string_view message) { Write(LogLevel::Debug, message); }
  static void Info(std::string_view message) { Write(LogLevel::Info, message); }
  static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
  static void Error(std::string_view message) { Write(LogLevel::Error, message); }

  // Subscribers see every message, whatever the console level. Returns an id for Unsubscribe.
  static int Subscribe(Subscriber subscriber);
  static void Unsubscribe(int id);

  // The lowest level the console prints (Info by default; SPINWARD_LOG=debug|info|warning|error).
  static void SetConsoleLevel(LogLevel level);
  static LogLevel ConsoleLevel();
};

// Records the messages written while it lives and keeps them off the console (tests).
class LogCapture {
 public:
  struct Line {
    LogLevel level;
    std::string text;
  };

  explicit LogCapture(bool silenceConsole = true);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<Line>& Lines() const { return lines_; }
  // True when a line of at least `level` contains `fragment`.
  bool Contains(std::string_view fragment, LogLevel level = LogLevel::Debug) const;
  int Count(std::string_view fragment) const;
  void Clear() { lines_.clear(); }

 private:
  std::vector<Line> lines_;
  int id_ = 0;
  LogLevel savedConsoleLevel_;
  bool silenced_;
};

}  // namespace engine
