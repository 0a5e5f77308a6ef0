// A stored skin selection that the data does not ship: the track still gets its props and the
// cutter its model, from the first owned skin of the kind, and the store is set right once.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Log.h"
#include "game/shop/SkinCatalogue.h"
#include "tests/game/harness/TrackWorld.h"

namespace {

using harness::TrackWorld;

platform::SettingsStore& Store() {
  return platform::SettingsStore::Instance();
}

struct Case {
  const char* what;
  // It is called once per kind, with that kind's settings key, so one entry of the table covers
  // the pipe test and the ring test alike.
  std::function<void(const char* key, const std::string& kind)> store;  // what the player's file holds
  bool pipe1Owned;       // pipe_1 and ring_1 owned from the start (else pipe_2 and ring_2 are owned)
  std::string expected;  // "1" or "2": the skin of that number is worn
  // True when the stored value cannot be worn: the load then logs one "held" line for the key and
  // overwrites the key with the skin it chose.
  bool fallsBack;
};

// "Nothing stored" wears the default without any report, so only a bad value counts as a fallback.
// "A shipped skin" stores number 2 while only number 1 is marked as owned and still expects 2:
// being shipped decides here, not being owned. Ownership matters only when a replacement has to be
// found, as the last entry shows: 9 is not shipped, 1 is not owned, so 2 is worn.
const Case kCases[] = {
    {"nothing stored", [](const char*, const std::string&) {}, true, "1", false},
    {"a shipped skin", [](const char* key, const std::string& kind) { Store().SetString(key, kind + "_2"); },
     true, "2", false},
    {"a skin removed in an update",
     [](const char* key, const std::string& kind) { Store().SetString(key, kind + "_9"); }, true, "1", true},
    {"an empty name", [](const char* key, const std::string&) { Store().SetString(key, ""); }, true, "1",
     true},
    {"a path out of the folder",
     [](const char* key, const std::string& kind) { Store().SetString(key, "../Pipes/" + kind + "_2"); },
     true, "1", true},
    {"a path into a subfolder",
     [](const char* key, const std::string& kind) { Store().SetString(key, "Extras/" + kind + "_2"); }, true,
     "1", true},
    {"an absolute path", [](const char* key, const std::string&) { Store().SetString(key, "/etc/passwd"); },
     true, "1", true},
    {"a 20 MB name",
     [](const char* key, const std::string&) { Store().SetString(key, std::string(20 << 20, 'p')); }, true,
     "1", true},
    {"a number", [](const char* key, const std::string&) { Store().SetInt(key, 5); }, true, "1", true},
    {"the default not owned: the first owned one",
     [](const char* key, const std::string& kind) { Store().SetString(key, kind + "_9"); }, false, "2", true},
};

// Must run between building the world and its Load, because the load reads both the skin files and
// the stored selection.
void Prepare(TrackWorld& world, const Case& c) {
  for (const std::string& kind : {std::string("pipe"), std::string("ring")}) {
    const std::string folder = kind == "pipe" ? "Skins/Pipes/" : "Skins/Rings/";
    const std::string prefab = kind == "pipe" ? "\"test_prop\"" : "\"test_cutter\"";
    // The subfolder case needs a real, owned skin at this path. Without the file the name would be
    // turned down merely for being missing, and the case would no longer show that names with a
    // folder in them are refused.
    world.assets.Write(folder + "Extras/" + kind + "_2.json", harness::SkinJson(true, prefab));
    if (!c.pipe1Owned) {
      // Overwrites the skin file with one that is not owned from the start. Together with the
      // stored 1 below, this leaves number 2 as the first owned skin of the kind.
      world.assets.Write(folder + kind + "_1.json", harness::SkinJson(false, prefab));
      Store().SetInt(kind + "_2_unlocked", 1);
    }
    c.store(kind == "pipe" ? "skin_selected" : "ring_selected", kind);
  }
}

TEST(SkinSelection, APipeSkinThatIsNotShippedFallsBackToTheFirstOwnedOne) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    TrackWorld world;
    Prepare(world, c);
    world.Load();
    const std::string expected = "pipe_" + c.expected;
    EXPECT_EQ(world.generator->propConfig.name, expected);
    EXPECT_FALSE(world.generator->selectedProps.empty()) << "the pipes have props to cut";
    // The key is part of the pattern because Prepare stores the same kind of bad value for the
    // ring, whose own report lands in the same log.
    EXPECT_EQ(world.log.Count("\"skin_selected\" held"), c.fallsBack ? 1 : 0);
    if (c.fallsBack) {
      EXPECT_EQ(Store().GetString("skin_selected", ""), expected) << "the fallback is stored";
    }
    // Told once: the next scene load finds the stored fallback.
    world.log.Clear();
    world.Load();
    EXPECT_EQ(world.generator->propConfig.name, expected);
    // Here the pattern has no key, so the ring's selection must have been set right by the first
    // load as well.
    EXPECT_EQ(world.log.Count("held"), 0);
  }
}

TEST(SkinSelection, ARingSkinThatIsNotShippedFallsBackToTheFirstOwnedOne) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    TrackWorld world;
    Prepare(world, c);
    world.Load();
    // An ASSERT, since the next check goes through the pointer. A failure ends the whole test, so
    // later cases do not run.
    ASSERT_TRUE(world.player->cutter) << "the cutter has its model";
    const std::string expected = "ring_" + c.expected;
    EXPECT_EQ(world.player->cutter->Name(), expected);
    EXPECT_EQ(world.log.Count("\"ring_selected\" held"), c.fallsBack ? 1 : 0);
    if (c.fallsBack) {
      EXPECT_EQ(Store().GetString("ring_selected", ""), expected);
    }
  }
}

}  // namespace
