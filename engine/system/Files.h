#pragma once
// Reading and writing the game's own files safely. Every file the game reads (its data files, the
// settings file's header, window.json, the icon cache, input files) can be anything a player, a
// tool or an accident left there: a fifo that would block the start for ever, a directory, a
// device that never ends (/dev/zero), a link to a file elsewhere, or a file far larger than any
// the game writes. Readers go through ReadWholeFile, which never blocks, reads only a regular file
// of at most the size its kind may have, and says what was wrong:
//
//   engine::FileRead read = engine::ReadWholeFile(file, kMaxWindowFileBytes);
//   if (read.missing) ...                       // a first start
//   else if (!read.Ok()) Log::Warning(file.string() + ": " + read.error);   // "is a fifo, not a file"
//
// Writers that replace a file whole go through ReplaceFile: a fresh temporary in the target's
// folder (created with O_CREAT | O_EXCL | O_NOFOLLOW, so a link planted at its name is never
// followed), then a rename over the target, so a crash leaves the old file or the new one.
//
// Text that came from a file is printed through Printable: control characters escaped, long
// values cut, so a file cannot drive the terminal or flood the log.

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

enum class Links {
  Refuse,  // a symbolic link is reported, never followed (files the game itself keeps)
  Follow,  // a link is followed to what it names, which must be a regular file (files a player names)
};

struct FileRead {
  std::string bytes;
  std::string error;     // why the file was not read ("is a directory, not a file"); empty when read
  bool missing = false;  // nothing at all under the name (error is empty then)
  bool Ok() const { return !missing && error.empty(); }
};

// Reads the whole regular file at `path`, at most `maxBytes` long. Never blocks on a fifo or a
// device (they are refused before anything is read) and never reads more than maxBytes + 1 bytes.
FileRead ReadWholeFile(const std::filesystem::path& path, std::size_t maxBytes, Links links = Links::Refuse);

// Why the path cannot be read as a regular file, looking at the name itself (a link is one): "is a
// fifo, not a file", "is a symbolic link", ...; empty when it is a regular file or absent.
std::string NotARegularFile(const std::filesystem::path& path);

// Writes `bytes` to `file` through a temporary beside it and a rename, the file getting `mode`
// whatever the umask. Refuses a target that exists and is not a regular file. Empty, or why not.
std::string ReplaceFile(const std::filesystem::path& file, std::string_view bytes, mode_t mode = 0600);

// Creates a fresh temporary file in `folder` whose name starts with `prefix` (O_EXCL, never a link),
// mode 0600. Returns its descriptor and sets `path`, or returns -1 and sets `error`.
int CreateTemporaryFile(const std::filesystem::path& folder, const std::string& prefix,
                        std::filesystem::path& path, std::string& error);

// `text` as it may be printed: control characters and DEL as \xNN (a tab as \t), and anything past
// `maxBytes` bytes cut with "..." and the length that was cut.
std::string Printable(std::string_view text, std::size_t maxBytes = 80);

}  // namespace engine
