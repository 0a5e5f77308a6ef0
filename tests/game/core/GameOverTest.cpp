// The end of a run: counting, the prompts, the reward, the stored writes and their order, the
// revive, and the next attempt.

#include <gtest/gtest.h>

#include "tests/game/core/CoreWorld.h"

namespace core_test {
namespace {

// A running game: started from `score` at level `level`, now at `score + gained`.
void PlayTo(CoreWorld& w, int score, int level, int gained) {
  // The first frame reads these keys, so they are written before Begin. A test that needs a best
  // score or coins to be read must likewise store them before calling this.
  Store().SetInt("score", score);
  Store().SetInt("level", level);
  w.Begin();
  w.gm->StartGame();
  // No frame runs after the score is set, so the progress bar and the finish request play no part
  // in these tests.
  w.gm->SetScore(score + gained);
}

// The numbers run as follows: a start of 10 plus 15 gained gives 25, which beats the best of 20;
// the reward is 15 / 3 = 5, so 45 coins become 50; level 3 becomes 4.
TEST(GameOver, TheStoredWritesOfOneAttemptComeInOrder) {
  CoreWorld w;
  Store().SetInt("bestScore", 20);
  Store().SetInt("coins", 40);
  PlayTo(w, 10, 3, 15);
  // This assignment writes the store at once, replacing the 40, which is why the event snapshot
  // already reads coins=45.
  w.gm->SetCoins(45);
  int event =
      GameManager::OnGameOver.Subscribe([&] { w.journal.push_back("event.OnGameOver " + StoredProgress()); });
  std::size_t mark = w.journal.size();

  w.gm->GameOver(true);
  GameManager::OnGameOver.Unsubscribe(event);
  // The event and the panels come before any write; the screen sees score, best score and the
  // won coins (45 held and a reward of 5) stored and the level not yet raised; the raised level is
  // stored last.
  EXPECT_EQ(w.Since(mark, {"event", "ui.SetPanels", "over"}),
            "event.OnGameOver score=10,best=20,level=3,coins=45,keys=- ui.SetPanels(3) "
            "over.GameOver(won) score=25,best=25,level=3,coins=50,keys=-");
  // Compared with the snapshot taken inside over.GameOver, only the level has moved.
  EXPECT_EQ(StoredProgress(), "score=25,best=25,level=4,coins=50,keys=-");
  EXPECT_EQ(w.gm->Level(), 4);
  EXPECT_EQ(w.hud->shownLevel, 4);
  EXPECT_EQ(w.gm->Reward(), 5);
  EXPECT_EQ(w.gm->Coins(), 50) << "the reward is granted when the run is won";

  w.gm->Restart();
  EXPECT_EQ(StoredProgress(), "score=25,best=25,level=4,coins=50,keys=-");
  // Wiping the stored coins makes the destructor's write visible: the 50 read after the switch can
  // only come from the old game manager.
  Store().SetInt("coins", 0);
  w.Frame();  // the scene switch destroys the game manager, which stores its coins once more
  EXPECT_EQ(Store().GetInt("coins", -1), 50);
  w.Frame();
  EXPECT_EQ(w.gm->Score(), 25) << "the next attempt goes on from the won run's score";
  EXPECT_EQ(w.gm->Level(), 4);
  EXPECT_EQ(w.gm->Coins(), 50);
}

TEST(GameOver, RestartAfterALossReplaysTheLevelFromScoreZero) {
  CoreWorld w;
  PlayTo(w, 30, 7, 12);
  w.gm->SetCoins(3);
  w.gm->GameOver(false);
  // The final score is 30 + 12 = 42, and it becomes the best score although the run was lost.
  EXPECT_EQ(StoredProgress(), "score=42,best=42,level=7,coins=3,keys=-")
      << "until Restart, the stored score is the lost run's: a launch now starts from it";
  EXPECT_EQ(w.gm->Reward(), 0);
  w.gm->Restart();
  // Restart itself stores the 0, before any frame has run and before the new game manager reads
  // it.
  EXPECT_EQ(Store().GetInt("score", -1), 0);
  w.Frame(2);
  EXPECT_EQ(Store().GetInt("coins", -1), 3);
  EXPECT_EQ(w.gm->Score(), 0);
  EXPECT_EQ(w.gm->Level(), 7);
  // Level 7 is worth 70 and the new attempt starts from 0, not from the 30 the lost run began
  // with.
  EXPECT_EQ(w.gm->WantedScore(), 70);
  EXPECT_EQ(w.gm->CurrentGameState(), GameState::Menu);
}

TEST(GameOver, RewardIsAThirdOfTheWonPointsRoundedDown) {
  struct Case {
    bool won;
    int gained, reward;
  };
  // The reward counts the points gained in this run and not the total of 100 + gained. Integer
  // division drops the remainder, so 2 gives 0, 10 gives 3 and 299 gives 99; a loss gives 0.
  for (const Case& c : {Case{true, 10, 3}, Case{true, 2, 0}, Case{true, 3, 1}, Case{true, 0, 0},
                        Case{true, 299, 99}, Case{false, 10, 0}}) {
    CoreWorld w;
    PlayTo(w, 100, 1, c.gained);
    w.gm->GameOver(c.won);
    EXPECT_EQ(w.gm->Reward(), c.reward) << (c.won ? "won " : "lost ") << c.gained;
  }
}

TEST(GameOver, BestScoreIsStoredOnlyWhenBeaten) {
  struct Case {
    int best, final, stored;
  };
  for (const Case& c : {Case{50, 60, 60}, Case{60, 60, 60}, Case{70, 60, 70}}) {
    CoreWorld w;
    Store().SetInt("bestScore", c.best);
    PlayTo(w, 0, 1, c.final);
    // The run is lost on purpose: the best score does not depend on winning.
    w.gm->GameOver(false);
    EXPECT_EQ(Store().GetInt("bestScore", -1), c.stored) << c.best << " vs " << c.final;
  }
}

TEST(GameOver, OutsideARunItOnlyCountsAndPrompts) {
  {
    CoreWorld w;
    PlayTo(w, 0, 2, 9);
    // The first call ends the run: 9 points give a reward of 3, and level 2 becomes 3.
    w.gm->GameOver(true);
    const std::string stored = StoredProgress();
    std::size_t mark = w.journal.size();
    // The state is already GameOver, so from here on only the counter and the prompts react. A
    // later loss does not take back the win, its reward or the raised level.
    w.gm->GameOver(false);  // a second call in the same run
    w.gm->GameOver(false);
    EXPECT_EQ(GameManager::playTimes, 3);
    EXPECT_EQ(w.Since(mark), "ads.Interstitial") << "the third game over still asks for an interstitial";
    EXPECT_EQ(StoredProgress(), stored);
    EXPECT_EQ(w.gm->Reward(), 3);
    EXPECT_TRUE(w.gm->PlayerWon());
    EXPECT_EQ(w.gm->Level(), 3);
    EXPECT_EQ(w.gm->CurrentGameState(), GameState::GameOver);
  }
  // In the menu too, before any run.
  CoreWorld menu;
  menu.Begin();
  menu.gm->GameOver(true);
  // The counter is static, but each CoreWorld constructor resets it, so the three calls above do
  // not carry over.
  EXPECT_EQ(GameManager::playTimes, 1);
  EXPECT_EQ(menu.gm->CurrentGameState(), GameState::Menu);
  EXPECT_FALSE(Store().HasKey("score"));
}

TEST(GameOver, InterstitialEveryThirdAndRatingAtFixedCountsOverAProgramRun) {
  // Only a stored isRating of 1 silences the rating prompt; a missing key and a 2 both leave it
  // on.
  for (int rated : {0, 1, 2}) {
    CoreWorld w;
    if (rated != 0) Store().SetInt("isRating", rated);
    w.Begin();
    std::vector<int> interstitials, ratings;
    // GameOver is called in the menu here, so it does nothing but count and prompt. Running to 45
    // goes past the last rating count of 40, and at 15 both prompts fall on the same game over.
    for (int n = 1; n <= 45; ++n) {
      std::size_t mark = w.journal.size();
      w.gm->GameOver(false);
      if (w.Since(mark) == "ads.Interstitial") interstitials.push_back(n);
      if (w.ratingLayer->ActiveSelf()) ratings.push_back(n);
      // Hidden again after each call, so that an active layer means this very game over showed it.
      w.ratingLayer->SetActive(false);
    }
    EXPECT_EQ(interstitials, (std::vector<int>{3, 6, 9, 12, 15, 18, 21, 24, 27, 30, 33, 36, 39, 42, 45}));
    std::vector<int> expectRatings = rated == 1 ? std::vector<int>{} : std::vector<int>{4, 8, 15, 25, 40};
    EXPECT_EQ(ratings, expectRatings) << "isRating " << rated;
  }
}

TEST(GameOver, WithoutAdServicesNoInterstitialAndNoReviveRequest) {
  CoreWorld::Options options;
  options.withServices = false;
  CoreWorld w(options);
  PlayTo(w, 0, 1, 1);
  // Makes the next game over the third, the one that asks for an interstitial when services exist.
  GameManager::playTimes = 2;
  std::size_t mark = w.journal.size();
  w.gm->GameOver(false);
  w.gm->WatchAds();
  EXPECT_EQ(w.Since(mark, {"ads"}), "");
  EXPECT_EQ(w.gm->CurrentGameState(), GameState::GameOver);
}

TEST(GameOver, WatchAdsAsksForTheReviveVideo) {
  CoreWorld w;
  PlayTo(w, 0, 1, 1);
  w.gm->GameOver(false);
  std::size_t mark = w.journal.size();
  w.gm->WatchAds();
  // The journal holds the numeric value of the video place, so this 1 is tied to the order of
  // VIDEO_PLACE.
  EXPECT_EQ(w.Since(mark), "ads.Video(1)");
  EXPECT_EQ(w.gm->CurrentGameState(), GameState::GameOver) << "the revive waits for the reward";
}

TEST(GameOver, ReviveContinuesALostRunAndItsNextEndCountsAgain) {
  CoreWorld w;
  PlayTo(w, 0, 1, 6);
  // A value other than the initial one, to show that reviving leaves the key state of the attempt
  // alone.
  w.gm->keyState = KeyState::BUSY;
  w.gm->GameOver(false);
  std::size_t mark = w.journal.size();
  w.gm->Revive();
  // The player is revived first, and the panels are switched once the state is already Game (2).
  EXPECT_EQ(w.Since(mark), "player.Revive ui.SetPanels(2)");
  EXPECT_EQ(w.gm->CurrentGameState(), GameState::Game);
  EXPECT_EQ(w.gm->Score(), 6);
  EXPECT_EQ(w.gm->keyState, KeyState::BUSY);
  w.gm->SetScore(10);
  w.gm->GameOver(true);
  EXPECT_EQ(GameManager::playTimes, 2);
  // The reward still counts from the score the attempt started with: 10 / 3 = 3. Counting from the
  // revive at 6 would give 4 / 3 = 1.
  EXPECT_EQ(w.gm->Reward(), 3);
  EXPECT_EQ(w.gm->Level(), 2);

  mark = w.journal.size();
  w.gm->Revive();
  EXPECT_EQ(w.Since(mark), "") << "a won run is not revived";
  EXPECT_EQ(w.gm->CurrentGameState(), GameState::GameOver);
}

TEST(GameOver, DestructionStoresCoinsOnlyAfterTheStoredOnesWereRead) {
  CoreWorld w;
  Store().SetInt("coins", 250);
  // The game manager exists but has not read the stored 250, so a write on destruction would store
  // its own initial count instead.
  w.Load();  // created, first frame not yet run
  w.runtime.StartScene([](engine::Scene& s) { s.Create("Elsewhere"); });
  EXPECT_EQ(Store().GetInt("coins", -1), 250) << "a game manager that never began must not wipe the coins";

  // This attempt runs its first frame, so the 250 has been read and the destructor may write the
  // coins back.
  w.Begin();
  w.gm->SetCoins(260);
  w.runtime.StartScene([](engine::Scene& s) { s.Create("Elsewhere"); });
  EXPECT_EQ(Store().GetInt("coins", -1), 260);
  // Destroying the game manager also clears the shared instance.
  EXPECT_FALSE(GameManager::IsInitialized());
}

}  // namespace
}  // namespace core_test
