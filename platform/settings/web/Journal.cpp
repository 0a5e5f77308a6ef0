#include "platform/settings/Journal.h"

#include <emscripten.h>
#include <sqlite3.h>

#include "platform/settings/SqliteUtil.h"

namespace platform::sqlite {
namespace {

// The page's persistence (index.html): writes the in-memory copy of the data directory back to
// IndexedDB, one write at a time, and once more if commits came while one was running.
void WriteBack(void*) {
  EM_ASM({
    if (Module.spinwardPersist) Module.spinwardPersist();
  });
}

// Called inside each commit, before it is done: the write-back is queued for after this turn of
// the page, when the commit has reached the file.
int OnCommit(void*) {
  emscripten_async_call(WriteBack, nullptr, 0);
  return 0;  // let the commit go ahead
}

}  // namespace

int ConfigureJournal(sqlite3* db) {
  int rc = Exec(db, "PRAGMA journal_mode=DELETE");
  if (rc == SQLITE_OK) rc = Exec(db, "PRAGMA synchronous=FULL");
  if (rc == SQLITE_OK) sqlite3_commit_hook(db, OnCommit, nullptr);
  return rc;
}

}  // namespace platform::sqlite
