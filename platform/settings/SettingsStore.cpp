#include "platform/settings/SettingsStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

#include "engine/core/Log.h"
#include "engine/system/Clock.h"
#include "engine/system/Directories.h"
#include "engine/system/Files.h"
#include "platform/settings/Journal.h"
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

std::filesystem::path WithSuffix(const std::filesystem::path& path, std::string_view suffix) {
  std::filesystem::path result = path;
  result += suffix;
  return result;
}

bool Exists(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

constexpr mode_t kPrivateFile = 0600;

// The settings file is the player's alone: created 0600 before SQLite opens it (SQLite gives the
// -wal and -shm files the mode of the database), and an existing one of ours is brought to 0600.
void MakePrivateFile(const std::filesystem::path& file) {
  int fd = ::open(file.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, kPrivateFile);
  if (fd < 0) return;  // SQLite's own open says why
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
      (info.st_mode & 0777) != kPrivateFile) {
    ::fchmod(fd, kPrivateFile);
  }
  ::close(fd);
  for (std::string_view suffix : {"-wal", "-shm"}) {
    std::filesystem::path journal = WithSuffix(file, suffix);
    struct stat journalInfo {};
    if (::lstat(journal.c_str(), &journalInfo) == 0 && S_ISREG(journalInfo.st_mode) &&
        journalInfo.st_uid == ::geteuid() && (journalInfo.st_mode & 0777) != kPrivateFile) {
      ::chmod(journal.c_str(), kPrivateFile);
    }
  }
}

// SQLite takes a file shorter than a page for an empty database and writes over it: anything but an
// empty file or one that starts with SQLite's header is no settings file. Empty, or why not.
std::string NotADatabase(const std::filesystem::path& file) {
  char header[16] = {};
  ssize_t read = 0;
  if (const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
    while (read < 16) {
      const ssize_t got = ::read(fd, header + read, sizeof header - static_cast<std::size_t>(read));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      read += got;
    }
    ::close(fd);
  }
  if (read == 0) return {};
  static constexpr char kMagic[16] = "SQLite format 3";  // with its terminating NUL: 16 bytes
  if (read < 16 || std::memcmp(header, kMagic, sizeof kMagic) != 0) return "the file is not a database";
  std::error_code ec;
  if (std::filesystem::file_size(file, ec) < 512) return "the file is too short for a database";
  return {};
}

}  // namespace

SettingsStore::SettingsStore() = default;

std::string SettingsStore::DirectoryProblem(const std::filesystem::path& dataDir) {
  // SQLite makes the name absolute and resolves links in it; the longest name it opens is the
  // journal's, the file's with "-wal".
  std::error_code ec;
  std::filesystem::path full = std::filesystem::weakly_canonical(std::filesystem::absolute(dataDir, ec), ec);
  if (ec) full = std::filesystem::absolute(dataDir, ec);
  const std::size_t length = (full / kFileName).string().size() + std::strlen("-wal");
  const sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
  const std::size_t limit = vfs ? static_cast<std::size_t>(vfs->mxPathname) : 512;
  if (length < limit) return {};
  return "its path is " + std::to_string(full.string().size()) +
         " bytes long, and the settings file needs a "
         "path under " +
         std::to_string(limit - std::strlen("/settings.db-wal")) +
         " bytes: give a shorter --data-dir or SPINWARD_DATA_DIR";
}

SettingsStore::SettingsStore(const std::filesystem::path& dataDir) : file_(dataDir / kFileName) {
  if (std::string reason = engine::MakePrivateDirectory(dataDir, true); !reason.empty()) {
    StartInMemory("cannot create " + dataDir.string() + ": " + reason);
    return;
  }
  OpenOrRecover();
}

void SettingsStore::OpenOrRecover() {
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
  // A fifo would block the start and a link may lead anywhere: only a regular file is opened, and
  // anything else at the name is left as it is.
  if (std::string kind = engine::NotARegularFile(file_); !kind.empty()) {
    reason = file_.filename().string() + " " + kind;
    return OpenResult::Unwritable;
  }
  // Nothing writes into the file before it passed every check: a file set aside keeps its bytes.
  if (Exists(file_)) {
    reason = NotADatabase(file_);
    if (!reason.empty()) return OpenResult::Damaged;
  }
  MakePrivateFile(file_);
  int rc = sqlite3_open_v2(file_.c_str(), &db_,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, nullptr);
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

  // sqlite3_open_v2 reads nothing: look at the whole file now (it is small), before anything
  // trusts it: a broken index passes a quick look and breaks a later write.
  std::string check;
  rc = sqlite::IntegrityCheck(db_, check);
  // A plain error here is the file's: a header that no SQLite reads ("unsupported file format").
  if (rc != SQLITE_OK) return fail((rc & 0xff) == SQLITE_ERROR ? OpenResult::Damaged : kind(rc));
  if (check != "ok") {
    reason = "integrity check: " + check.substr(0, check.find('\n'));
    return fail(OpenResult::Damaged);
  }
  // A table of another shape may open and read, and then refuse every write, run after run.
  rc = sqlite::CheckSettingsShape(db_, check);
  if (rc != SQLITE_OK) return fail(kind(rc));
  if (!check.empty()) {
    reason = check;
    return fail(OpenResult::Damaged);
  }
  rc = sqlite::ConfigureJournal(db_);
  if (rc == SQLITE_OK) rc = sqlite::Exec(db_, kCreateTable);
  if (rc != SQLITE_OK) return fail(kind(rc));
  if (sqlite3_db_readonly(db_, "main") == 1) {
    reason = "the file is read-only";
    return fail(OpenResult::Unwritable);
  }
  rc = sqlite3_prepare_v2(db_, kUpsert, -1, &upsert_, nullptr);
  // Rows reach the cache only once all of them were read: half a damaged table is no start.
  SettingsRows rows;
  if (rc == SQLITE_OK) rc = sqlite::LoadRows(db_, kSelectAll, rows);
  if (rc != SQLITE_OK) return fail(kind(rc));
  for (auto& [key, value] : rows) cache_.insert_or_assign(key, std::move(value));
  struct stat info {};
  if (::stat(file_.c_str(), &info) == 0) {
    device_ = info.st_dev;
    inode_ = info.st_ino;
  }
  return OpenResult::Ok;
}

