#include "platform/settings/SettingsStore.h"

#include <sqlite3.h>

#include <ctime>
#include <system_error>

#include "engine/core/Log.h"
#include "platform/settings/SqliteUtil.h"

namespace platform {
namespace {

constexpr int kBusyTimeoutMs = 500;  // a second running copy of the game holds the lock briefly

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY NOT NULL, value NOT NULL)";
constexpr const char* kUpsert =
    "INSERT INTO settings(key, value) VALUES(?1, ?2) "
    "ON CONFLICT(key) DO UPDATE SET value = excluded.value";
constexpr const char* kDelete = "DELETE FROM settings WHERE key = ?1";
constexpr const char* kSelectAll = "SELECT key, value FROM settings";

std::unique_ptr<SettingsStore>& Slot() {
  static std::unique_ptr<SettingsStore> slot;
  return slot;
}

std::string TimeStamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

std::filesystem::path WithSuffix(const std::filesystem::path& path, std::string_view suffix) {
  std::filesystem::path result = path;
  result += suffix;
  return result;
}

bool Exists(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

}  // namespace

SettingsStore::SettingsStore() = default;

SettingsStore::SettingsStore(const std::filesystem::path& dataDir) : file_(dataDir / kFileName) {
  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);
  if (ec) {
    StartInMemory("cannot create " + dataDir.string() + ": " + ec.message());
    return;
  }
  std::string reason;
  OpenResult result = OpenFile(reason);
  if (result == OpenResult::Damaged) {
    MoveDamagedFileAside(reason);
    if (Exists(file_)) return;  // could not move it: already in memory, already logged
    result = OpenFile(reason);
  }
  if (result != OpenResult::Ok) StartInMemory(reason);
}

SettingsStore::~SettingsStore() {
  CloseFile();
}

SettingsStore::OpenResult SettingsStore::OpenFile(std::string& reason) {
  reason.clear();
  int rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  auto fail = [&](OpenResult result) {
    if (reason.empty()) reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    // A file we may not write can still tell us the player's values for this run.
    if (result == OpenResult::Unwritable) sqlite::LoadReadOnlyCopy(file_, cache_);
    // Closing the last connection deletes the -wal and -shm files; those of a damaged file are
    // evidence that goes aside with it.
    if (result == OpenResult::Damaged) sqlite::KeepJournalOnClose(db_);
    CloseFile();
    return result;
  };
  auto kind = [](int code) { return sqlite::IsDamage(code) ? OpenResult::Damaged : OpenResult::Unwritable; };
  if (rc != SQLITE_OK) return fail(OpenResult::Unwritable);
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);

  // sqlite3_open_v2 reads nothing: look at the file now, before anything trusts it.
  std::string check;
  rc = sqlite::QuickCheck(db_, check);
  if (rc != SQLITE_OK) return fail(kind(rc));
  if (check != "ok") {
    sqlite::KeepJournalOnClose(db_);
    CloseFile();
    reason = "integrity check: " + check;
    return OpenResult::Damaged;
  }
  // synchronous is per connection, so both pragmas are set on every open.
  rc = sqlite::Exec(db_, "PRAGMA journal_mode=WAL");
  if (rc == SQLITE_OK) rc = sqlite::Exec(db_, "PRAGMA synchronous=NORMAL");
  if (rc == SQLITE_OK) rc = sqlite::Exec(db_, kCreateTable);
  if (rc != SQLITE_OK) return fail(kind(rc));
  if (sqlite3_db_readonly(db_, "main") == 1) {
    reason = "the file is read-only";
    return fail(OpenResult::Unwritable);
  }
  // Preparing fails on a settings table of another shape: the file is not ours to write into.
  rc = sqlite3_prepare_v2(db_, kUpsert, -1, &upsert_, nullptr);
  if (rc == SQLITE_ERROR) rc = SQLITE_CORRUPT;
  // Rows reach the cache only once all of them were read: half a damaged table is no start.
  SettingsRows rows;
  if (rc == SQLITE_OK) rc = sqlite::LoadRows(db_, kSelectAll, rows);
  if (rc != SQLITE_OK) return fail(kind(rc));
  for (auto& [key, value] : rows) cache_.insert_or_assign(key, std::move(value));
  return OpenResult::Ok;
}

