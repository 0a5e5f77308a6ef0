// What the store's open lets through, and what it leaves behind: a file that fails the whole-file
// check or is of another shape is set aside with the bytes it was found with; the files are the
// player's alone; a data directory removed while the game runs loses nothing this run knows.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "platform/settings/SettingsStore.h"
#include "tests/platform/settings/RawDb.h"
#include "tests/support/TempDir.h"

using platform::SettingsStore;
namespace fs = std::filesystem;

namespace {

// The file set aside in `dir` (without its journal files).
std::vector<fs::path> SetAsideFiles(const fs::path& dir) {
  std::vector<fs::path> found;
  for (const std::string& name : SetAside(dir)) {
    // Journal files moved along with a database carry its name plus a suffix; dropping them makes
    // one damaged database count as one entry.
    if (!name.ends_with("-wal") && !name.ends_with("-shm")) found.push_back(dir / name);
  }
  return found;
}
// A settings file made by hand with `sql`, checkpointed into the one file.
void MakeDatabase(const fs::path& dir, const std::string& sql) {
  // RawDb does not create files, and SQLite takes an empty file as an empty database, so this
  // gives it something to open.
  WriteFile(dir / "settings.db", "");
  RawDb raw(dir / "settings.db");
  raw.Exec(sql);
}

// After the open: the file found was set aside byte for byte (or kept), and the store that now runs
// takes a write that a later open reads back.
void ExpectSetAsideAndAFreshStore(const TempDir& dir, const std::string& foundBytes, bool setAside) {
  // The capture starts before the store opens, because the damage message is expected from the
  // open itself.
  engine::LogCapture log;
  {
    // The inner scope closes this store before the directory is listed and the file is opened
    // again, so the later reads depend on the file and not on this object's memory.
    SettingsStore store(dir.Path());
    EXPECT_EQ(store.CurrentMedium(), SettingsStore::Medium::File);
    store.SetInt("coins", 21);
    store.SetString("skin_selected", "pipe_2");
  }
  std::vector<fs::path> aside = SetAsideFiles(dir.Path());
  // Stops here on a wrong count, so that aside[0] below is read only when it exists.
  ASSERT_EQ(aside.size(), setAside ? 1u : 0u);
  EXPECT_EQ(log.Count("is damaged"), setAside ? 1 : 0);
  if (setAside) {
    EXPECT_EQ(ReadFile(aside[0]), foundBytes) << "nothing wrote into the file first";
  }
  SettingsStore reopened(dir.Path());
  EXPECT_EQ(reopened.GetInt("coins", 0), 21);
  EXPECT_EQ(reopened.GetString("skin_selected", ""), "pipe_2");
}

TEST(SettingsIntegrity, ASettingsTableOfAnotherShapeIsSetAsideAndProgressGoesIntoAFreshFile) {
  struct Case {
    const char* name;
    const char* sql;
    bool setAside;
  };
  // The first case is the control: the expected shape with a row already in it must be kept. The
  // others are valid databases that would still fail the game: an integer key cannot hold "coins",
  // strict integers cannot hold "pipe_2", a missing key lets one name have two rows, a required
  // third column rejects an insert of key and value alone, and a unique value stops two settings
  // from both being 1.
  const Case cases[] = {
      {"the store's own table",
       "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value NOT NULL);"
       "INSERT INTO settings VALUES('level', 3)",
       false},
      {"an integer key", "CREATE TABLE settings(key INTEGER PRIMARY KEY, value NOT NULL)", true},
      {"strict integer values",
       "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) STRICT", true},
      {"no key", "CREATE TABLE settings(key TEXT NOT NULL, value NOT NULL)", true},
      {"a third column",
       "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value NOT NULL, at INTEGER NOT NULL)", true},
      {"a unique value", "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value NOT NULL UNIQUE)", true},
      {"an index of its own",
       "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value NOT NULL);"
       "CREATE UNIQUE INDEX one_value ON settings(value)",
       true},
      {"a trigger that refuses writes",
       "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value NOT NULL);"
       "CREATE TRIGGER no BEFORE INSERT ON settings BEGIN SELECT RAISE(ABORT, 'no'); END",
       true},
      {"a view", "CREATE TABLE t(key TEXT, value); CREATE VIEW settings AS SELECT * FROM t", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    MakeDatabase(dir.Path(), c.sql);
    // The bytes are read as an argument, so they are taken before the helper opens a store on the
    // file.
    ExpectSetAsideAndAFreshStore(dir, ReadFile(dir / "settings.db"), c.setAside);
  }
}

TEST(SettingsIntegrity, AFileTooShortForADatabaseIsSetAsideWithItsExactBytes) {
  struct Case {
    const char* name;
    std::string bytes;
    bool setAside;
  };
  // The strings with NUL bytes are given explicit lengths, since a conversion from a literal would
  // stop at the first NUL. "SQLite format 3" is 15 characters and its NUL makes 16; adding 84
  // gives 100 bytes, exactly a SQLite header with no page content behind it. Only the empty file
  // counts as new.
  const Case cases[] = {
      {"empty: a new file", "", false},
      {"one byte", "x", true},
      {"one NUL byte", std::string(1, '\0'), true},
      {"the header's start only", std::string("SQLite format 3\0", 16), true},
      {"a header and a little more", std::string("SQLite format 3\0", 16) + std::string(84, '\0'), true},
      {"text", "coins=100000\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteFile(dir / "settings.db", c.bytes);
    ExpectSetAsideAndAFreshStore(dir, c.bytes, c.setAside);
  }
}

// Of many random byte mutations of a real file, none leaves the game writing into a damaged file:
// each is either set aside as found, or opens a file that stays sound under the game's writes.
TEST(SettingsIntegrity, NoRandomMutationOfARealFileIsWrittenIntoWhileDamaged) {
  TempDir source;
  {
    SettingsStore store(source.Path());
    // Even numbers start at 0 and odd ones at 1, which decides which of the later writes change
    // anything.
    for (int i = 0; i < 60; ++i) store.SetInt("pipe_" + std::to_string(i) + "_unlocked", i % 2);
    for (const char* key : {"score", "level", "coins", "bestScore", "key_amount"}) store.SetInt(key, 7);
    store.SetString("skin_selected", "pipe_3");
  }
  const std::string original = ReadFile(source / "settings.db");
  // SQLite's default page is 4096 bytes, so a larger file has pages beyond the first for mutations
  // to hit.
  ASSERT_GT(original.size(), 4096u);
  // The fixed seed gives the same number sequence on each run, so a round named in a failure can
  // be repeated as long as the original bytes are the same.
  std::mt19937 random(20261224);
  int setAside = 0;
  for (int round = 0; round < 500; ++round) {
    std::string bytes = original;
    // One to four positions per round. The same position may come up twice and a new byte may
    // equal the old one, so a round can change fewer bytes, or none; such a file may rightly be
    // kept.
    const int flips = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < flips; ++i) {
      bytes[random() % bytes.size()] = static_cast<char>(random() % 256);
    }
    TempDir dir;
    WriteFile(dir / "settings.db", bytes);
    {
      engine::LogCapture log;
      SettingsStore store(dir.Path());
      // Writes pipe_0, pipe_3 and so on up to pipe_57. In an intact file the even ones go from 0
      // to 1 and the odd ones are 1 already, so the loop mixes real changes with unchanged values.
      for (int i = 0; i < 20; ++i) store.SetInt("pipe_" + std::to_string(i * 3) + "_unlocked", 1);
      store.SetInt("coins", 1234);
    }
    std::vector<fs::path> aside = SetAsideFiles(dir.Path());
    if (!aside.empty()) {
      ++setAside;
      // The comparison is with the mutated bytes, not the original: the store may not alter a file
      // before deciding to set it aside.
      ASSERT_EQ(ReadFile(aside[0]), bytes) << "round " << round;
    }
    RawDb raw(dir / "settings.db");
    // Runs whichever way the round went, so it covers both a fresh replacement and a mutated file
    // that was kept. A sound database answers with the single row "ok".
    ASSERT_EQ(raw.Query("PRAGMA integrity_check"), (std::vector<std::vector<std::string>>{{"ok"}}))
        << "round " << round << ": the game wrote into a damaged file";
    ASSERT_EQ(raw.Query("SELECT value FROM settings WHERE key = 'coins'"),
              (std::vector<std::vector<std::string>>{{"1234"}}))
        << "round " << round;
  }
  // Without this the test could pass even if no mutation had ever been noticed.
  EXPECT_GT(setAside, 0);
}

TEST(SettingsIntegrity, TheDataDirectoryAndFilesArePrivateWhateverTheUmask) {
  // The mask 0277 also takes away the owner's write bit: a directory requested as 0700 would come
  // out as 0500 and a file requested as 0600 as 0400. The exact modes below therefore cannot come
  // from the creation mode alone.
  for (mode_t mask : {mode_t{0}, mode_t{022}, mode_t{077}, mode_t{0277}}) {
    SCOPED_TRACE(mask);
    TempDir dir;
    const fs::path dataDir = dir / "share" / "spinward";
    // The umask belongs to the whole process, so it is changed only after TempDir has made its
    // directory, and it is put back before the next case.
    const mode_t saved = umask(mask);
    {
      SettingsStore store(dataDir);
      store.SetInt("coins", 3);
      auto mode = [](const fs::path& path) {
        struct stat info {};
        EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
        // The mask 07777 keeps the set-id and sticky bits as well, so a stray one of those fails
        // the comparison too.
        return info.st_mode & 07777;
      };
      EXPECT_EQ(mode(dataDir), 0700u);
      EXPECT_EQ(mode(dir / "share"), 0700u) << "a folder the game makes on the way";
      // Checked while the store is open, because SQLite normally deletes the -wal and -shm files
      // when the last connection closes.
      for (const char* name : {"settings.db", "settings.db-wal", "settings.db-shm"}) {
        EXPECT_EQ(mode(dataDir / name), 0600u) << name;
      }
    }
    umask(saved);
  }
}

TEST(SettingsIntegrity, AnOpenFileLeftReadableByOthersBecomesPrivate) {
  TempDir dir;
  { SettingsStore store(dir.Path()); }
  // This is mode 0644, set on a file that already exists, so private modes at creation are not
  // enough: the next open has to tighten it.
  fs::permissions(dir / "settings.db", fs::perms::owner_read | fs::perms::owner_write |
                                           fs::perms::group_read | fs::perms::others_read);
  SettingsStore store(dir.Path());
  store.SetInt("coins", 1);
  struct stat info {};
  ASSERT_EQ(stat((dir / "settings.db").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(SettingsIntegrity, ADataDirectoryRemovedWhileRunningIsMadeAgainWithEverythingThisRunKnows) {
  struct Case {
    const char* name;
    void (*remove)(const fs::path& dataDir);
  };
  // On POSIX an open file outlives its name, so writes through the old handle could succeed and
  // still be lost. The cases differ in what the store finds at the path afterwards: no directory,
  // a directory without the files, another valid database, or an empty new directory.
  const Case cases[] = {
      {"the directory", [](const fs::path& dataDir) { fs::remove_all(dataDir); }},
      {"the file and its journal",
       [](const fs::path& dataDir) {
         for (const char* name : {"settings.db", "settings.db-wal", "settings.db-shm"})
           fs::remove(dataDir / name);
       }},
      {"the directory, then an old file put back",
       [](const fs::path& dataDir) {
         fs::remove_all(dataDir);
         // This second store leaves level 1 and coins 1 at the path. The checks expect 6 and 90,
         // so the running game's values must win over those in the file put back.
         SettingsStore old(dataDir);
         old.SetInt("level", 1);
         old.SetInt("coins", 1);
       }},
      {"the directory, then made again empty",
       [](const fs::path& dataDir) {
         fs::remove_all(dataDir);
         fs::create_directory(dataDir);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path dataDir = dir / "spinward";
    engine::LogCapture log;
    SettingsStore store(dataDir);
    // The level and the ring are written only before the removal. Finding them in the reopened
    // file shows that everything known is written again, not just the key whose write noticed the
    // loss.
    store.SetInt("level", 6);
    store.SetString("ring_selected", "ring_3");
    c.remove(dataDir);
    store.SetInt("coins", 90);
    store.SetInt("key_amount", 2);
    EXPECT_EQ(log.Count("was removed while the game runs"), 1);
    EXPECT_EQ(store.GetInt("coins", 0), 90);
    SettingsStore reopened(dataDir);
    EXPECT_EQ(reopened.GetInt("level", 0), 6);
    EXPECT_EQ(reopened.GetString("ring_selected", ""), "ring_3");
    EXPECT_EQ(reopened.GetInt("coins", 0), 90);
    EXPECT_EQ(reopened.GetInt("key_amount", 0), 2);
  }
}

TEST(SettingsIntegrity, ADataDirectoryGoneWithItsParentWritesNowhereElseUntilItCanBeMade) {
  TempDir dir;
  const fs::path parent = dir / "disk";
  const fs::path dataDir = parent / "spinward";
  engine::LogCapture log;
  SettingsStore store(dataDir);
  store.SetInt("level", 4);
  fs::remove_all(parent);
  // Two writes fail to reach a file here, yet the message may appear only once and the latest
  // value must still read back.
  store.SetInt("coins", 10);
  store.SetInt("coins", 11);
  EXPECT_EQ(log.Count("was removed while the game runs"), 1) << "said once";
  EXPECT_FALSE(fs::exists(parent)) << "the parent is not the game's to make";
  // The temporary directory must be completely empty, which rules out a replacement file written
  // one level up.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 0);
  EXPECT_EQ(store.GetInt("coins", 0), 11);

  fs::create_directory(parent);  // the disk is back
  // Only key_amount is written after the parent returns, but the reopened store must also have
  // level 4 and coins 11, so this one write has to bring the earlier ones with it.
  store.SetInt("key_amount", 1);
  EXPECT_EQ(log.Count("was removed while the game runs"), 1);
  SettingsStore reopened(dataDir);
  EXPECT_EQ(reopened.GetInt("level", 0), 4);
  EXPECT_EQ(reopened.GetInt("coins", 0), 11);
  EXPECT_EQ(reopened.GetInt("key_amount", 0), 1);
}

}  // namespace
