/*
 * Wraps the SQLite C API for the settings store: it turns columns into SettingsValue and back,
 * checks a file's integrity and table shape, and reads rows. Functions that prepare their own
 * statement finalize it on success and failure alike. A finished run is reported as SQLITE_OK
 * instead of SQLITE_DONE, so callers test for one success code. Nothing is remembered between
 * calls: the connection, and the statement Upsert reuses, belong to the caller.
 */
#include "platform/settings/SqliteUtil.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

namespace platform::sqlite {
namespace {

// sqlite3_bind_text takes a null pointer as SQL NULL, and an empty string_view may carry one:
// an empty key or value must still be stored as the empty text.
int BindText(sqlite3_stmt* statement, int index, std::string_view text) {
  // The length is passed, so the view needs no terminating zero, and SQLITE_TRANSIENT makes SQLite
  // copy the bytes before returning, so the view need not outlive this call.
  return sqlite3_bind_text(statement, index, text.data() ? text.data() : "", static_cast<int>(text.size()),
                           SQLITE_TRANSIENT);
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
  const unsigned char* text = sqlite3_column_text(statement, column);
  // Asked after sqlite3_column_text, which may convert the value: the count must describe the
  // converted text.
  int bytes = sqlite3_column_bytes(statement, column);
  return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(bytes)) : std::string();
}

SettingsValue ColumnValue(sqlite3_stmt* statement, int column) {
  // The type is read before any column value, because SQLite leaves it undefined once a conversion
  // has happened.
  switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER: {
      sqlite3_int64 value = sqlite3_column_int64(statement, column);
      // 3000000000 does not fit 32 bits, so it becomes a ForeignValue that still carries the
      // number; a plain cast would change it silently.
      if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
        return ForeignValue{"the integer " + std::to_string(value), static_cast<int64_t>(value)};
      }
      return static_cast<int32_t>(value);
    }
    case SQLITE_TEXT: return ColumnText(statement, column);
    case SQLITE_FLOAT: {
      const double value = sqlite3_column_double(statement, column);
      char shown[48];
      // 17 significant digits tell any two doubles apart. The prefix takes 16 characters and the
      // longest number 24, so 48 bytes are enough.
      std::snprintf(shown, sizeof shown, "the real number %.17g", value);
      ForeignValue foreign{shown, std::nullopt};
      // 2^63 itself is not an int64: the bound is exclusive.
      if (std::isfinite(value) && std::trunc(value) == value && value >= -9223372036854775808.0 &&
          value < 9223372036854775808.0) {
        // Reached only after the checks, since casting a double that is not finite or out of range
        // is undefined. 500.0 gives 500; 2.5 fails the trunc test and keeps no number.
        foreign.number = static_cast<int64_t>(value);
      }
      return foreign;
    }
    case SQLITE_BLOB:
      return ForeignValue{std::to_string(sqlite3_column_bytes(statement, column)) + " bytes of binary data",
                          std::nullopt};
    default: return ForeignValue{"NULL", std::nullopt};
  }
}

int StepToEnd(sqlite3_stmt* statement) {
  int rc;
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Percent-encodes a path for a file: URI, so that '?', '#' or '%' in a directory name stay part of
// the name instead of becoming URI syntax.
std::string FileUri(const std::filesystem::path& file) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file:";
  // The bytes are taken as unsigned so that c >> 4 stays within 0 to 15 for UTF-8 bytes above 127.
  // '#' is 0x23 and becomes "%23".
  for (unsigned char c : std::filesystem::absolute(file).string()) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
                 c == '.' || c == '_' || c == '-' || c == '~';
    if (plain) {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 15];
    }
  }
  // immutable=1 tells SQLite that the file cannot change, so it takes no locks and creates no -wal
  // or -shm beside it.
  return uri + "?mode=ro&immutable=1";
}

}  // namespace
}  // namespace platform::sqlite

