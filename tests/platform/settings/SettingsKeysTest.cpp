// The key table is the players' saves: a renamed key or a changed default is a lost save. The
// expected strings below are written out by hand, not taken from the table.

#include "platform/settings/SettingsKeys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/settings/SettingsStore.h"

namespace keys = platform::settings_keys;
using keys::KeyType;

TEST(SettingsKeys, EveryStoredKeyHasItsExactNameTypeAndDefault) {
  // Only the default matching the type is compared; the other column is filler, 0 for strings and
  // "" for integers.
  struct Expected {
    const char* key;
    KeyType type;
    int32_t intDefault;
    const char* stringDefault;
  };
  const Expected expected[] = {
      {"score", KeyType::Integer, 0, ""},
      {"level", KeyType::Integer, 1, ""},
      {"coins", KeyType::Integer, 0, ""},
      {"bestScore", KeyType::Integer, 0, ""},
      {"isRating", KeyType::Integer, 0, ""},
      {"key_amount", KeyType::Integer, 0, ""},
      {"sound_switch", KeyType::Integer, 1, ""},
      {"vibrate_switch", KeyType::Integer, 1, ""},
      {"reduced_motion", KeyType::Integer, 0, ""},
      {"skin_selected", KeyType::String, 0, "pipe_1"},
      {"ring_selected", KeyType::String, 0, "ring_1"},
      {"language", KeyType::String, 0, ""},
      {"hint_wider_pipe", KeyType::Integer, 0, ""},
      {"hint_obstacle", KeyType::Integer, 0, ""},
      {"hint_inverse_obstacle", KeyType::Integer, 0, ""},
  };
  // Equal sizes, together with finding each of these distinct keys below, mean the table has no
  // extra or repeated entry. A new key must therefore be added here as well.
  ASSERT_EQ(keys::kAll.size(), std::size(expected));
  // Nothing is written to this store, so each read has to return the default passed in.
  platform::SettingsStore fresh;
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.key);
    const keys::KeyInfo* info = keys::Find(e.key);
    // Ends the test on a missing key, before the null pointer would be used.
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->type, e.type);
    if (e.type == KeyType::Integer) {
      EXPECT_EQ(info->intDefault, e.intDefault);
      EXPECT_EQ(fresh.GetInt(info->key, info->intDefault), e.intDefault);
    } else {
      EXPECT_EQ(info->stringDefault, e.stringDefault);
      EXPECT_EQ(fresh.GetString(info->key, info->stringDefault), e.stringDefault);
    }
  }
  // The named constants are the same strings.
  const std::set<std::string_view> named = {
      keys::kScore,
      keys::kLevel,
      keys::kCoins,
      keys::kBestScore,
      keys::kIsRating,
      keys::kKeyAmount,
      keys::kSoundSwitch,
      keys::kVibrateSwitch,
      keys::kReducedMotion,
      keys::kSkinSelected,
      keys::kRingSelected,
      keys::kLanguage,
      keys::kHintWiderPipe,
      keys::kHintObstacle,
      keys::kHintInverseObstacle,
  };
  for (const keys::KeyInfo& info : keys::kAll) EXPECT_TRUE(named.contains(info.key)) << info.key;
  // The set drops duplicates, so equal sizes show that no two constants share a string and that
  // none names a key outside the table. The loop above covers the other direction.
  EXPECT_EQ(named.size(), keys::kAll.size());
}

TEST(SettingsKeys, UnlockedFlagIsTheEntryNameDirectlyFollowedBySuffix) {
  // The entry name is used exactly as given, with no trimming or case change, and even an empty
  // one is accepted. Changing this rule would make unlocks already saved under the old names
  // unreadable.
  const std::pair<const char*, const char*> cases[] = {
      {"pipe_1", "pipe_1_unlocked"},
      {"ring_0_random", "ring_0_random_unlocked"},
      {"Pipe 7", "Pipe 7_unlocked"},  // case and spaces kept as they are
      {"", "_unlocked"},
  };
  for (const auto& [entry, key] : cases) EXPECT_EQ(keys::UnlockedKey(entry), key);
  // Unlock flags are built from entry names and are not rows of the table, so a lookup returns
  // null; code that needs a default for them cannot get it from Find.
  EXPECT_EQ(keys::Find("pipe_1_unlocked"), nullptr);
  EXPECT_EQ(keys::Find("Coins"), nullptr) << "keys match with letter case";
}