void SettingsStore::CloseFile() {
  sqlite3_finalize(upsert_);
  upsert_ = nullptr;
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

bool SettingsStore::StillInPlace() const {
  struct stat info {};
  return ::stat(file_.c_str(), &info) == 0 && info.st_dev == device_ && info.st_ino == inode_;
}

void SettingsStore::TryToComeBack() {
  // The directory itself, never its parents: a folder that is gone with its parent (an unmounted
  // disk) must not reappear somewhere else.
  const std::filesystem::path dir = file_.parent_path();
  if (!engine::MakePrivateDirectory(dir, false).empty()) return;
  // This run's values are the newest, whatever a file put back in place holds.
  const SettingsRows kept = cache_;
  std::string reason;
  const bool opened = OpenFile(reason) == OpenResult::Ok;
  for (const auto& [key, value] : kept) cache_.insert_or_assign(key, value);
  if (!opened) {
    CloseFile();
    return;
  }
  removed_ = false;
  RewriteAll();
  engine::Log::Info("settings: " + file_.string() + " is back; the progress of this run is written in it");
}

void SettingsStore::StartInMemory(const std::string& reason) {
  CloseFile();
  engine::Log::Warning("settings: cannot write " + file_.string() + " (" + reason +
                       "); settings are kept in memory for this run and will not be there next time");
}

void SettingsStore::MoveDamagedFileAside(const std::string& reason) {
  CloseFile();
  std::string stamp = ".corrupt-" + engine::LocalTimeStamp("%Y%m%d-%H%M%S");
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
  std::optional<int64_t> number = GetNumber(key);
  return number && std::in_range<int32_t>(*number) ? static_cast<int32_t>(*number) : defaultValue;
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

std::optional<int64_t> SettingsStore::GetNumber(std::string_view key) const {
  auto it = cache_.find(key);
  if (it == cache_.end()) return std::nullopt;
  return ExactNumber(it->second);
}

bool SettingsStore::HasString(std::string_view key) const {
  auto it = cache_.find(key);
  return it != cache_.end() && std::holds_alternative<std::string>(it->second);
}

std::string SettingsStore::Describe(std::string_view key) const {
  auto it = cache_.find(key);
  return it == cache_.end() ? "nothing" : DescribeValue(it->second);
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
  if (batchDepth_ > 0) {
    if (std::find(batched_.begin(), batched_.end(), key) == batched_.end()) batched_.emplace_back(key);
    return;
  }
  Persist({std::string(key)});
}

void SettingsStore::CommitBatch() {
  std::vector<std::string> keys;
  keys.swap(batched_);
  if (!keys.empty()) Persist(keys);
}

void SettingsStore::Persist(const std::vector<std::string>& keys) {
  if (removed_) {
    TryToComeBack();
    return;
  }
  if (!db_) return;
  // A removed file still takes writes through the open handle, and they vanish with it.
  if (!StillInPlace()) {
    removed_ = true;
    CloseFile();
    engine::Log::Warning("settings: " + file_.string() +
                         " was removed while the game runs; progress is kept in memory and written "
                         "again once its folder can be made");
    TryToComeBack();
    return;
  }
  const bool together = keys.size() > 1;
  int rc = together ? sqlite::Exec(db_, "BEGIN IMMEDIATE") : SQLITE_OK;
  std::string_view failed = keys.front();
  for (const std::string& key : keys) {
    if (rc != SQLITE_OK) break;
    auto it = cache_.find(key);
    if (it == cache_.end() || std::holds_alternative<ForeignValue>(it->second)) continue;
    rc = sqlite::Upsert(upsert_, key, it->second);
    failed = key;
  }
  if (together) {
    if (rc == SQLITE_OK) rc = sqlite::Exec(db_, "COMMIT");
    // Nothing of a failed batch stays half written; the cache keeps it for this run.
    if (rc != SQLITE_OK) sqlite::Exec(db_, "ROLLBACK");
  }
  if (rc != SQLITE_OK) HandleWriteFailure(failed, rc);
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
  RewriteAll();
}

void SettingsStore::RewriteAll() {
  int rc = sqlite::Exec(db_, "BEGIN");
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
