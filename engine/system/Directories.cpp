/*
 * Decides where the program's data, log, config and cache directories lie, then creates them and
 * keeps them private to the user. The Resolve functions only read the options and the environment
 * passed in and return a DirectoryChoice holding either a path and its source or an error.
 * PrepareDirectory takes that choice and makes the directory on disk. The functions that return a
 * string use an empty one for "no error".
 */
#include "engine/system/Directories.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace engine {
namespace {

constexpr const char* kAppFolder = "spinward";

// One directory's names, in the order Resolve tries them: option, own variable, XDG variable, then
// the folder under HOME. An empty ownVariable means there is none to look up.
struct Rule {
  const char* what;
  const char* option;
  const char* ownVariable;
  const char* xdgVariable;
  const char* homeFallback;  // under $HOME
};

// A variable set to nothing counts as unset, which also lets callers use front() on the result.
std::optional<std::string> NonEmpty(const EnvironmentLookup& env, std::string_view name) {
  std::optional<std::string> value = env(name);
  if (value && value->empty()) return std::nullopt;
  return value;
}

DirectoryChoice Resolve(const Rule& rule, const std::optional<std::string>& option,
                        const EnvironmentLookup& env) {
  DirectoryChoice choice;
  choice.what = rule.what;
  // An option that is given settles the matter: an empty one is an error and does not fall through
  // to the environment.
  if (option) {
    choice.from = rule.option;
    if (option->empty()) {
      choice.error = std::string(rule.option) + " was given an empty path";
    } else {
      choice.path = *option;
    }
    return choice;
  }
  // The program's own variable names the directory itself, so no app folder is added:
  // SPINWARD_DATA_DIR=/x gives /x, while XDG_DATA_HOME=/x gives /x/spinward.
  if (std::optional<std::string> own = *rule.ownVariable ? NonEmpty(env, rule.ownVariable) : std::nullopt) {
    choice.from = rule.ownVariable;
    choice.path = *own;
    return choice;
  }
  // A relative XDG path is ignored and the search goes on to HOME.
  if (std::optional<std::string> xdg = NonEmpty(env, rule.xdgVariable); xdg && xdg->front() == '/') {
    choice.from = rule.xdgVariable;
    choice.path = std::filesystem::path(*xdg) / kAppFolder;
    return choice;
  }
  std::optional<std::string> home = NonEmpty(env, "HOME");
  if (!home || home->front() != '/') {
    choice.error = std::string("no ") + rule.what + ": HOME is " +
                   (home ? "not an absolute path" : "not set") + "; pass " + rule.option + " DIR or set " +
                   rule.ownVariable;
    return choice;
  }
  choice.from = "HOME";
  choice.path = std::filesystem::path(*home) / rule.homeFallback / kAppFolder;
  return choice;
}

}  // namespace

EnvironmentLookup ProcessEnvironment() {
  return [](std::string_view name) -> std::optional<std::string> {
    const char* value = std::getenv(std::string(name).c_str());
    if (!value) return std::nullopt;
    return std::string(value);
  };
}

// The returned function owns the map, so it can outlive the caller's variables. The transparent
// std::less<> lets find take a string_view without building a string.
EnvironmentLookup FixedEnvironment(std::map<std::string, std::string, std::less<>> variables) {
  return [variables = std::move(variables)](std::string_view name) -> std::optional<std::string> {
    auto it = variables.find(name);
    if (it == variables.end()) return std::nullopt;
    return it->second;
  };
}

DirectoryChoice ResolveDataDirectory(const std::optional<std::string>& option, const EnvironmentLookup& env) {
  return Resolve({"data directory", "--data-dir", "SPINWARD_DATA_DIR", "XDG_DATA_HOME", ".local/share"},
                 option, env);
}

DirectoryChoice ResolveLogDirectory(const std::optional<std::string>& option, const EnvironmentLookup& env) {
  return Resolve({"log directory", "--log-dir", "SPINWARD_LOG_DIR", "XDG_STATE_HOME", ".local/state"}, option,
                 env);
}

DirectoryChoice ResolveConfigDirectory(const EnvironmentLookup& env) {
  return Resolve({"config directory", "", "", "XDG_CONFIG_HOME", ".config"}, std::nullopt, env);
}

DirectoryChoice ResolveCacheDirectory(const EnvironmentLookup& env) {
  return Resolve({"cache directory", "", "", "XDG_CACHE_HOME", ".cache"}, std::nullopt, env);
}

