// A written value is on disk when the write returns: a killed game loses nothing, and a second
// running copy holding the lock costs a logged failure, never a lost value for this run.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Log.h"
#include "platform/settings/SettingsStore.h"
#include "tests/platform/settings/RawDb.h"
#include "tests/support/TempDir.h"

using platform::SettingsStore;

namespace {

// Runs `work` in a child process, which calls its `ready` once it has written what it means to,
// then waits to be killed; kills it with SIGKILL at that moment, the store still open.
void KillOnceReady(const std::function<void(const std::function<void()>& ready)>& work) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ready[0]);
    work([&] {
      char done = 'w';
      if (write(ready[1], &done, 1) != 1) _exit(2);
      for (;;) pause();  // killed here, the store still open and never closed
    });
    _exit(4);  // `work` never said it was ready
  }
  close(ready[1]);
  char done = 0;
  ASSERT_EQ(read(ready[0], &done, 1), 1);
  close(ready[0]);
  kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
}

}  // namespace

TEST(SettingsDurability, ProcessKilledRightAfterWritingLosesNothing) {
  TempDir dir;
  {
    SettingsStore store(dir.Path());
    store.SetInt("coins", 10);  // an older value the child overwrites
  }
  KillOnceReady([&](const std::function<void()>& ready) {
    SettingsStore store(dir.Path());
    store.SetInt("coins", 4321);
    store.SetInt("key_amount", 3);
    store.SetString("skin_selected", "pipe_5");
    ready();
  });
  SettingsStore store(dir.Path());
  EXPECT_EQ(store.GetInt("coins", 0), 4321);
  EXPECT_EQ(store.GetInt("key_amount", 0), 3);
  EXPECT_EQ(store.GetString("skin_selected", ""), "pipe_5");
}

// A grant and its cost: a process killed in the middle of a batch keeps none of it, one killed
// after it keeps all of it; inside the batch every value reads back at once.
TEST(SettingsDurability, ABatchReachesTheFileWholeWhenItsOutermostBatchEnds) {
  struct Case {
    const char* name;
    bool killedInside;
    int coins, skin;
  };
  const Case cases[] = {{"killed inside the batch", true, 300, 0}, {"killed after it", false, 200, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    {
      SettingsStore store(dir.Path());
      store.SetInt("coins", 300);
    }
    KillOnceReady([&](const std::function<void()>& ready) {
      SettingsStore store(dir.Path());
      {
        SettingsStore::Batch purchase(store);
        store.SetInt("coins", 200);
        {
          SettingsStore::Batch inner(store);  // joins the outer one
          store.SetInt("pipe_3_unlocked", 1);
        }
        store.SetInt("coins", 200);
        if (store.GetInt("coins", 0) != 200 || store.GetInt("pipe_3_unlocked", 0) != 1) _exit(3);
        if (c.killedInside) ready();
      }
      ready();
    });
    SettingsStore store(dir.Path());
    EXPECT_EQ(store.GetInt("coins", 0), c.coins);
    EXPECT_EQ(store.GetInt("pipe_3_unlocked", 0), c.skin);
  }
}

TEST(SettingsDurability, LockedByAnotherCopyAChangedWriteFailsLoudlyAndAnUnchangedOneIsSkipped) {
  TempDir dir;
  engine::LogCapture log;
  SettingsStore store(dir.Path());
  store.SetInt("coins", 5);

  RawDb other(dir / "settings.db");
  other.Exec("BEGIN IMMEDIATE");  // another running copy in the middle of a write

  store.SetInt("coins", 5);  // unchanged: never asks for the lock
  EXPECT_EQ(log.Count("could not store"), 0);

  store.SetInt("coins", 6);  // waits out the busy timeout, then gives up
  EXPECT_EQ(log.Count("could not store \"coins\""), 1);
  EXPECT_TRUE(log.Contains((dir / "settings.db").string(), engine::LogLevel::Error));
  EXPECT_EQ(store.GetInt("coins", 0), 6) << "the run keeps the value it wrote";

  other.Exec("ROLLBACK");
  store.SetInt("coins", 7);
  EXPECT_EQ(log.Count("could not store"), 1);
  EXPECT_EQ(other.Query("SELECT value FROM settings WHERE key = 'coins'")[0][0], "7");
}
