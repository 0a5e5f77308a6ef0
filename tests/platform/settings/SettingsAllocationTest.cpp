// A write of a key the store holds costs no heap allocation, alone or in a batch, once a first
// batch has grown the batch's list: the game writes its coins, score and level at every game over.
// Skipped under a sanitizer (tests/support/CountedAllocations.h).

#include <gtest/gtest.h>

#include <functional>

#include "platform/settings/SettingsStore.h"
#include "tests/support/CountedAllocations.h"
#include "tests/support/TempDir.h"

namespace {

using platform::SettingsStore;

TEST(SettingsAllocations, WritingAKnownKeyAllocatesNothingAloneOrInABatch) {
#if !SPINWARD_COUNTS_ALLOCATIONS
  GTEST_SKIP() << "allocations are not counted under a sanitizer";
#else
  struct Case {
    const char* name;
    std::function<void(SettingsStore&, int)> write;
  };
  const Case cases[] = {
      {"one write", [](SettingsStore& store, int value) { store.SetInt("coins", value); }},
      {"a batch of three",
       [](SettingsStore& store, int value) {
         SettingsStore::Batch batch(store);
         store.SetInt("coins", value);
         store.SetInt("score", value + 1);
         store.SetInt("a_key_longer_than_a_short_string", value + 2);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    {
      SettingsStore store(dir.Path());
      ASSERT_EQ(store.CurrentMedium(), SettingsStore::Medium::File);
      c.write(store, 1);  // the keys exist, the batch's list has grown
      const unsigned long long before = allocations;
      for (int value = 2; value < 6; ++value) c.write(store, value);
      EXPECT_EQ(allocations - before, 0u);
    }
    SettingsStore reopened(dir.Path());
    EXPECT_EQ(reopened.GetInt("coins", 0), 5) << "the writes reached the file";
  }
#endif
}

}  // namespace
