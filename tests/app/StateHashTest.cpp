// The state hash sees every part of the state it promises to cover, and nothing changes it that
// is not state.

#include <gtest/gtest.h>

#include "app/StateHash.h"
#include "platform/settings/SettingsStore.h"
#include "tests/game/harness/GameRun.h"

namespace {

using testing_support::GameRun;

TEST(StateHash, EachPartOfTheStateChangesIt) {
  GameRun run(9);
  run.Frames(30);
  // The coins are stored whenever they change: stored now, so that undoing a change restores all.
  platform::SettingsStore::Instance().SetInt("coins", run.Manager()->Coins());
  const std::uint64_t before = spinward::StateHash(run.runtime);
  EXPECT_EQ(spinward::StateHash(run.runtime), before) << "hashing changes nothing";

  struct Change {
    const char* what;
    std::function<void()> apply;
    std::function<void()> undo;
  };
  auto& store = platform::SettingsStore::Instance();
  engine::SceneObject* cutter = run.runtime.Find("Cutter");
  ASSERT_NE(cutter, nullptr);
  const engine::vec3 at = cutter->transform.Position();
  const Change changes[] = {
      {"an object's placement", [&] { cutter->transform.SetPosition(at + engine::vec3(0.0f, 0.001f, 0.0f)); },
       [&] { cutter->transform.SetPosition(at); }},
      {"the score", [&] { run.Manager()->SetScore(run.Manager()->Score() + 1); },
       [&] { run.Manager()->SetScore(run.Manager()->Score() - 1); }},
      {"the coins", [&] { run.Manager()->SetCoins(run.Manager()->Coins() + 1); },
       [&] { run.Manager()->SetCoins(run.Manager()->Coins() - 1); }},
      {"the level", [&] { run.Manager()->SetLevel(run.Manager()->Level() + 1); },
       [&] { run.Manager()->SetLevel(run.Manager()->Level() - 1); }},
      {"a stored key count", [&] { store.SetInt("key_amount", 2); }, [&] { store.DeleteKey("key_amount"); }},
      {"a stored string", [&] { store.SetString("ring_selected", "ring_3"); },
       [&] { store.DeleteKey("ring_selected"); }},
  };
  for (const Change& change : changes) {
    change.apply();
    EXPECT_NE(spinward::StateHash(run.runtime), before) << change.what;
    change.undo();
    EXPECT_EQ(spinward::StateHash(run.runtime), before) << change.what << " undone";
  }
}

TEST(StateHash, PrintsAsSixteenHexDigits) {
  EXPECT_EQ(spinward::FormatHash(0xfc944369ac82eb90ull), "fc944369ac82eb90");
  EXPECT_EQ(spinward::FormatHash(0x1ull), "0000000000000001");
}

}  // namespace
