#pragma once
// The log's file sink: every message of the run, with its time and level, appended to `log` in the
// log directory, so a player who started the game from a launcher (and never saw standard error)
// can still read why it stopped. The file is the player's alone (0600, never followed through a
// link); a file grown past kRotateBytes is moved to `log.1` (and that one to `log.2`) when the next
// run opens it, and one run writes at most kRunLimitBytes, so the folder never outgrows a few MiB.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Log.h"

namespace engine {

class LogFile {
 public:
  static constexpr std::size_t kRotateBytes = 1 << 20;
  static constexpr std::size_t kRunLimitBytes = 2 << 20;
  static constexpr int kKeptOld = 2;
  static constexpr std::string_view kFileName = "log";  // and its older copies log.1, log.2

  // Opens (and rotates) `<directory>/log` and starts taking the log's messages. On failure returns
  // null and sets `error` to what failed; the game then logs to standard error alone.
  static std::unique_ptr<LogFile> Open(const std::filesystem::path& directory, std::string& error);
  ~LogFile();
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // A line that goes to the file alone (a message already printed some other way).
  void Record(LogLevel level, std::string_view message);

 private:
  LogFile() = default;
  void Append(std::string_view line);

  std::filesystem::path path_;
  int fd_ = -1;
  int subscription_ = 0;
  std::size_t written_ = 0;
  bool full_ = false;
};

}  // namespace engine
