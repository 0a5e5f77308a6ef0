#include "app/DataLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/system/Files.h"

namespace spinward {

DataLock::~DataLock() {
  if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

DataLock::Outcome DataLock::Acquire(const std::filesystem::path& dataDir, std::unique_ptr<DataLock>& lock,
                                    std::string& detail) {
  const std::filesystem::path file = dataDir / kFileName;
  // Something else at the name (a fifo, a device, a directory, a link) is not even opened.
  if (std::string kind = engine::NotARegularFile(file); !kind.empty()) {
    detail = "cannot use " + file.string() + ": it " + kind;
    return Outcome::Unavailable;
  }
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd < 0) {
    detail = "cannot open " + file.string() + ": " +
             (errno == ELOOP ? std::string("it is a symbolic link") : std::strerror(errno));
    return Outcome::Unavailable;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    const std::string kind = engine::NotARegularFile(file);
    detail = "cannot use " + file.string() + ": it " + (kind.empty() ? "is not a regular file" : kind);
    ::close(fd);
    return Outcome::Unavailable;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    if (error == EWOULDBLOCK) {
      // The holder wrote its process id; a partial read only makes the message shorter.
      char text[32] = {};
      const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
      // Whatever the file holds is escaped: it may have been written by anything.
      detail = n > 0 ? "process " + engine::Printable(std::string(text, static_cast<std::size_t>(n)), 24)
                     : std::string();
      ::close(fd);
      return Outcome::Busy;
    }
    detail = "cannot lock " + file.string() + ": " + std::strerror(error);
    ::close(fd);
    return Outcome::Unavailable;
  }
  const std::string pid = std::to_string(::getpid());
  if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) < 0) {
    // The lock holds without the note; the second copy's message just names no process.
  }
  lock.reset(new DataLock(fd));
  return Outcome::Held;
}

}  // namespace spinward
