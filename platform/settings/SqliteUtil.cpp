#include "platform/settings/SqliteUtil.h"

#include <sqlite3.h>

#include <cstdint>
#include <limits>

namespace platform::sqlite {
namespace {

// sqlite3_bind_text takes a null pointer as SQL NULL, and an empty string_view may carry one:
// an empty key or value must still be stored as the empty text.
int BindText(sqlite3_stmt* statement, int index, std::string_view text) {
  return sqlite3_bind_text(statement, index, text.data() ? text.data() : "", static_cast<int>(text.size()),
                           SQLITE_TRANSIENT);
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
  const unsigned char* text = sqlite3_column_text(statement, column);
  int bytes = sqlite3_column_bytes(statement, column);
  return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(bytes)) : std::string();
}

SettingsValue ColumnValue(sqlite3_stmt* statement, int column) {
  switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER: {
      sqlite3_int64 value = sqlite3_column_int64(statement, column);
      if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
        return ForeignValue{};
      }
      return static_cast<int32_t>(value);
    }
    case SQLITE_TEXT: return ColumnText(statement, column);
    default: return ForeignValue{};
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
  return uri + "?mode=ro&immutable=1";
}

}  // namespace

bool IsDamage(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

int Exec(sqlite3* db, const char* sql) {
  sqlite3_stmt* statement = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
  if (rc == SQLITE_OK) rc = StepToEnd(statement);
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

int QuickCheck(sqlite3* db, std::string& result) {
  sqlite3_stmt* statement = nullptr;
  int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &statement, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) {
      result = ColumnText(statement, 0);
      rc = StepToEnd(statement);
    } else if (rc == SQLITE_DONE) {
      rc = SQLITE_OK;
      result = "ok";
    }
  }
  sqlite3_finalize(statement);
  return rc;
}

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
  sqlite3_reset(upsert);
  return rc;
}

void KeepJournalOnClose(sqlite3* db) {
  if (!db) return;
  int keep = 1;
  sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &keep);
  // Nor may closing copy a journal into the damaged file: it goes aside as it was found.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
}

bool LoadReadOnlyCopy(const std::filesystem::path& file, SettingsRows& rows) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return false;
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(FileUri(file).c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
  SettingsRows read;
  if (rc == SQLITE_OK) rc = LoadRows(db, "SELECT key, value FROM settings", read);
  sqlite3_close_v2(db);
  if (rc != SQLITE_OK) return false;
  for (auto& [key, value] : read) rows.insert_or_assign(key, std::move(value));
  return true;
}

}  // namespace platform::sqlite