std::string MoveIntoPlace(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::error_code ec;
  // symlink_status looks at the link itself, so a dangling link counts as present. With no source,
  // or with anything already at the target, nothing moves and the result is still empty: rename
  // could otherwise replace an existing file.
  if (!std::filesystem::exists(std::filesystem::symlink_status(from, ec))) return {};
  if (std::filesystem::exists(std::filesystem::symlink_status(to, ec))) return {};
  std::filesystem::rename(from, to, ec);
  if (!ec) return {};
  // rename cannot cross file systems; only that failure goes on to the copy, any other is returned
  // as it is.
  if (ec != std::errc::cross_device_link) return ec.message();
  // Another file system: copy, and remove the old one only once the copy is whole.
  std::filesystem::copy(from, to, std::filesystem::copy_options::recursive, ec);
  if (ec) {
    std::filesystem::remove_all(to, ec);
    return "cannot copy it: " + ec.message();
  }
  std::filesystem::remove_all(from, ec);
  return {};
}

std::string PrepareDirectory(const DirectoryChoice& choice) {
  if (!choice.Ok()) return choice.error;
  const std::string where =
      "the " + choice.what + " '" + choice.path.string() + "' (from " + choice.from + ")";
  std::error_code ec;
  // Checked first so that a file in the way gets its own message.
  if (std::filesystem::exists(choice.path, ec) && !std::filesystem::is_directory(choice.path, ec)) {
    return where + " exists and is not a directory";
  }
  if (std::string reason = MakePrivateDirectory(choice.path, true); !reason.empty()) {
    return "cannot create " + where + ": " + reason;
  }
  // Creating files in a directory takes both write and search permission. An existing directory
  // keeps its mode, so this can fail even when nothing had to be created.
  if (::access(choice.path.c_str(), W_OK | X_OK) != 0) return where + " is not writable";
  return {};
}

std::string MakePrivateDirectory(const std::filesystem::path& dir, bool parents) {
  constexpr mode_t kPrivate = 0700;
  std::error_code ec;
  // An existing directory is left as it is, mode included; only those made below get 0700.
  if (std::filesystem::is_directory(dir, ec)) return {};
  // Parents are made first, from the top down: for /a/b/c with only /a present, b is made, then c.
  // The recursion ends at a directory that exists, at the root, or at the first name of a relative
  // path.
  if (parents && dir.has_relative_path() && dir.parent_path() != dir && !dir.parent_path().empty()) {
    if (std::string problem = MakePrivateDirectory(dir.parent_path(), true); !problem.empty()) return problem;
  }
  // EEXIST is let through because another process may have made the directory since the check
  // above.
  if (::mkdir(dir.c_str(), kPrivate) != 0 && errno != EEXIST) {
    return std::strerror(errno);
  }
  // The umask may have taken bits from mkdir's mode.
  if (std::filesystem::is_directory(dir, ec)) ::chmod(dir.c_str(), kPrivate);
  return {};
}

namespace {

// Brings a folder (and all under it) to 0700 and a file to 0600, touching only what differs; a
// symbolic link is left alone, and so is what it points to.
void Restrict(const std::filesystem::path& path, std::vector<std::string>& problems) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) {
    if (errno != ENOENT) problems.push_back(path.string() + ": " + std::strerror(errno));
    return;
  }
  const bool folder = S_ISDIR(info.st_mode);
  if (!folder && !S_ISREG(info.st_mode)) return;  // a link, a fifo, a socket: not written by us
  const mode_t mode = folder ? 0700 : 0600;
  // The mask 07777 takes in the setuid, setgid and sticky bits, so 02700 differs from 0700 and is
  // reset. The chmod comes before the listing, so a folder its owner could not read can be listed
  // afterwards.
  if ((info.st_mode & 07777) != mode && ::chmod(path.c_str(), mode) != 0) {
    problems.push_back("cannot make " + path.string() + " private: " + std::strerror(errno));
  }
  if (!folder) return;
  std::error_code ec;
  // A failed step ends the loop with ec still set, and the check after it reports that. Problems
  // are collected, so one bad entry does not stop the rest.
  for (std::filesystem::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
    Restrict(it->path(), problems);
  }
  if (ec) problems.push_back("cannot list " + path.string() + ": " + ec.message());
}

}  // namespace

std::vector<std::string> MakeOwnedPrivate(const std::filesystem::path& dir,
                                          const std::function<bool(std::string_view name)>& owned) {
  std::vector<std::string> problems;
  struct stat info {};
  // stat follows links, so dir itself may be a link to a directory, unlike the entries below it. A
  // missing dir gives no problems.
  if (::stat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return problems;
  if ((info.st_mode & 07777) != 0700 && ::chmod(dir.c_str(), 0700) != 0) {
    problems.push_back("cannot make " + dir.string() + " private: " + std::strerror(errno));
  }
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    // The predicate sees only the names directly in dir; everything beneath an accepted folder is
    // restricted without asking again.
    if (owned(it->path().filename().string())) Restrict(it->path(), problems);
  }
  if (ec) problems.push_back("cannot list " + dir.string() + ": " + ec.message());
  return problems;
}

}  // namespace engine
