/*
 * Lets a test inspect a settings directory and database without going through the store: a helper
 * lists file names by prefix, and a wrapper owns one SQLite connection and runs SQL on it. Failed
 * opens, prepares and executed statements become non-fatal GoogleTest failures carrying SQLite's
 * message, so the test keeps running.
 */
#pragma once
// Looks at a settings file the way a player's `sqlite3` would, beside the store under test.

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// The names in `dir` that start with "settings.db.corrupt-", sorted.
inline std::vector<std::string> SetAside(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::string name = entry.path().filename().string();
    if (name.starts_with("settings.db.corrupt-")) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

class RawDb {
 public:
  explicit RawDb(const std::filesystem::path& file) {
    // Without SQLITE_OPEN_CREATE a missing file is a failure, not a new empty database, so callers
    // must put a file there first.
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
      ADD_FAILURE() << "cannot open " << file << ": " << sqlite3_errmsg(db_);
    }
    // Waits up to two seconds for a lock another connection holds before reporting busy.
    sqlite3_busy_timeout(db_, 2000);
  }
  ~RawDb() { sqlite3_close_v2(db_); }
  // A copy would close the same handle twice.
  RawDb(const RawDb&) = delete;
  RawDb& operator=(const RawDb&) = delete;

  // Every row of `sql`, each column as text (NULL as "NULL").
  std::vector<std::vector<std::string>> Query(const std::string& sql) {
    std::vector<std::vector<std::string>> rows;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
      ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_);
      return rows;
    }
    while (sqlite3_step(statement) == SQLITE_ROW) {
      std::vector<std::string> row;
      for (int column = 0; column < sqlite3_column_count(statement); ++column) {
        const unsigned char* text = sqlite3_column_text(statement, column);
        // The byte count keeps text after an embedded NUL, which a plain C string conversion would
        // cut off.
        row.push_back(text ? std::string(reinterpret_cast<const char*>(text),
                                         static_cast<size_t>(sqlite3_column_bytes(statement, column)))
                           : "NULL");
      }
      rows.push_back(row);
    }
    sqlite3_finalize(statement);
    return rows;
  }

  void Exec(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
      ADD_FAILURE() << sql << ": " << (error ? error : "?");
    }
    // SQLite allocated the message, so SQLite must free it; null is accepted.
    sqlite3_free(error);
  }

 private:
  sqlite3* db_ = nullptr;
};
