#pragma once
// The few SQLite steps the settings store is made of. Private to platform/settings.
// Every key and value is bound as a parameter; no SQL text is ever built from data.

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/settings/SettingsValue.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform::sqlite {

// The result codes that mean the file itself is damaged or is no database at all.
bool IsDamage(int rc);

// Runs a statement to its end. Returns SQLITE_OK or the failing code.
int Exec(sqlite3* db, const char* sql);
// Deletes or otherwise runs `sql` with the key bound as ?1.
int ExecWithKey(sqlite3* db, const char* sql, std::string_view key);
// PRAGMA integrity_check, the whole file (pages, records and every index against its table):
// `result` receives "ok" or the problems found, one a line.
int IntegrityCheck(sqlite3* db, std::string& result);
// Whether the file's settings table, if it has one, is exactly the store's (the two columns with
// their types and constraints, its key as the only index, no trigger). `problem` says what differs.
int CheckSettingsShape(sqlite3* db, std::string& problem);
// Reads every (key, value) row of `sql` into `rows`, replacing values under the same keys.
int LoadRows(sqlite3* db, const char* sql, SettingsRows& rows);
// Binds ?1 = key, ?2 = value into a prepared upsert and runs it.
int Upsert(sqlite3_stmt* upsert, std::string_view key, const SettingsValue& value);

// Closing this connection leaves the -wal and -shm files as they are (by default the last
// connection copies the journal into the file and deletes both).
void KeepJournalOnClose(sqlite3* db);

// Best effort, for a file the store may not write: reads its rows without creating or changing
// anything beside it (no -wal or -shm). Returns whether the rows were read.
bool LoadReadOnlyCopy(const std::filesystem::path& file, SettingsRows& rows);

}  // namespace platform::sqlite
