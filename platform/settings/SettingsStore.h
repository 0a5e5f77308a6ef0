#pragma once
// The game's memory between launches: 32-bit integers and strings under text keys, kept in SQLite.
//
// File: <data dir>/settings.db, one table settings(key TEXT PRIMARY KEY NOT NULL, value NOT NULL);
// integers are stored as INTEGER, strings as TEXT, so the file reads naturally in `sqlite3`.
//
// Durability: every Set* is one committed statement (WAL, synchronous=NORMAL, set on every open), so
// a process killed right after a write loses nothing. There is no save call: nothing is ever pending.
// A write of the value already held is skipped, which keeps a second running copy of the game out
// of the file's write lock (and a busy lock is waited for up to half a second).
//
// Reads come from a cache loaded at open and updated by every write at once, so a value written is
// read back in the same frame even if the disk refused it. A second copy of the game running at the
// same time does not see this one's writes until it restarts; for each key the last write wins. A value
// stored with the other type (or one this game never writes, like a REAL put there by hand) reads as the
// reader's default.
//
// Failures never stop the game:
// - a damaged file, or one that is not a database, is moved aside together with its -wal and -shm
//   files as settings.db.corrupt-<YYYYMMDD-HHMMSS>[-N], and the game starts from defaults (one
//   warning in the log names both files); damage found by a later write is handled the same way,
//   and the values of this run are written to the fresh file;
// - a data directory that cannot be written makes the store keep its values in memory for the run
//   (one warning);
// - a write that fails for another reason (disk full, busy lock) is logged and the cached value
//   stays for the run.
//
// Reaching the store: the one-instance slot Instance(). The app opens the player's file at start
// and installs it with SetInstance; until then (and in tests and tools) the slot holds a store that
// lives in memory only, so nothing but the app ever touches the player's files. Components call
// SettingsStore::Instance() at the moment they read or write; they never keep the reference, since
// the slot may be refilled.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/settings/SettingsValue.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

class SettingsStore {
 public:
  // Where the values of this store live.
  enum class Medium {
    File,    // settings.db in the data directory
    Memory,  // this run only: a memory-only store, or a data directory that could not be written
  };

  // A store that keeps its values in memory only.
  SettingsStore();
  // Opens (creating it and the directory when missing) <dataDir>/settings.db. Never fails: see the
  // header comment for what happens to a damaged file or an unwritable directory.
  explicit SettingsStore(const std::filesystem::path& dataDir);
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  static constexpr std::string_view kFileName = "settings.db";

  // Keys are compared exactly (letter case included) and stored verbatim, whatever they contain.
  int32_t GetInt(std::string_view key, int32_t defaultValue) const;
  void SetInt(std::string_view key, int32_t value);
  std::string GetString(std::string_view key, std::string_view defaultValue) const;
  void SetString(std::string_view key, std::string_view value);
  // True when anything is stored under the key, of either type.
  bool HasKey(std::string_view key) const;
  // The game never deletes a key; this is for tools and tests.
  void DeleteKey(std::string_view key);
  // Every stored key and its value, in key order (tools: the state hash).
  const SettingsRows& Rows() const { return cache_; }

  Medium CurrentMedium() const { return db_ ? Medium::File : Medium::Memory; }
  // <dataDir>/settings.db, or empty for a memory-only store.
  const std::filesystem::path& FilePath() const { return file_; }

  // The one-instance slot. Instance() is never empty: it holds a memory-only store until the app
  // installs the player's. SetInstance returns the store it replaces; installing null empties the
  // slot, and the next Instance() makes a fresh memory-only store.
  static SettingsStore& Instance();
  static std::unique_ptr<SettingsStore> SetInstance(std::unique_ptr<SettingsStore> store);

 private:
  using Value = SettingsValue;

  enum class OpenResult { Ok, Damaged, Unwritable };

  OpenResult OpenFile(std::string& reason);
  void CloseFile();
  void StartInMemory(const std::string& reason);
  void MoveDamagedFileAside(const std::string& reason);
  void Write(std::string_view key, const Value& value);
  void HandleWriteFailure(std::string_view key, int rc);

  std::filesystem::path file_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  SettingsRows cache_;
};

}  // namespace platform
