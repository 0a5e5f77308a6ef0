// Reading, writing and reopening the settings store: types, exact keys, what the file holds.

#include "platform/settings/SettingsStore.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "tests/platform/settings/RawDb.h"
#include "tests/support/TempDir.h"

using platform::SettingsStore;

namespace {

// Checks that values put into a SettingsStore come back with the right type and key, both through
// the store itself and in the SQLite file under it. Tests that need the file make a TempDir and
// open a store on it in an inner scope; leaving the scope destroys that store before the file is
// opened again, by a second store or by RawDb. Entries() is the shared table of samples, which
// WriteAll stores and ExpectAll reads back. The last test works on the process-wide instance slot
// and puts back what it found there.
struct Entry {
  std::string key;
  bool isInt;
  int32_t intValue;
  std::string stringValue;
};

// Keys must differ from each other, since WriteAll would otherwise overwrite one sample with the
// next, and must hold no single quote, since the table test pastes them into SQL. The samples
// cover both ends of int32_t, and a text made only of digits, which must not turn into a number.
const std::vector<Entry>& Entries() {
  static const std::vector<Entry> entries = {
      {"coins", true, 1250, ""},
      {"level", true, 1, ""},
      {"negative", true, -42, ""},
      {"largest", true, std::numeric_limits<int32_t>::max(), ""},
      {"smallest", true, std::numeric_limits<int32_t>::min(), ""},
      {"skin_selected", false, 0, "pipe_0_random"},
      {"empty_text", false, 0, ""},
      {"chinese", false, 0, "\xe8\xa7\x86\xe9\xa2\x91\xe5\xa5\x96\xe5\x8a\xb1"},
      {"digits_as_text", false, 0, "12"},
  };
  return entries;
}

void WriteAll(SettingsStore& store) {
  for (const Entry& e : Entries()) {
    if (e.isInt) {
      store.SetInt(e.key, e.intValue);
    } else {
      store.SetString(e.key, e.stringValue);
    }
  }
}

// The defaults 777 and "default" are values no entry holds, so a lost key shows up as a mismatch.
// With the default "" the empty_text entry would pass even if it had never been stored.
void ExpectAll(const SettingsStore& store) {
  for (const Entry& e : Entries()) {
    SCOPED_TRACE(e.key);
    EXPECT_TRUE(store.HasKey(e.key));
    if (e.isInt) {
      EXPECT_EQ(store.GetInt(e.key, 777), e.intValue);
    } else {
      EXPECT_EQ(store.GetString(e.key, "default"), e.stringValue);
    }
  }
}

}  // namespace

TEST(SettingsStore, ValuesAreReadBackAtOnceAndAfterReopening) {
  TempDir dir;
  engine::LogCapture log;
  {
    SettingsStore store(dir.Path());
    ASSERT_EQ(store.CurrentMedium(), SettingsStore::Medium::File);
    EXPECT_EQ(store.FilePath(), dir / "settings.db");
    WriteAll(store);
    ExpectAll(store);
  }
  SettingsStore reopened(dir.Path());
  // The first store is gone by now, so these values can only have come from the file.
  ExpectAll(reopened);
  EXPECT_FALSE(log.Contains("settings", engine::LogLevel::Warning));
}

TEST(SettingsStore, FileHoldsOneTableWithIntegersAsIntegerAndStringsAsText) {
  TempDir dir;
  {
    SettingsStore store(dir.Path());
    WriteAll(store);
  }
  RawDb raw(dir / "settings.db");
  // SQLite lists the primary key's automatic index under type 'index', so the filter leaves just
  // the table. The statement is kept as it was written, so even a change of spacing in it fails
  // the comparison below.
  auto schema = raw.Query("SELECT sql FROM sqlite_schema WHERE type = 'table'");
  ASSERT_EQ(schema.size(), 1u);
  EXPECT_EQ(schema[0][0], "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value NOT NULL)");
  // WAL mode is recorded in the database file itself, which is why a separate connection sees it.
  EXPECT_EQ(raw.Query("PRAGMA journal_mode")[0][0], "wal");
  for (const Entry& e : Entries()) {
    SCOPED_TRACE(e.key);
    auto rows = raw.Query("SELECT typeof(value) FROM settings WHERE key = '" + e.key + "'");
    ASSERT_EQ(rows.size(), 1u);
    // The value column declares no type, so SQLite keeps each value as it was bound: "12" stays
    // text. An INTEGER column would have turned it into the number 12.
    EXPECT_EQ(rows[0][0], e.isInt ? "integer" : "text");
  }
}

