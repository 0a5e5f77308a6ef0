#pragma once
// One copy of the game per data directory. Two copies writing one settings file undo each other's
// progress (each keeps its own values and writes them over the other's), so the second copy says
// so and stops. The lock is the kernel's (flock on <dir>/spinward.lock): it goes with the process
// that holds it, so a crash or a kill cannot leave it behind, and a stale lock file is harmless.

#include <filesystem>
#include <memory>
#include <string>

namespace spinward {

class DataLock {
 public:
  enum class Outcome {
    Held,         // this process holds the directory
    Busy,         // another running copy holds it
    Unavailable,  // no lock could be had (an unwritable directory, a file system without locks)
  };

  ~DataLock();
  DataLock(const DataLock&) = delete;
  DataLock& operator=(const DataLock&) = delete;

  static constexpr const char* kFileName = "spinward.lock";

  // Takes the lock of `dataDir`, which exists. `lock` receives it when Held; `detail` says why it
  // was Unavailable, or names the process holding it when Busy ("process 4242").
  static Outcome Acquire(const std::filesystem::path& dataDir, std::unique_ptr<DataLock>& lock,
                         std::string& detail);

 private:
  explicit DataLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace spinward
