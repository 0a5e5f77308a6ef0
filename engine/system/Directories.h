#pragma once
// Where the game keeps its saves and its logs, by the desktop's conventions. Resolution is a pure
// function of the command-line option and the environment, so each rule is a row in a test:
//
//   data: --data-dir DIR > SPINWARD_DATA_DIR > $XDG_DATA_HOME/spinward  > $HOME/.local/share/spinward
//   logs: --log-dir DIR  > SPINWARD_LOG_DIR  > $XDG_STATE_HOME/spinward > $HOME/.local/state/spinward
//   config (the window's state):               $XDG_CONFIG_HOME/spinward > $HOME/.config/spinward
//   cache (rendered skin icons):               $XDG_CACHE_HOME/spinward  > $HOME/.cache/spinward
//
// (A data directory named by --data-dir or SPINWARD_DATA_DIR keeps the config and the cache inside
// it: the program decides that, see app/main.cpp.)
//
// Unset and empty variables are skipped; so are relative XDG values, which the convention says to
// ignore. The two SPINWARD_ variables and the options are the player's own choice and are taken as
// given (a relative one is relative to the working directory).

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The value of an environment variable, or nothing when it is unset.
using EnvironmentLookup = std::function<std::optional<std::string>(std::string_view name)>;
EnvironmentLookup ProcessEnvironment();
EnvironmentLookup FixedEnvironment(std::map<std::string, std::string, std::less<>> variables);

struct DirectoryChoice {
  std::string what;  // "data directory" or "log directory", for messages
  std::filesystem::path path;
  std::string from;   // "--data-dir", "SPINWARD_DATA_DIR", "XDG_DATA_HOME", "HOME", ...
  std::string error;  // set when no directory could be chosen
  bool Ok() const { return error.empty(); }
};

DirectoryChoice ResolveDataDirectory(const std::optional<std::string>& option, const EnvironmentLookup& env);
DirectoryChoice ResolveLogDirectory(const std::optional<std::string>& option, const EnvironmentLookup& env);
DirectoryChoice ResolveConfigDirectory(const EnvironmentLookup& env);
DirectoryChoice ResolveCacheDirectory(const EnvironmentLookup& env);

// Moves a file or folder that an older version kept in another place to its new one, once: nothing
// happens when `from` is absent or `to` already exists (the newer one wins, the old one stays where
// it was). Returns an empty string, or why it could not be moved (it is then left as it was).
std::string MoveIntoPlace(const std::filesystem::path& from, const std::filesystem::path& to);

// Creates the chosen directory (and its parents) when missing, each one 0700 whatever the umask: a
// player's saves and logs are theirs alone. Returns an empty string, or a message naming the
// directory, where the choice came from, and what failed.
std::string PrepareDirectory(const DirectoryChoice& choice);

// Makes `dir` 0700 whatever the umask, and with `parents` each missing folder above it too; an
// existing directory is left as it is. Empty, or why not ("Permission denied").
std::string MakePrivateDirectory(const std::filesystem::path& dir, bool parents);

// Brings `dir` to 0700 and what the game owns in it to 0700 (folders, with everything under them)
// and 0600 (files), whatever an older build or the umask left: `owned` tells by its name whether an
// entry of `dir` is the game's. Symbolic links are neither followed nor changed, and neither is an
// entry `owned` refuses (a --data-dir may be a folder the player keeps other things in). Returns a
// message for each entry whose mode could not be set.
std::vector<std::string> MakeOwnedPrivate(const std::filesystem::path& dir,
                                          const std::function<bool(std::string_view name)>& owned);

}  // namespace engine
