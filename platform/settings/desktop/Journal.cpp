#include "platform/settings/Journal.h"

#include <sqlite3.h>

#include "platform/settings/SqliteUtil.h"

namespace platform::sqlite {

int ConfigureJournal(sqlite3* db) {
  // synchronous is per connection, so both pragmas are set on every open.
  int rc = Exec(db, "PRAGMA journal_mode=WAL");
  if (rc == SQLITE_OK) rc = Exec(db, "PRAGMA synchronous=NORMAL");
  return rc;
}

}  // namespace platform::sqlite
