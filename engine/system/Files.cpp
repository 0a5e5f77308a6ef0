/*
 * Guards the game's file access: the kind of a name is checked before its bytes are touched, and
 * failures come back as text, with an empty string meaning success. Reading looks at the name,
 * opens it, then looks again at the descriptor before filling a bounded buffer. Replacing writes a
 * temporary in the target's folder and renames it only once each earlier step has succeeded.
 */
#include "engine/system/Files.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace engine {
namespace {

// Empty stands for a regular file, so callers go on only when nothing comes back. The link case
// needs a mode from lstat, since stat reports what the link leads to.
std::string KindOf(mode_t mode) {
  if (S_ISREG(mode)) return {};
  if (S_ISDIR(mode)) return "is a directory, not a file";
  if (S_ISFIFO(mode)) return "is a fifo, not a file";
  if (S_ISLNK(mode)) return "is a symbolic link, which is not followed here";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a file";
  if (S_ISSOCK(mode)) return "is a socket, not a file";
  return "is not a regular file";
}

std::string TooLarge(std::size_t maxBytes) {
  return "is larger than " + std::to_string(maxBytes) + " bytes, more than such a file ever holds";
}

}  // namespace

// Any lstat failure, not just an absent name, gives the empty answer; ReplaceFile then goes on and
// reports what its next step meets.
std::string NotARegularFile(const std::filesystem::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return {};
  return KindOf(info.st_mode);
}

FileRead ReadWholeFile(const std::filesystem::path& path, std::size_t maxBytes, Links links) {
  FileRead read;
  // The name is looked at before it is opened, so a fifo or a device is never even opened; the
  // descriptor is looked at again after, in case the name changed in between.
  struct stat info {};
  const int looked = links == Links::Follow ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info);
  if (looked != 0) {
    // Absence sets `missing` and leaves `error` empty, so a caller can tell a first start from a
    // file it may not read.
    if (errno == ENOENT) {
      read.missing = true;
    } else {
      read.error = std::string("cannot be read: ") + std::strerror(errno);
    }
    return read;
  }
  if (std::string kind = KindOf(info.st_mode); !kind.empty()) {
    read.error = std::move(kind);
    return read;
  }
  if (static_cast<std::size_t>(info.st_size) > maxBytes) {
    read.error = TooLarge(maxBytes);
    return read;
  }
  // O_NONBLOCK keeps open from waiting for a writer if a fifo has taken the name since the first
  // look.
  const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | (links == Links::Refuse ? O_NOFOLLOW : 0);
  const int fd = ::open(path.c_str(), flags);
  if (fd < 0) {
    // O_NOFOLLOW makes open fail with ELOOP on a link, which gets the same words as one found by
    // the first look.
    read.error = errno == ELOOP ? KindOf(S_IFLNK) : std::string("cannot be read: ") + std::strerror(errno);
    return read;
  }
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    read.error = KindOf(info.st_mode);
    ::close(fd);
    return read;
  }
  // One byte more than allowed tells a file that grew past the limit since it was looked at.
  read.bytes.resize(std::min<std::size_t>(static_cast<std::size_t>(info.st_size), maxBytes) + 1);
  std::size_t have = 0;
  while (have < read.bytes.size()) {
    const ssize_t n = ::read(fd, read.bytes.data() + have, read.bytes.size() - have);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      read.error = std::string("cannot be read: ") + std::strerror(errno);
      break;
    }
    if (n == 0) break;
    have += static_cast<std::size_t>(n);
    // A file that grew fills the buffer, which then doubles up to the limit plus one: with
    // maxBytes 100 and 10 bytes at first, it goes 11, 22, 44, 88, 101. At 101 the loop ends and
    // the file is refused.
    if (have == read.bytes.size() && have <= maxBytes) read.bytes.resize(std::min(have * 2, maxBytes + 1));
  }
  ::close(fd);
  if (read.error.empty() && have > maxBytes) read.error = TooLarge(maxBytes);
  // An error drops what was read so far, so a partial file is never handed on.
  read.bytes.resize(read.error.empty() ? have : 0);
  return read;
}

int CreateTemporaryFile(const std::filesystem::path& folder, const std::string& prefix,
                        std::filesystem::path& path, std::string& error) {
  // mkostemp opens with O_CREAT | O_EXCL, which never follows a link at the name, mode 0600.
  std::string name = (folder.empty() ? std::filesystem::path(".") : folder) / (prefix + ".XXXXXX");
  // mkostemp writes the name it picked over the X's in `name`, so `path` is set from it only after
  // success.
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return -1;
  }
  path = name;
  return fd;
}

std::string ReplaceFile(const std::filesystem::path& file, std::string_view bytes, mode_t mode) {
  if (std::string kind = NotARegularFile(file); !kind.empty()) return file.string() + " " + kind;
  std::filesystem::path temporary;
  std::string error;
  const int fd = CreateTemporaryFile(file.parent_path(), "." + file.filename().string(), temporary, error);
  if (fd < 0) return file.string() + ": " + error;
  // fchmod is not subject to the umask. From here `failure` keeps the first errno, and a nonzero
  // value skips the later steps up to the cleanup.
  int failure = ::fchmod(fd, mode) == 0 ? 0 : errno;
  std::size_t written = 0;
  while (failure == 0 && written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that takes nothing sets no errno; counting it as a full disk also keeps the loop
      // from spinning.
      failure = n < 0 ? errno : ENOSPC;
      break;
    }
    written += static_cast<std::size_t>(n);
  }
  // close can report a write error that came late, so it is checked before the rename puts the new
  // bytes in place.
  if (::close(fd) != 0 && failure == 0) failure = errno;
  if (failure == 0 && ::rename(temporary.c_str(), file.c_str()) != 0) failure = errno;
  if (failure != 0) {
    ::unlink(temporary.c_str());
    return file.string() + ": " + std::strerror(failure);
  }
  return {};
}

// The limit is measured on the escaped output, so one escape may run past it: with maxBytes 5, two
// ESC bytes give 8 characters before the loop stops.
std::string Printable(std::string_view text, std::size_t maxBytes) {
  std::string shown;
  std::size_t at = 0;
  for (; at < text.size() && shown.size() < maxBytes; ++at) {
    const auto c = static_cast<unsigned char>(text[at]);
    // C1 controls (U+0080..U+009F) steer some terminals like the escape character does.
    const bool c1 = c == 0xc2 && at + 1 < text.size() && static_cast<unsigned char>(text[at + 1]) >= 0x80 &&
                    static_cast<unsigned char>(text[at + 1]) <= 0x9f;
    if (c == '\t') {
      shown += "\\t";
    } else if (c < 0x20 || c == 0x7f || c1) {
      char escaped[8];
      // `++at` consumes the second byte of the pair, so C2 85 comes out once, as \xc2\x85.
      std::snprintf(escaped, sizeof escaped, "\\x%02x", c1 ? static_cast<unsigned char>(text[++at]) : c);
      shown += c1 ? "\\xc2" + std::string(escaped) : std::string(escaped);
    } else {
      shown += static_cast<char>(c);
    }
  }
  // Never half a character: a cut inside a UTF-8 sequence goes back to its start.
  while (at < text.size() && at > 0 && (static_cast<unsigned char>(text[at]) & 0xc0) == 0x80) {
    // For "aé" with maxBytes 2 the loop stops after 0xC3; stepping back one byte leaves "a" and 2
    // more bytes.
    --at;
    shown.pop_back();
  }
  if (at < text.size()) shown += "... (" + std::to_string(text.size() - at) + " more bytes)";
  return shown;
}

}  // namespace engine
