#pragma once
// How the settings file is written on this target: one file per target, chosen by the build.
// Desktop (desktop/): write-ahead log with synchronous=NORMAL. Browser (web/): a rollback journal
// (the write-ahead log needs shared memory, which the browser's file system has not), and every
// commit is written through to the browser's persistent storage once it is done.

struct sqlite3;

namespace platform::sqlite {

// Sets the journal for a connection just opened (after its checks, before its first write).
// Returns SQLITE_OK or the failing code.
int ConfigureJournal(sqlite3* db);

}  // namespace platform::sqlite