namespace platform {

std::optional<int64_t> ExactNumber(const SettingsValue& value) {
  if (const int32_t* number = std::get_if<int32_t>(&value)) return *number;
  if (const ForeignValue* foreign = std::get_if<ForeignValue>(&value)) return foreign->number;
  const std::string& text = std::get<std::string>(value);
  int64_t number = 0;
  const char* end = text.data() + text.size();
  // from_chars takes no '+', no blanks and no exponent, which is what "exactly" means here.
  auto [stop, error] = std::from_chars(text.data(), end, number);
  // Parsing "500.5" yields 500 but stops at the dot, so stop != end rejects it; a number too big
  // for 64 bits sets error.
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return number;
}

std::string DescribeValue(const SettingsValue& value) {
  if (const int32_t* number = std::get_if<int32_t>(&value)) return "the integer " + std::to_string(*number);
  if (const ForeignValue* foreign = std::get_if<ForeignValue>(&value)) return foreign->shown;
  const std::string& text = std::get<std::string>(value);
  constexpr std::size_t kShown = 40;
  // Control characters and quotes are shown escaped: the log line stays one line, whatever was stored.
  std::string shown;
  for (std::size_t i = 0; i < std::min(text.size(), kShown); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7f || c == '\'' || c == '\\') {
      char escaped[8];
      // A line feed becomes \x0a: four characters and the terminator, within the 8 bytes. The
      // backslash is escaped too, so stored text cannot pass for an escape.
      std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
      shown += escaped;
    } else {
      shown += static_cast<char>(c);
    }
  }
  // Compares the stored size, not that of `shown`, which escapes can make longer than 40.
  if (text.size() <= kShown) return "the text '" + shown + "'";
  return "a text of " + std::to_string(text.size()) + " bytes starting '" + shown + "...'";
}

}  // namespace platform

namespace platform::sqlite {

bool IsDamage(int rc) {
  // Extended codes keep the primary code in the low byte: SQLITE_CORRUPT_INDEX is 779, and 779 &
  // 0xff is 11, SQLITE_CORRUPT.
  int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

int Exec(sqlite3* db, const char* sql) {
  sqlite3_stmt* statement = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
  if (rc == SQLITE_OK) rc = StepToEnd(statement);
  // Also reached when preparing failed: the statement is then null, and finalizing null does
  // nothing.
  sqlite3_finalize(statement);
  return rc;
}

int ExecWithKey(sqlite3* db, const char* sql, std::string_view key) {
  sqlite3_stmt* statement = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
  if (rc == SQLITE_OK) rc = BindText(statement, 1, key);
  if (rc == SQLITE_OK) rc = StepToEnd(statement);
  sqlite3_finalize(statement);
  return rc;
}

// Every row of `sql`, its columns as text, joined by '|', one row a line.
int QueryText(sqlite3* db, const char* sql, std::string& result) {
  result.clear();
  sqlite3_stmt* statement = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
  if (rc == SQLITE_OK) {
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
      if (!result.empty()) result += "\n";
      for (int column = 0; column < sqlite3_column_count(statement); ++column) {
        if (column > 0) result += "|";
        result += ColumnText(statement, column);
      }
    }
    rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
  }
  sqlite3_finalize(statement);
  return rc;
}

int IntegrityCheck(sqlite3* db, std::string& result) {
  int rc = QueryText(db, "PRAGMA integrity_check", result);
  if (rc == SQLITE_OK && result.empty()) result = "ok";
  return rc;
}

// The return code says only whether the queries ran. A table of the wrong shape still returns
// SQLITE_OK with `problem` filled, so callers must look at both.
int CheckSettingsShape(sqlite3* db, std::string& problem) {
  problem.clear();
  std::string kind;
  int rc = QueryText(db, "SELECT type FROM sqlite_schema WHERE name = 'settings'", kind);
  if (rc != SQLITE_OK || kind.empty()) return rc;  // no table yet: the store makes it
  struct Expectation {
    const char* sql;
    const char* expected;
    const char* problem;
  };
  // Checked in order, and the first difference is the one reported, so a view named settings is
  // called that before its columns are compared. "value||1|0" is a column without a declared type,
  // which lets integers and texts keep the type they were written with. An index added by hand
  // would put a second line beside "pk".
  static constexpr Expectation kShape[] = {
      {"SELECT type FROM sqlite_schema WHERE name = 'settings'", "table", "'settings' is not a table"},
      // name|type|notnull|pk of each column, in order.
      {"SELECT name, type, \"notnull\", pk FROM pragma_table_info('settings') ORDER BY cid",
       "key|TEXT|1|1\nvalue||1|0", "the settings table has other columns"},
      {"SELECT origin FROM pragma_index_list('settings')", "pk", "the settings table has other indexes"},
      {"SELECT count(*) FROM sqlite_schema WHERE type = 'trigger' AND tbl_name = 'settings'", "0",
       "the settings table has triggers"},
  };
  for (const Expectation& expectation : kShape) {
    std::string found;
    rc = QueryText(db, expectation.sql, found);
    if (rc != SQLITE_OK) return rc;
    if (found != expectation.expected) {
      problem = expectation.problem;
      return SQLITE_OK;
    }
  }
  return SQLITE_OK;
}

// `sql` must select the key first and the value second. Rows read before a failure stay in `rows`,
// so a caller that wants all or nothing passes a scratch map, as LoadReadOnlyCopy does.
int LoadRows(sqlite3* db, const char* sql, SettingsRows& rows) {
  sqlite3_stmt* statement = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
  if (rc == SQLITE_OK) {
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
      rows.insert_or_assign(ColumnText(statement, 0), ColumnValue(statement, 1));
    }
    rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
  }
  sqlite3_finalize(statement);
  return rc;
}

