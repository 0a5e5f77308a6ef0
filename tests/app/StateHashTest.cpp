// The state hash sees every part of the state it promises to cover, and nothing changes it that
// is not state.

#include <gtest/gtest.h>

#include "app/StateHash.h"
#include "game/core/GameManager.h"
#include "platform/settings/SettingsStore.h"
#include "tests/game/harness/GameRun.h"

namespace {

using testing_support::GameRun;

TEST(StateHash, EachPartOfTheStateChangesIt) {
  GameRun run(9);
  run.Frames(30);
  // Values to change in place: a row that adds a new key would change the hash through the key
  // alone, whether or not the value is hashed.
  auto& store = platform::SettingsStore::Instance();
  store.SetInt("key_amount", 1);
  store.SetString("ring_selected", "ring_1");
  // The coins are stored whenever they change: stored now, so that undoing a change restores all.
  store.SetInt("coins", run.Manager()->Coins());
  const std::uint64_t before = spinward::StateHash(run.runtime);
  EXPECT_EQ(spinward::StateHash(run.runtime), before) << "hashing changes nothing";

  struct Change {
    const char* what;
    std::function<void()> apply;
    std::function<void()> undo;
  };
  engine::SceneObject* cutter = run.runtime.Find("Cutter");
  ASSERT_NE(cutter, nullptr);
  const engine::vec3 at = cutter->transform.Position();
  const spinward::GameManager::KeyState key = run.Manager()->keyState;
  const spinward::GameManager::KeyState otherKey = key == spinward::GameManager::KeyState::GOT
                                                       ? spinward::GameManager::KeyState::EMPTY
                                                       : spinward::GameManager::KeyState::GOT;
  const Change changes[] = {
      {"an object's placement", [&] { cutter->transform.SetPosition(at + engine::vec3(0.0f, 0.001f, 0.0f)); },
       [&] { cutter->transform.SetPosition(at); }},
      {"the score", [&] { run.Manager()->SetScore(run.Manager()->Score() + 1); },
       [&] { run.Manager()->SetScore(run.Manager()->Score() - 1); }},
      {"the coins", [&] { run.Manager()->SetCoins(run.Manager()->Coins() + 1); },
       [&] { run.Manager()->SetCoins(run.Manager()->Coins() - 1); }},
      {"the level", [&] { run.Manager()->SetLevel(run.Manager()->Level() + 1); },
       [&] { run.Manager()->SetLevel(run.Manager()->Level() - 1); }},
      {"the attempt's key", [&] { run.Manager()->SetKeyState(otherKey); },
       [&] { run.Manager()->SetKeyState(key); }},
      {"a stored key count", [&] { store.SetInt("key_amount", 2); }, [&] { store.SetInt("key_amount", 1); }},
      {"a stored string", [&] { store.SetString("ring_selected", "ring_3"); },
       [&] { store.SetString("ring_selected", "ring_1"); }},
      {"a stored string of another length", [&] { store.SetString("ring_selected", "ring_10"); },
       [&] { store.SetString("ring_selected", "ring_1"); }},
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
