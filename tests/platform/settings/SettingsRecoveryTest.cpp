// A damaged settings file or a data directory the game may not write never stops the game: the
// damaged file is kept aside, the player is told once, and the run goes on with defaults.

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "platform/settings/SettingsStore.h"
#include "tests/platform/settings/RawDb.h"
#include "tests/support/TempDir.h"

using platform::SettingsStore;
namespace fs = std::filesystem;

namespace {

// A real settings file whose table pages are then overwritten: the header still says SQLite.
void WriteDatabaseWithBrokenPages(const fs::path& dir) {
  {
    // The inner scope closes the store before its file is read and overwritten, so no open
    // connection can write to it afterwards.
    SettingsStore store(dir);
    for (int i = 0; i < 200; ++i) store.SetInt("key_" + std::to_string(i), i);
  }
  std::string bytes = ReadFile(dir / "settings.db");
  ASSERT_GT(bytes.size(), 8192u);
  // Starts after the first 4096 bytes, one page at SQLite's default size, so the header and the
  // schema stay readable and a check of the header alone would miss the damage. The pattern is the
  // same on every run: offset 4096 gets 0xA5 and offset 4097 gets 0xBA.
  for (size_t i = 4096; i < bytes.size(); ++i) bytes[i] = static_cast<char>(0xA5 ^ (i * 31));
  WriteFile(dir / "settings.db", bytes);
}

// Here make is a plain function pointer, so a case can be a named function or a lambda without
// captures. withJournalFiles marks the case that plants its own -wal and -shm and so can expect
// exact contents.
struct DamageCase {
  const char* name;
  void (*make)(const fs::path& dir);
  bool withJournalFiles;
};

const DamageCase kDamage[] = {
    {"text instead of a database",
     [](const fs::path& dir) { WriteFile(dir / "settings.db", "coins=100000\nthis is not a database\n"); },
     false},
    {"garbage with -wal and -shm beside it",
     [](const fs::path& dir) {
       WriteFile(dir / "settings.db", std::string(5000, '\x7f'));
       WriteFile(dir / "settings.db-wal", "old journal");
       WriteFile(dir / "settings.db-shm", "old shared memory");
     },
     true},
    {"database with broken pages", WriteDatabaseWithBrokenPages, false},
};

}  // namespace

TEST(SettingsRecovery, DamagedFileIsMovedAsideAndTheGameStartsFromDefaults) {
  for (const DamageCase& c : kDamage) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    c.make(dir.Path());
    std::string damagedBytes = ReadFile(dir / "settings.db");
    engine::LogCapture log;

    {
      SettingsStore store(dir.Path());
      EXPECT_EQ(store.CurrentMedium(), SettingsStore::Medium::File);
      EXPECT_EQ(store.GetInt("coins", 0), 0);
      // The broken-pages file did hold key_3, so this shows that no rows are carried over from a
      // damaged file.
      EXPECT_FALSE(store.HasKey("key_3"));
      store.SetInt("coins", 12);
    }

    std::vector<std::string> aside = SetAside(dir.Path());
    ASSERT_FALSE(aside.empty());
    // The list is sorted and a name sorts before the same name with a suffix, so the database
    // comes first and its -shm and -wal follow.
    const std::string& moved = aside[0];
    // Eight digits, six digits and an optional number, which leaves room for a second file whose
    // digits are the same.
    EXPECT_TRUE(std::regex_match(moved, std::regex(R"(settings\.db\.corrupt-\d{8}-\d{6}(-\d+)?)"))) << moved;
    EXPECT_EQ(ReadFile(dir / moved), damagedBytes) << "the damaged file is kept as it was";
    // Its journal files go with it under the same name (SQLite may have made empty ones).
    for (size_t i = 1; i < aside.size(); ++i) {
      EXPECT_TRUE(aside[i] == moved + "-shm" || aside[i] == moved + "-wal") << aside[i];
    }
    if (c.withJournalFiles) {
      // The database, its -shm and its -wal.
      ASSERT_EQ(aside.size(), 3u);
      EXPECT_EQ(ReadFile(dir / (moved + "-wal")), "old journal");  // -shm is scratch, rebuilt by SQLite
    }

    // Told once, naming the file and where it went.
    ASSERT_EQ(log.Count("is damaged"), 1);
    EXPECT_TRUE(log.Contains((dir / "settings.db").string(), engine::LogLevel::Warning));
    EXPECT_TRUE(log.Contains((dir / moved).string(), engine::LogLevel::Warning));

    // The fresh file works and is trusted next time.
    log.Clear();
    SettingsStore reopened(dir.Path());
    EXPECT_EQ(reopened.GetInt("coins", 0), 12);
    EXPECT_EQ(log.Count("is damaged"), 0);
  }
}

