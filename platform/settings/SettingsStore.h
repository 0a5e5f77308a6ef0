#pragma once
// The game's memory between launches: 32-bit integers and strings under text keys, kept in SQLite.
//
// File: <data dir>/settings.db, one table settings(key TEXT PRIMARY KEY NOT NULL, value NOT NULL);
// integers are stored as INTEGER, strings as TEXT, so the file reads naturally in `sqlite3`.
//
// Durability: every Set* is one committed statement (WAL, synchronous=NORMAL, set on every open), so
// a process killed right after a write loses nothing. There is no save call: nothing is ever pending.
// Writes that belong together (a grant and its cost: a skin and its price, a chest's key and its
// reward) are made inside a Batch: they are read back at once as ever, and reach the file in one
// transaction when the outermost batch ends, so a kill keeps all of them or none.
// A write of the value already held is skipped, which keeps a second running copy of the game out
// of the file's write lock (and a busy lock is waited for up to half a second).
//
// Reads come from a cache loaded at open and updated by every write at once, so a value written is
// read back in the same frame even if the disk refused it. (The app keeps a second copy of the game
// off the same data directory: two copies would undo each other's progress.) A value of the other
// type that holds the number exactly reads as that number (the text "500", the real 500.0); any other
// value of the wrong type reads as the reader's default. GetNumber and Describe let the game put a
// stored value into its range and say what it was.
//
// Privacy: the directory is created 0700 and the file 0600 (its -wal and -shm follow the file),
// whatever the umask.
//
// Failures never stop the game:
// - a file that fails the check at open (the whole file's integrity, and a settings table of exactly
//   the store's shape), or one that is not a database at all, is moved aside together with its -wal
//   and -shm files as settings.db.corrupt-<YYYYMMDD-HHMMSS>[-N], with the bytes it was found with,
//   and the game starts from defaults (one warning in the log names both files); damage found by a
//   later write is handled the same way, and the values of this run are written to the fresh file;
// - a data directory (or file) removed while the game runs: one warning; the values stay in memory,
//   and at each later write the store makes the directory again (never its parents) and writes
//   everything this run knows into a fresh file;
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
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

  // Why the settings file could never be opened under `dataDir`, or empty. SQLite opens no file
  // whose full path (its journal's included) is longer than its limit of about 512 bytes.
  static std::string DirectoryProblem(const std::filesystem::path& dataDir);

  // Groups the writes made during its life into one transaction, committed when it ends (batches
  // nest: the outermost one commits). Every write is read back at once, inside the batch too.
  class Batch {
   public:
    Batch() : Batch(Instance()) {}
    explicit Batch(SettingsStore& store) : store_(store) { ++store_.batchDepth_; }
    ~Batch() {
      if (--store_.batchDepth_ == 0) store_.CommitBatch();
    }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    SettingsStore& store_;
  };

  // Keys are compared exactly (letter case included) and stored verbatim, whatever they contain.
  int32_t GetInt(std::string_view key, int32_t defaultValue) const;
  void SetInt(std::string_view key, int32_t value);
  std::string GetString(std::string_view key, std::string_view defaultValue) const;
  void SetString(std::string_view key, std::string_view value);
  // True when anything is stored under the key, of either type.
  bool HasKey(std::string_view key) const;
  // The whole number stored under the key, of whatever type holds it exactly (see ExactNumber), or
  // nothing when absent or unreadable as one.
  std::optional<int64_t> GetNumber(std::string_view key) const;
  // True when a string is stored under the key.
  bool HasString(std::string_view key) const;
  // What is stored under the key, for a message ("the text 'abc'"), or "nothing".
  std::string Describe(std::string_view key) const;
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

  // Opens and checks the file; a file that fails is left exactly as it was found.
  OpenResult OpenFile(std::string& reason);
  // The open and the recovery from a damaged file, as at start.
  void OpenOrRecover();
  void CloseFile();
  void StartInMemory(const std::string& reason);
  void MoveDamagedFileAside(const std::string& reason);
  void Write(std::string_view key, const Value& value);
  // Writes the cached values of `keys` (text keys) to the file, in one transaction when there are
  // several.
  template <class Keys>
  void Persist(const Keys& keys);
  void CommitBatch();
  void HandleWriteFailure(std::string_view key, int rc);
  // Writes the whole cache in one transaction (into a fresh file).
  void RewriteAll();
  // The open file is still the one at file_ (the player or a cleaner may have removed it).
  bool StillInPlace() const;
  // After the directory or file went away: makes them again and writes the cache there.
  void TryToComeBack();

  std::filesystem::path file_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  SettingsRows cache_;
  // The opened file's identity, to notice it went away.
  unsigned long long device_ = 0;
  unsigned long long inode_ = 0;
  bool removed_ = false;  // the directory or file went away while the game ran
  int batchDepth_ = 0;
  std::vector<std::string> batched_;  // keys written in the open batch, in order, once each: the first
  std::size_t batchedUsed_ = 0;       // batchedUsed_ of them (the rest are kept for their storage)
};

}  // namespace platform