int Upsert(sqlite3_stmt* upsert, std::string_view key, const SettingsValue& value) {
  // SQLite refuses to bind to a statement that has been stepped and not reset, and clearing keeps
  // the previous call's value from carrying over.
  sqlite3_reset(upsert);
  sqlite3_clear_bindings(upsert);
  int rc = BindText(upsert, 1, key);
  if (rc == SQLITE_OK) {
    if (const int32_t* number = std::get_if<int32_t>(&value)) {
      rc = sqlite3_bind_int(upsert, 2, *number);
    } else if (const std::string* text = std::get_if<std::string>(&value)) {
      rc = BindText(upsert, 2, *text);
    }
  }
  if (rc == SQLITE_OK) rc = StepToEnd(upsert);
  // Reset at once so that the statement does not stay active on the connection; a failure is
  // already held in rc.
  sqlite3_reset(upsert);
  return rc;
}

// Both settings belong to the connection, so this has to run before it is closed.
void KeepJournalOnClose(sqlite3* db) {
  if (!db) return;
  int keep = 1;
  sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &keep);
  // Nor may closing copy a journal into the damaged file: it goes aside as it was found.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
}

bool LoadReadOnlyCopy(const std::filesystem::path& file, SettingsRows& rows) {
  struct stat info {};
  // lstat looks at the name itself, so a symbolic link is turned down here, as is a fifo or a
  // directory.
  if (::lstat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(FileUri(file).c_str(), &db,
                           SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOFOLLOW, nullptr);
  // Filled apart from `rows`, so a read that breaks off halfway leaves the caller's values as they
  // were.
  SettingsRows read;
  if (rc == SQLITE_OK) rc = LoadRows(db, "SELECT key, value FROM settings", read);
  // Called after a failed open as well, since SQLite usually hands back a handle then too.
  sqlite3_close_v2(db);
  if (rc != SQLITE_OK) return false;
  for (auto& [key, value] : read) rows.insert_or_assign(key, std::move(value));
  return true;
}

}  // namespace platform::sqlite