TEST(SettingsRecovery, EachDamagedFileGetsItsOwnName) {
  TempDir dir;
  engine::LogCapture log;
  // The rounds are quick enough to fall within the same second, so a name built from the time
  // alone could repeat and overwrite an earlier file. Each round has its own text so that a lost
  // file shows up in the contents.
  for (int round = 0; round < 3; ++round) {
    WriteFile(dir / "settings.db", "damaged #" + std::to_string(round));
    SettingsStore store(dir.Path());
  }
  std::vector<std::string> aside = SetAside(dir.Path());
  ASSERT_EQ(aside.size(), 3u);
  std::vector<std::string> contents;
  for (const std::string& name : aside) contents.push_back(ReadFile(dir / name));
  // File name order need not be the order of the rounds, so the contents are sorted before
  // comparing.
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{"damaged #0", "damaged #1", "damaged #2"}));
}

TEST(SettingsRecovery, SettingsTableOfAnotherShapeIsSetAsideNotWrittenInto) {
  TempDir dir;
  {
    WriteFile(dir / "settings.db", "");
    RawDb raw(dir / "settings.db");
    // A sound database with the right table name but the wrong columns, so an integrity check
    // alone would accept it.
    raw.Exec("CREATE TABLE settings(name TEXT, amount INTEGER); INSERT INTO settings VALUES('coins', 9)");
  }
  engine::LogCapture log;
  SettingsStore store(dir.Path());
  EXPECT_EQ(store.CurrentMedium(), SettingsStore::Medium::File);
  EXPECT_EQ(log.Count("is damaged"), 1);
  store.SetInt("coins", 1);
  ASSERT_FALSE(SetAside(dir.Path()).empty());
  RawDb moved(dir / SetAside(dir.Path())[0]);
  // The old row still says 9 after the store wrote coins as 1, so that write went to the fresh
  // file and the old data can still be read.
  EXPECT_EQ(moved.Query("SELECT amount FROM settings WHERE name = 'coins'")[0][0], "9");
}

