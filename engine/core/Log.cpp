#include "engine/core/Log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>

namespace engine {
namespace {

struct LogState {
  struct Entry {
    int id = 0;  // 0 once unsubscribed during a write: skipped, and erased when the writes end
    Log::Subscriber subscriber;
  };
  LogLevel consoleLevel = LogLevel::Info;
  // A deque: a subscriber added while one is being called leaves the one being called where it is.
  std::deque<Entry> subscribers;
  int nextId = 1;
  bool silenced = false;
  int writing = 0;  // writes under way (a subscriber may write a line itself)
  bool erased = false;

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
  // A subscriber may subscribe or unsubscribe while it is called, so the walk copies nothing and
  // moves nothing: one added meanwhile first sees the next line, one removed meanwhile is not
  // called again, and entries are erased only once no write is under way.
  const std::size_t count = state.subscribers.size();
  ++state.writing;
  for (std::size_t i = 0; i < count; ++i) {
    LogState::Entry& entry = state.subscribers[i];
    if (entry.id != 0) entry.subscriber(level, message);
  }
  if (--state.writing == 0 && state.erased) {
    state.erased = false;
    std::erase_if(state.subscribers, [](const LogState::Entry& entry) { return entry.id == 0; });
  }
}

int Log::Subscribe(Subscriber subscriber) {
  LogState& state = State();
  int id = state.nextId++;
  state.subscribers.push_back({id, std::move(subscriber)});
  return id;
}

void Log::Unsubscribe(int id) {
  LogState& state = State();
  if (state.writing == 0) {
    std::erase_if(state.subscribers, [id](const LogState::Entry& entry) { return entry.id == id; });
    return;
  }
  for (LogState::Entry& entry : state.subscribers) {
    if (entry.id == id) {
      entry.id = 0;
      state.erased = true;
    }
  }
}

void Log::SetConsoleLevel(LogLevel level) {
  State().consoleLevel = level;
}
LogLevel Log::ConsoleLevel() {
  return State().consoleLevel;
}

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
