// The beginning of an attempt, its progress, and the game states it moves through.

#include <gtest/gtest.h>

#include "tests/game/core/CoreWorld.h"

namespace core_test {
namespace {

// The recorded HUD fields start at -1, so the 0 score and level 1 seen below must have been pushed
// during the first frame. The journal also fixes the order: panels for the menu state, then the
// labels, then the music.
TEST(Attempt, FirstLaunchStartsAtLevelOneWithNothingStored) {
  CoreWorld w;
  // Set after the CoreWorld constructor, which resets the id itself, so the 0 expected below can
  // only come from the beginning of the attempt.
  spinward::Pipe::id = 17;  // left over from a previous attempt
  w.Begin();
  GameManager& gm = *w.gm;
  EXPECT_EQ(gm.CurrentGameState(), GameState::Menu);
  EXPECT_EQ(gm.Score(), 0);
  EXPECT_EQ(gm.StartScore(), 0);
  EXPECT_EQ(gm.Level(), 1);
  EXPECT_EQ(gm.Coins(), 0);
  EXPECT_EQ(gm.WantedScore(), 10) << "the first entry's score";
  EXPECT_EQ(gm.Bonus(), 1);
  EXPECT_EQ(gm.ProgressFill(), 0.0f);
  EXPECT_TRUE(gm.TrackFill());
  EXPECT_EQ(gm.keyState, KeyState::NONE);
  EXPECT_EQ(spinward::Pipe::id, 0);
  EXPECT_EQ(w.hud->shownBonus, -1) << "the bonus is set on the field; the HUD label is not refreshed";
  EXPECT_EQ(w.hud->shownScore, 0);
  EXPECT_EQ(w.hud->shownLevel, 1);
  EXPECT_EQ(w.Since(0, {"ui.SetPanels", "music", "hud.score", "hud.level"}),
            "ui.SetPanels(0) hud.score=0 hud.level=1 music.Create");
  // Reading is not writing: nothing is stored until the run ends (or the scene unloads).
  EXPECT_FALSE(Store().HasKey("score"));
  EXPECT_FALSE(Store().HasKey("level"));
  EXPECT_FALSE(Store().HasKey("coins"));
}

TEST(Attempt, ReadsTheStoredProgressAndPlacesTheFinishFromTheLevelTable) {
  struct Case {
    int storedLevel;
    int wantedDistance;  // SimpleLevels: entry i is worth 10 (i + 1)
  };
  // Levels past the table's 30 entries wrap around: level 31 uses entry 0 and is worth 10, level
  // 45 uses entry 44 % 30 = 14 and is worth 150, and level 60 uses entry 29 and is worth 300.
  for (const Case& c : {Case{1, 10}, Case{30, 300}, Case{31, 10}, Case{60, 300}, Case{45, 150}}) {
    CoreWorld w;
    // Stored values go in after the constructor, which installs an empty store, and before Begin,
    // whose frame reads them.
    Store().SetInt("score", 50);
    Store().SetInt("level", c.storedLevel);
    Store().SetInt("coins", 7);
    w.Begin();
    SCOPED_TRACE("level " + std::to_string(c.storedLevel));
    EXPECT_EQ(w.gm->Score(), 50);
    EXPECT_EQ(w.gm->StartScore(), 50);
    EXPECT_EQ(w.gm->Level(), c.storedLevel);
    EXPECT_EQ(w.gm->Coins(), 7);
    // The finish is counted from the starting score and not from zero, so level 45 wants 50 + 150
    // = 200.
    EXPECT_EQ(w.gm->WantedScore(), 50 + c.wantedDistance);
  }
}

TEST(Attempt, ServicesAreMadeOncePerProgramRunAndOutliveTheScene) {
  CoreWorld w;
  w.Begin();
  auto services = spinward::ServicesManager::Instance();
  ASSERT_TRUE(services);
  EXPECT_EQ(&services->Owner().GetScene(), &w.runtime.PersistentScene());
  w.gm->Restart();
  // The first frame carries out the scene switch and the second is the new game manager's first
  // frame. Build has pointed w.gm at the new object by then.
  w.Frame(2);
  EXPECT_EQ(spinward::ServicesManager::Instance(), services) << "the next attempt finds them and makes none";
  // A second set of services would show up as another root here.
  EXPECT_EQ(w.runtime.PersistentScene().Roots().size(), 1u);
  EXPECT_EQ(w.Since(0, {"music"}), "music.Create music.Create") << "music is instantiated by every attempt";
}

TEST(Attempt, ProgressFollowsTheScoreThenRequestsTheFinishOnceTheFrameAfterItIsFull) {
  CoreWorld w;
  w.Begin();  // wanted 10 points
  GameManager& gm = *w.gm;
  gm.StartGame();
  std::size_t mark = w.journal.size();
  w.Frame(3);
  EXPECT_EQ(w.Since(mark, {"hud.fill"}), "hud.fill hud.fill hud.fill")
      << "pushed every frame, changed or not";
  // 4 of the 10 wanted points give a fill of 0.4.
  gm.SetScore(4);
  w.Frame();
  EXPECT_FLOAT_EQ(gm.ProgressFill(), 0.4f);
  EXPECT_FLOAT_EQ(w.hud->shownFill, 0.4f);

  gm.SetScore(13);
  mark = w.journal.size();
  w.Frame();
  EXPECT_FLOAT_EQ(gm.ProgressFill(), 1.3f) << "not clamped";
  // The frame that brings the fill past 1 only publishes it; the finish request waits for the next
  // frame.
  EXPECT_EQ(w.Since(mark, {"gen", "hud.arrow"}), "");
  w.Frame();
  // The mark still dates from before both frames, so this string also shows that the request was
  // made once.
  EXPECT_EQ(w.Since(mark, {"gen", "hud.arrow"}), "gen.SpawnFinish hud.arrow");
  EXPECT_FALSE(gm.TrackFill());
  mark = w.journal.size();
  w.Frame(5);
  // The prefix "hud" also matches hud.fill, so the pushes to the bar have stopped as well.
  EXPECT_EQ(w.Since(mark, {"gen", "hud"}), "") << "requested once per attempt; tracking stops";
}

TEST(Attempt, ALevelWorthNothingJumpsToFullAtTheFirstPoint) {
  CoreWorld::Options options;
  options.levels[0].score = 0;
  CoreWorld w(options);
  w.Begin();
  // With no points gained on a level worth 0, the fill has to stay at 0; a 0/0 result would be NaN
  // and fail the comparison.
  w.Frame(2);
  EXPECT_EQ(w.gm->ProgressFill(), 0.0f);
  w.gm->SetScore(1);
  w.Frame();
  // One point over a zero distance gives a finite 1000, far past full, so the usual request
  // follows one frame later.
  EXPECT_FLOAT_EQ(w.gm->ProgressFill(), 1000.0f);
  std::size_t mark = w.journal.size();
  w.Frame();
  EXPECT_EQ(w.Since(mark, {"gen"}), "gen.SpawnFinish");
}

TEST(Attempt, AMissingTableEntryIsReportedAndTheLevelStillPlays) {
  CoreWorld::Options options;
  // Keeps entries 0 to 2, while level 5 needs index 4. The index is not wrapped for a short table.
  options.levels.resize(3);
  CoreWorld w(options);
  Store().SetInt("level", 5);
  w.Begin();
  EXPECT_TRUE(
      w.log.Contains("level table holds 3 entries, level 5 needs levels[4]", engine::LogLevel::Error));
  // With a starting score of 0, the 100 is the distance used in place of the missing entry, and -1
  // stands for no obstacle.
  EXPECT_EQ(w.gm->WantedScore(), 100);
  EXPECT_EQ(w.gm->GetObstacleId(), -1);
}

TEST(Attempt, StartGameLeavesOnlyTheMenu) {
  CoreWorld w;
  w.Begin();
  w.gm->StartGame();
  EXPECT_EQ(w.gm->CurrentGameState(), GameState::Game);
  w.gm->GameOver(false);
  // From the game-over state this call changes nothing; leaving that state takes Revive or a new
  // attempt.
  w.gm->StartGame();
  EXPECT_EQ(w.gm->CurrentGameState(), GameState::GameOver);
}

TEST(Attempt, BonusIsCappedAtFiveWithNoLowerBound) {
  struct Case {
    int assigned, stored;
  };
  CoreWorld w;
  w.Begin();
  // Only values above 5 are changed: 7 and 6 become 5, while 0 and -3 pass through to both the
  // field and the HUD.
  for (const Case& c : {Case{7, 5}, Case{5, 5}, Case{6, 5}, Case{2, 2}, Case{0, 0}, Case{-3, -3}}) {
    w.gm->SetBonus(c.assigned);
    EXPECT_EQ(w.gm->Bonus(), c.stored) << c.assigned;
    EXPECT_EQ(w.hud->shownBonus, c.stored) << "the HUD shows the capped value";
  }
}

TEST(Attempt, CoinsRaiseTheirEventOnEveryAssignment) {
  CoreWorld w;
  w.Begin();
  int raised = 0;
  int seen = -1;
  // The listener reads the coins back from inside the event, which is how the test sees whether
  // the field was set before the event was raised.
  int id = GameManager::OnCoinsChange.Subscribe([&] {
    ++raised;
    seen = w.gm->Coins();
  });
  w.gm->SetCoins(5);
  // Assigning the same value again still raises the event; there is no check for a change.
  w.gm->SetCoins(5);
  EXPECT_EQ(raised, 2);
  EXPECT_EQ(seen, 5) << "the value is stored before listeners hear of it";
  // The event is static and outlives this test, while the listener holds references to its locals,
  // so it has to be removed before they go out of scope.
  GameManager::OnCoinsChange.Unsubscribe(id);
  w.gm->SetCoins(9);
  EXPECT_EQ(w.gm->Coins(), 9) << "stored with nobody listening";
}

TEST(Attempt, UpdateRingRefreshesTheCutter) {
  CoreWorld w;
  w.Begin();
  std::size_t mark = w.journal.size();
  w.gm->UpdateRing();
  // With no prefix filter this compares everything journalled since the mark, so the cutter
  // refresh is the only recorded call.
  EXPECT_EQ(w.Since(mark), "player.UpdateCutter");
}

}  // namespace
}  // namespace core_test
