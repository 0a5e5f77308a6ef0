// Where saves and logs go, for each environment the desktop may hand us.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <string>

#include "engine/system/Directories.h"
#include "tests/support/TempDir.h"

namespace {

using Env = std::map<std::string, std::string, std::less<>>;

// One row for either resolver: the command-line option, the whole environment it may see, and the
// expected outcome.
struct DirectoryCase {
  const char* name;
  std::optional<std::string> option;
  Env env;
  const char* path;  // expected path, or "" when resolution fails
  const char* from;  // or the expected error fragment
};

// The order is the option, then SPINWARD_DATA_DIR, then XDG_DATA_HOME, then HOME. The first two
// name the directory itself, while the last two name a base to which a spinward folder is added.
TEST(DataDirectory, ResolvesByPrecedence) {
  // Sets all three variables, so a row using it shows which source wins and not merely which one
  // is present.
  const Env full = {{"HOME", "/home/p"}, {"XDG_DATA_HOME", "/xdg/data"}, {"SPINWARD_DATA_DIR", "/env/saves"}};
  // Bad values are treated differently by source. An empty SPINWARD_DATA_DIR and an empty or
  // relative XDG_DATA_HOME are passed over for the next source, while a relative SPINWARD_DATA_DIR
  // is used as given. An empty option is an error even when the environment could supply a path,
  // and so is a relative HOME, as nothing comes after it.
  const DirectoryCase cases[] = {
      {"OptionBeatsEverything", "/opt/saves", full, "/opt/saves", "--data-dir"},
      {"OwnVariableBeatsXdg", std::nullopt, full, "/env/saves", "SPINWARD_DATA_DIR"},
      {"OwnVariableMayBeRelative",
       std::nullopt,
       {{"SPINWARD_DATA_DIR", "saves"}, {"HOME", "/home/p"}},
       "saves",
       "SPINWARD_DATA_DIR"},
      {"EmptyOwnVariableIsUnset",
       std::nullopt,
       {{"SPINWARD_DATA_DIR", ""}, {"XDG_DATA_HOME", "/xdg/data"}},
       "/xdg/data/spinward",
       "XDG_DATA_HOME"},
      {"XdgDataHome",
       std::nullopt,
       {{"HOME", "/home/p"}, {"XDG_DATA_HOME", "/xdg/data"}},
       "/xdg/data/spinward",
       "XDG_DATA_HOME"},
      {"RelativeXdgIsIgnored",
       std::nullopt,
       {{"HOME", "/home/p"}, {"XDG_DATA_HOME", "xdg/data"}},
       "/home/p/.local/share/spinward",
       "HOME"},
      {"EmptyXdgIsIgnored",
       std::nullopt,
       {{"HOME", "/home/p"}, {"XDG_DATA_HOME", ""}},
       "/home/p/.local/share/spinward",
       "HOME"},
      {"HomeDefault", std::nullopt, {{"HOME", "/home/p"}}, "/home/p/.local/share/spinward", "HOME"},
      {"NoHome",
       std::nullopt,
       {},
       "",
       "no data directory: HOME is not set; pass --data-dir DIR or set SPINWARD_DATA_DIR"},
      {"RelativeHome", std::nullopt, {{"HOME", "p"}}, "", "HOME is not an absolute path"},
      {"EmptyOption", "", full, "", "--data-dir was given an empty path"},
  };
  for (const DirectoryCase& c : cases) {
    // The environment is a fixed map, so the variables of the machine running the test have no
    // effect.
    engine::DirectoryChoice choice = engine::ResolveDataDirectory(c.option, engine::FixedEnvironment(c.env));
    // An empty expected path marks a row that must fail. Then from is searched for within the
    // error text, whereas on success it must equal the source's name exactly.
    if (*c.path) {
      EXPECT_TRUE(choice.Ok()) << c.name << ": " << choice.error;
      EXPECT_EQ(choice.path, std::filesystem::path(c.path)) << c.name;
      EXPECT_EQ(choice.from, c.from) << c.name;
    } else {
      EXPECT_FALSE(choice.Ok()) << c.name;
      EXPECT_NE(choice.error.find(c.from), std::string::npos) << c.name << " gave: " << choice.error;
    }
  }
}

// The same rules with the log's own names: --log-dir, SPINWARD_LOG_DIR, XDG_STATE_HOME, then
// .local/state under HOME. The first row also sets XDG_DATA_HOME, to show that it does not decide
// where logs go.
TEST(LogDirectory, UsesTheStateHome) {
  const DirectoryCase cases[] = {
      {"XdgStateHome",
       std::nullopt,
       {{"HOME", "/home/p"}, {"XDG_STATE_HOME", "/xdg/state"}, {"XDG_DATA_HOME", "/d"}},
       "/xdg/state/spinward",
       "XDG_STATE_HOME"},
      {"RelativeXdgIsIgnored",
       std::nullopt,
       {{"HOME", "/home/p"}, {"XDG_STATE_HOME", "state"}},
       "/home/p/.local/state/spinward",
       "HOME"},
      {"OwnVariable",
       std::nullopt,
       {{"SPINWARD_LOG_DIR", "/var/tmp/logs"}},
       "/var/tmp/logs",
       "SPINWARD_LOG_DIR"},
      {"Option", "/tmp/l", {{"HOME", "/home/p"}}, "/tmp/l", "--log-dir"},
      {"NoHome", std::nullopt, {}, "", "no log directory: HOME is not set"},
  };
  for (const DirectoryCase& c : cases) {
    engine::DirectoryChoice choice = engine::ResolveLogDirectory(c.option, engine::FixedEnvironment(c.env));
    if (*c.path) {
      EXPECT_TRUE(choice.Ok()) << c.name << ": " << choice.error;
      EXPECT_EQ(choice.path, std::filesystem::path(c.path)) << c.name;
      EXPECT_EQ(choice.from, c.from) << c.name;
    } else {
      EXPECT_NE(choice.error.find(c.from), std::string::npos) << c.name << " gave: " << choice.error;
    }
  }
}

TEST(PrepareDirectory, CreatesMissingFoldersAndSaysWhyWhenItCannot) {
  TempDir scratch;
  // Resolves to a spinward folder inside the scratch directory that does not exist yet. Resolving
  // only picks the path; PrepareDirectory creates it.
  engine::DirectoryChoice choice = engine::ResolveDataDirectory(
      std::nullopt, engine::FixedEnvironment({{"XDG_DATA_HOME", scratch.Path().string()}}));
  // An empty string means success; anything else is the message to show.
  EXPECT_EQ(engine::PrepareDirectory(choice), "");
  EXPECT_TRUE(std::filesystem::is_directory(scratch / "spinward"));
  EXPECT_EQ(engine::PrepareDirectory(choice), "") << "an existing directory is fine";

  // A regular file stands where a parent folder is needed, so no folder can be made beneath it.
  std::filesystem::path file = scratch.Write("occupied", "a file where a folder should go");
  engine::DirectoryChoice blocked =
      engine::ResolveDataDirectory((file / "saves").string(), engine::FixedEnvironment({}));
  std::string error = engine::PrepareDirectory(blocked);
  // Checks the message only up to the colon, since the system's own reason comes after it. The
  // source, --data-dir, is named so that the player knows which setting to change.
  EXPECT_NE(
      error.find("cannot create the data directory '" + (file / "saves").string() + "' (from --data-dir): "),
      std::string::npos)
      << error;

  // Here the file is the target itself and not a parent, which gives a different message.
  engine::DirectoryChoice isFile = engine::ResolveDataDirectory(file.string(), engine::FixedEnvironment({}));
  EXPECT_NE(engine::PrepareDirectory(isFile).find("exists and is not a directory"), std::string::npos);

  // Nothing could be resolved, so there is no path to create, and PrepareDirectory returns the
  // resolver's error unchanged.
  engine::DirectoryChoice unresolved =
      engine::ResolveDataDirectory(std::nullopt, engine::FixedEnvironment({}));
  EXPECT_EQ(engine::PrepareDirectory(unresolved), unresolved.error);
}

TEST(PrepareDirectory, EveryFolderItMakesIsPrivateWhateverTheUmask) {
  // Mask 0 removes no permissions, so folders made with a wide mode would stay open to others.
  // Mask 0277 takes away the owner's write permission: a folder asked for as 0700 would come out
  // as 0500, and an ordinary user could not create the next one inside it.
  for (mode_t mask : {mode_t{0}, mode_t{022}, mode_t{0277}}) {
    SCOPED_TRACE(mask);
    TempDir scratch;
    engine::DirectoryChoice choice =
        engine::ResolveDataDirectory((scratch / "share" / "spinward").string(), engine::FixedEnvironment({}));
    // The umask belongs to the whole process. The call is checked with EXPECT, which does not
    // return early, so the old mask is put back even when it fails.
    const mode_t saved = ::umask(mask);
    EXPECT_EQ(engine::PrepareDirectory(choice), "");
    ::umask(saved);
    // Both the parent and the final folder were missing, and each must be private, not only the
    // last.
    for (const std::filesystem::path& made : {scratch / "share", scratch / "share" / "spinward"}) {
      struct stat info {};
      ASSERT_EQ(::stat(made.c_str(), &info), 0);
      // The mask 07777 also covers the setuid, setgid and sticky bits, so none of those may be set
      // either.
      EXPECT_EQ(info.st_mode & 07777, 0700u) << made;
    }
  }
}

TEST(ProcessEnvironment, ReadsTheRealEnvironment) {
  ::setenv("SPINWARD_TEST_VARIABLE", "here", 1);
  ::unsetenv("SPINWARD_TEST_UNSET");
  engine::EnvironmentLookup env = engine::ProcessEnvironment();
  EXPECT_EQ(env("SPINWARD_TEST_VARIABLE"), "here");
  // An unset variable gives nullopt and not an empty string, so callers can tell the two apart.
  EXPECT_EQ(env("SPINWARD_TEST_UNSET"), std::nullopt);
  ::unsetenv("SPINWARD_TEST_VARIABLE");
}

}  // namespace
