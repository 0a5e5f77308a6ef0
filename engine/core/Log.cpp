#include "engine/core/Log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace engine {
namespace {

struct LogState {
  LogLevel consoleLevel = LogLevel::Info;
  std::vector<std::pair<int, Log::Subscriber>> subscribers;
  int nextId = 1;
  bool silenced = false;

  LogState() {
    if (const char* env = std::getenv("SPINWARD_LOG")) {
      for (LogLevel level : {LogLevel::Debug, LogLevel::Info, LogLevel::Warning, LogLevel::Error}) {
        if (ToString(level) == env) consoleLevel = level;
      }
    }
  }
};

LogState& State() {
  static LogState state;
  return state;
}

}  // namespace

std::string_view ToString(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

void Log::Write(LogLevel level, std::string_view message) {
  LogState& state = State();
  if (!state.silenced && level >= state.consoleLevel) {
    if (level == LogLevel::Info) {
      std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
    } else {
      std::string_view tag = ToString(level);
      std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(tag.size()), tag.data(),
                   static_cast<int>(message.size()), message.data());
    }
  }
  // A subscriber may subscribe or unsubscribe while it is called: walk a copy.
  auto subscribers = state.subscribers;
  for (auto& [id, subscriber] : subscribers) subscriber(level, message);
}

int Log::Subscribe(Subscriber subscriber) {
  LogState& state = State();
  int id = state.nextId++;
  state.subscribers.emplace_back(id, std::move(subscriber));
  return id;
}

void Log::Unsubscribe(int id) {
  std::erase_if(State().subscribers, [id](const auto& entry) { return entry.first == id; });
}

void Log::SetConsoleLevel(LogLevel level) { State().consoleLevel = level; }
LogLevel Log::ConsoleLevel() { return State().consoleLevel; }

LogCapture::LogCapture(bool silenceConsole)
    : savedConsoleLevel_(Log::ConsoleLevel()), silenced_(State().silenced) {
  if (silenceConsole) State().silenced = true;
  id_ = Log::Subscribe([this](LogLevel level, std::string_view text) {
    lines_.push_back({level, std::string(text)});
  });
}

LogCapture::~LogCapture() {
  Log::Unsubscribe(id_);
  State().silenced = silenced_;
  Log::SetConsoleLevel(savedConsoleLevel_);
}

bool LogCapture::Contains(std::string_view fragment, LogLevel level) const {
  for (const Line& line : lines_) {
    if (line.level >= level && line.text.find(fragment) != std::string::npos) return true;
  }
  return false;
}

int LogCapture::Count(std::string_view fragment) const {
  int count = 0;
  for (const Line& line : lines_) count += line.text.find(fragment) != std::string::npos ? 1 : 0;
  return count;
}

}  // namespace engine