void SettingsStore::CloseFile() {
  sqlite3_finalize(upsert_);
  upsert_ = nullptr;
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

void SettingsStore::StartInMemory(const std::string& reason) {
  CloseFile();
  engine::Log::Warning("settings: cannot write " + file_.string() + " (" + reason +
                       "); settings are kept in memory for this run and will not be there next time");
}

void SettingsStore::MoveDamagedFileAside(const std::string& reason) {
  CloseFile();
  std::string stamp = ".corrupt-" + TimeStamp();
  std::filesystem::path target = WithSuffix(file_, stamp);
  for (int n = 2; Exists(target) || Exists(WithSuffix(target, "-wal")) || Exists(WithSuffix(target, "-shm"));
       ++n) {
    target = WithSuffix(file_, stamp + "-" + std::to_string(n));
  }
  std::error_code ec;
  std::filesystem::rename(file_, target, ec);
  if (ec) {
    StartInMemory(file_.string() + " is damaged (" + reason +
                  ") and could not be moved aside: " + ec.message());
    return;
  }
  // The journal files go with it: left behind, they would be replayed into the fresh file.
  for (std::string_view suffix : {"-wal", "-shm"}) {
    if (!Exists(WithSuffix(file_, suffix))) continue;
    std::filesystem::rename(WithSuffix(file_, suffix), WithSuffix(target, suffix), ec);
    if (ec) {
      std::filesystem::remove(WithSuffix(file_, suffix), ec);
    }
  }
  engine::Log::Warning("settings: " + file_.string() + " is damaged (" + reason + "); moved it to " +
                       target.string() + " and started from default settings");
}

int32_t SettingsStore::GetInt(std::string_view key, int32_t defaultValue) const {
  auto it = cache_.find(key);
  if (it == cache_.end()) return defaultValue;
  const int32_t* value = std::get_if<int32_t>(&it->second);
  return value ? *value : defaultValue;
}

std::string SettingsStore::GetString(std::string_view key, std::string_view defaultValue) const {
  auto it = cache_.find(key);
  if (it != cache_.end()) {
    if (const std::string* value = std::get_if<std::string>(&it->second)) return *value;
  }
  return std::string(defaultValue);
}

bool SettingsStore::HasKey(std::string_view key) const {
  return cache_.contains(key);
}

void SettingsStore::SetInt(std::string_view key, int32_t value) {
  Write(key, Value(value));
}

void SettingsStore::SetString(std::string_view key, std::string_view value) {
  Write(key, Value(std::string(value)));
}

void SettingsStore::Write(std::string_view key, const Value& value) {
  auto it = cache_.find(key);
  if (it != cache_.end() && it->second == value) return;  // unchanged: no lock, no disk
  // The cache takes the value first: whatever the disk says, this run reads what it wrote.
  if (it != cache_.end()) {
    it->second = value;
  } else {
    cache_.emplace(std::string(key), value);
  }
  if (!db_) return;
  int rc = sqlite::Upsert(upsert_, key, value);
  if (rc != SQLITE_OK) HandleWriteFailure(key, rc);
}

void SettingsStore::DeleteKey(std::string_view key) {
  auto it = cache_.find(key);
  if (it == cache_.end()) return;
  cache_.erase(it);
  if (!db_) return;
  int rc = sqlite::ExecWithKey(db_, kDelete, key);
  if (rc != SQLITE_OK) HandleWriteFailure(key, rc);
}

void SettingsStore::HandleWriteFailure(std::string_view key, int rc) {
  std::string message = sqlite3_errmsg(db_);
  if (!sqlite::IsDamage(rc)) {
    engine::Log::Error("settings: could not store \"" + std::string(key) + "\" in " + file_.string() + " (" +
                       message + "); the value is kept for this run");
    return;
  }
  // Damage found mid-run: set the file aside like at start, then give the fresh file everything
  // this run knows, so the player loses nothing that was readable.
  MoveDamagedFileAside(message);
  if (Exists(file_)) return;
  std::string reason;
  if (OpenFile(reason) != OpenResult::Ok) {
    StartInMemory(reason);
    return;
  }
  rc = sqlite::Exec(db_, "BEGIN");
  for (auto& [cachedKey, value] : cache_) {
    if (rc == SQLITE_OK && !std::holds_alternative<ForeignValue>(value))
      rc = sqlite::Upsert(upsert_, cachedKey, value);
  }
  rc = rc == SQLITE_OK ? sqlite::Exec(db_, "COMMIT") : (sqlite::Exec(db_, "ROLLBACK"), rc);
  if (rc != SQLITE_OK) {
    engine::Log::Error("settings: could not rewrite " + file_.string() + " (" + sqlite3_errmsg(db_) +
                       "); values are kept for this run");
  }
}

SettingsStore& SettingsStore::Instance() {
  std::unique_ptr<SettingsStore>& slot = Slot();
  if (!slot) slot = std::make_unique<SettingsStore>();
  return *slot;
}

std::unique_ptr<SettingsStore> SettingsStore::SetInstance(std::unique_ptr<SettingsStore> store) {
  std::swap(Slot(), store);
  return store;
}

}  // namespace platform