TEST(SettingsStore, ValueOfTheOtherTypeReadsAsItsExactNumberOrTheReadersDefault) {
  TempDir dir;
  {
    SettingsStore store(dir.Path());
    store.SetInt("number", 5);
    store.SetString("text", "pipe_2");
    // An integer key rewritten as a string takes the new type, and the other way round.
    store.SetInt("was_text", 1);
    store.SetString("was_text", "now text");
  }
  {
    // Values the game never writes, put in by hand.
    RawDb raw(dir / "settings.db");
    raw.Exec(
        "INSERT INTO settings VALUES('real', 1.5), ('blob', x'0102'), ('huge', 8589934592), "
        "('coins_text', '500'), ('coins_real', 500.0), ('negative_text', '-3'), ('spaced', ' 500'), "
        "('exponent', '5e2'), ('decimal_text', '500.0'), ('huge_real', 1e300), "
        "('big_text', '99999999999999999999')");
  }
  SettingsStore store(dir.Path());
  // Each row gives what the typed readers return for one key, with -1 and "d" as the defaults
  // passed in, so those two stand for "not readable as this type".
  struct Case {
    const char* key;
    int32_t intRead;
    std::string stringRead;
    std::optional<int64_t> number;
    const char* described;
  };
  // GetNumber is wider than GetInt: 8589934592 is above the int32_t maximum of 2147483647, so
  // GetInt falls back to -1 while GetNumber returns it. The conversion also goes one way only: the
  // real 500.0 reads as the integer 500, yet GetString gives "d" for it.
  const Case cases[] = {
      {"number", 5, "d", 5, "the integer 5"},
      {"text", -1, "pipe_2", std::nullopt, "the text 'pipe_2'"},
      {"was_text", -1, "now text", std::nullopt, "the text 'now text'"},
      {"real", -1, "d", std::nullopt, "the real number 1.5"},
      {"blob", -1, "d", std::nullopt, "2 bytes of binary data"},
      {"huge", -1, "d", 8589934592, "the integer 8589934592"},
      // The other type holding the number exactly reads as the number.
      {"coins_text", 500, "500", 500, "the text '500'"},
      {"coins_real", 500, "d", 500, "the real number 500"},
      {"negative_text", -3, "-3", -3, "the text '-3'"},
      {"spaced", -1, " 500", std::nullopt, "the text ' 500'"},
      {"exponent", -1, "5e2", std::nullopt, "the text '5e2'"},
      {"decimal_text", -1, "500.0", std::nullopt, "the text '500.0'"},
      {"huge_real", -1, "d", std::nullopt, "the real number 1.0000000000000001e+300"},
      {"big_text", -1, "99999999999999999999", std::nullopt, "the text '99999999999999999999'"},
      {"absent", -1, "d", std::nullopt, "nothing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(store.GetInt(c.key, -1), c.intRead);
    EXPECT_EQ(store.GetString(c.key, "d"), c.stringRead);
    EXPECT_EQ(store.GetNumber(c.key), c.number);
    EXPECT_EQ(store.Describe(c.key), c.described);
  }
  // A long text is shown by its start, and control characters never reach the log as they are.
  store.SetString("long", std::string(20 << 20, 'a'));
  // 20 << 20 is 20971520 bytes, of which the description shows the first 40.
  EXPECT_EQ(store.Describe("long"), "a text of 20971520 bytes starting '" + std::string(40, 'a') + "...'");
  store.SetString("controls", "a\nb'");
  // The quote is escaped as well as the line feed, so a text cannot seem to end early inside the
  // quotes around it.
  EXPECT_EQ(store.Describe("controls"), "the text 'a\\x0ab\\x27'");
  EXPECT_TRUE(store.HasKey("real"));
  EXPECT_FALSE(store.HasKey("absent"));
}

TEST(SettingsStore, KeysAreStoredVerbatimWhateverTheyContain) {
  // The key with a NUL needs its length spelled out (3 + 1 + 6 = 10), or the string would be built
  // from "nul" alone.
  const std::vector<std::string> keys = {
      "plain",
      "Plain",  // letter case makes another key
      "it's",
      "\"quoted\"",
      "'); DROP TABLE settings; --",
      "x' OR '1'='1",
      "?1",
      "%s%n",
      "",
      " leading and trailing ",
      std::string("nul\0inside", 10),
      "\xe9\x92\xa5\xe5\x8c\x99",
  };
  TempDir dir;
  {
    SettingsStore store(dir.Path());
    for (size_t i = 0; i < keys.size(); ++i) {
      // The empty key comes as a view without data: it must still be stored as empty text.
      std::string_view key = keys[i].empty() ? std::string_view{} : std::string_view(keys[i]);
      // Each key gets its own number, 100 for the first and 111 for the last, so two keys that
      // fell together would show as a wrong value.
      store.SetInt(key, static_cast<int32_t>(i) + 100);
    }
    store.SetString("text key '; --", "value '); DELETE FROM settings; --");
  }
  SettingsStore store(dir.Path());
  for (size_t i = 0; i < keys.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(store.GetInt(keys[i], -1), static_cast<int32_t>(i) + 100);
  }
  EXPECT_EQ(store.GetString("text key '; --", ""), "value '); DELETE FROM settings; --");
  // This key would exist if the one with the NUL inside had been cut there.
  EXPECT_FALSE(store.HasKey("nul"));
  RawDb raw(dir / "settings.db");
  // Twelve keys and the one text key make 13 rows; a merged key or an executed DELETE would change
  // the count.
  EXPECT_EQ(raw.Query("SELECT count(*) FROM settings")[0][0], std::to_string(keys.size() + 1));
}

TEST(SettingsStore, DeletedKeyStaysDeletedAfterReopening) {
  TempDir dir;
  {
    SettingsStore store(dir.Path());
    store.SetInt("keep", 1);
    store.SetInt("drop", 2);
    store.DeleteKey("drop");
    EXPECT_FALSE(store.HasKey("drop"));
    // The default 9 differs from the deleted 2, so a value that lingers is noticed.
    EXPECT_EQ(store.GetInt("drop", 9), 9);
  }
  SettingsStore store(dir.Path());
  EXPECT_FALSE(store.HasKey("drop"));
  EXPECT_EQ(store.GetInt("keep", 0), 1);
}

TEST(SettingsStore, MemoryOnlyStoreKeepsValuesAndTouchesNoFile) {
  SettingsStore store;
  EXPECT_EQ(store.CurrentMedium(), SettingsStore::Medium::Memory);
  EXPECT_TRUE(store.FilePath().empty());
  WriteAll(store);
  ExpectAll(store);
}

TEST(SettingsStore, InstanceSlotStartsInMemoryAndTakesTheAppsStore) {
  // Whatever store was installed is held here until the end, so that this test leaves the slot as
  // it was.
  std::unique_ptr<SettingsStore> before = SettingsStore::SetInstance(nullptr);
  EXPECT_EQ(SettingsStore::Instance().CurrentMedium(), SettingsStore::Medium::Memory);
  SettingsStore::Instance().SetInt("coins", 3);

  TempDir dir;
  auto fileStore = std::make_unique<SettingsStore>(dir.Path());
  // Taken before the move, which leaves fileStore null.
  SettingsStore* installed = fileStore.get();
  std::unique_ptr<SettingsStore> memory = SettingsStore::SetInstance(std::move(fileStore));
  // SetInstance hands the displaced store back with its contents, so the 3 is still readable
  // there, while the new store on an empty folder gives the default.
  EXPECT_EQ(memory->GetInt("coins", 0), 3);
  EXPECT_EQ(&SettingsStore::Instance(), installed);
  EXPECT_EQ(SettingsStore::Instance().GetInt("coins", 0), 0);

  // Emptying the slot gives a fresh memory-only store, not the old values.
  SettingsStore::SetInstance(nullptr);
  // The call above discarded the store it returned, so the file store is destroyed and `installed`
  // must not be used from here on.
  EXPECT_EQ(SettingsStore::Instance().CurrentMedium(), SettingsStore::Medium::Memory);
  EXPECT_FALSE(SettingsStore::Instance().HasKey("coins"));
  SettingsStore::SetInstance(std::move(before));
}