TEST(SettingsRecovery, UnwritableDataDirectoryKeepsValuesInMemoryForTheRun) {
  struct Case {
    const char* name;
    fs::path (*make)(const TempDir& dir);
    // Root ignores permission bits but cannot make a directory beneath a regular file, so only the
    // first case works for every user; the other is skipped for root.
    bool stopsRoot;
  };
  const Case cases[] = {
      {"parent is a regular file",
       [](const TempDir& dir) {
         WriteFile(dir / "not-a-directory", "x");
         return dir / "not-a-directory" / "spinward";
       },
       true},
      {"directory without write permission",
       [](const TempDir& dir) {
         fs::create_directory(dir / "locked");
         // Read and execute without write: the directory can be listed and entered, but nothing
         // can be created in it.
         fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
         return dir / "locked";
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.stopsRoot && geteuid() == 0) {
      std::printf("skipped \"%s\": permissions do not stop root\n", c.name);
      continue;
    }
    TempDir dir;
    fs::path dataDir = c.make(dir);
    engine::LogCapture log;
    SettingsStore store(dataDir);
    EXPECT_EQ(store.CurrentMedium(), SettingsStore::Medium::Memory);
    store.SetInt("coins", 30);
    store.SetString("ring_selected", "ring_4");
    // Memory mode must still behave like a working store within the run, with both integers and
    // strings reading back.
    EXPECT_EQ(store.GetInt("coins", 0), 30);
    EXPECT_EQ(store.GetString("ring_selected", ""), "ring_4");
    EXPECT_EQ(log.Count("kept in memory"), 1);
    EXPECT_TRUE(log.Contains(dataDir.string(), engine::LogLevel::Warning));
    EXPECT_EQ(log.Count("could not store"), 0) << "one warning, not one per write";
    EXPECT_FALSE(fs::exists(dataDir / "settings.db"));
  }
}

TEST(SettingsRecovery, FileThatCannotBeWrittenStillGivesItsValuesForTheRun) {
  TempDir dir;
  {
    SettingsStore store(dir.Path());
    store.SetInt("coins", 77);
  }
  // A journal path taken by a directory: SQLite can read the file but never write it.
  fs::remove(dir / "settings.db-wal");
  // Removing a path that does not exist is not an error for fs::remove, so this works whether or
  // not the closed store left its journal files; the -wal name must be free for the directory made
  // next.
  fs::remove(dir / "settings.db-shm");
  fs::create_directory(dir / "settings.db-wal");
  engine::LogCapture log;
  SettingsStore store(dir.Path());
  EXPECT_EQ(store.CurrentMedium(), SettingsStore::Medium::Memory);
  // Memory mode does not mean starting from defaults: what could be read from the file is loaded
  // first.
  EXPECT_EQ(store.GetInt("coins", 0), 77);
  EXPECT_EQ(log.Count("kept in memory"), 1);
  // A file that cannot be written is not a damaged one, so it must stay in place and not be moved
  // aside.
  EXPECT_EQ(log.Count("is damaged"), 0);
  EXPECT_TRUE(SetAside(dir.Path()).empty());
}

TEST(SettingsRecovery, DamageFoundByALaterWriteKeepsEverythingThisRunKnows) {
  TempDir dir;
  engine::LogCapture log;
  SettingsStore store(dir.Path());
  // Both values are written before the damage and never again, so the later checks on them depend
  // on the store having kept them itself.
  store.SetInt("coins", 40);
  store.SetString("skin_selected", "pipe_3");
  {
    // Point the table at a page the file does not have, as a damaged disk would.
    RawDb raw(dir / "settings.db");
    // SQLite refuses ordinary updates to its schema table unless this is on.
    raw.Exec("PRAGMA writable_schema=ON");
    raw.Exec("UPDATE sqlite_schema SET rootpage = 999 WHERE name = 'settings'");
    // Changing the schema version makes the store's open connection reload the schema at its next
    // statement. Without it the connection could go on using the root page it had cached and never
    // meet the damage.
    raw.Exec("PRAGMA schema_version = 1000");
  }
  // This write meets the damage, and its own value must survive too: the reopened store expects
  // key_amount 2 beside the two older values.
  store.SetInt("key_amount", 2);
  EXPECT_EQ(log.Count("is damaged"), 1);
  EXPECT_FALSE(SetAside(dir.Path()).empty());
  EXPECT_EQ(store.CurrentMedium(), SettingsStore::Medium::File);
  store.SetInt("level", 4);  // the fresh file takes writes again

  SettingsStore reopened(dir.Path());
  EXPECT_EQ(reopened.GetInt("coins", 0), 40);
  EXPECT_EQ(reopened.GetString("skin_selected", ""), "pipe_3");
  EXPECT_EQ(reopened.GetInt("key_amount", 0), 2);
  EXPECT_EQ(reopened.GetInt("level", 0), 4);
  // Still one message in total, so neither the later write nor the reopening found the replacement
  // file damaged.
  EXPECT_EQ(log.Count("is damaged"), 1);
}
