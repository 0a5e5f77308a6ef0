// The panel switcher, the HUD and the coin labels against a real game manager.

#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Label.h"
#include "game/screens/Coins.h"
#include "game/screens/CoinsEffect.h"
#include "tests/game/screens/ScreenWorld.h"

namespace {

using screens_test::GameState;
using screens_test::ScreenWorld;

TEST(Hud, TheBarAndThePercentFollowTheProgressClampedAndRoundedDown) {
  ScreenWorld world;
  struct Case {
    float amount;
    float bar;
    const char* text;
  };
  // 0.29f is stored slightly below 0.29, so multiplying it by 100 in double and cutting off the
  // fraction would give 28. This case holds the label to 29.
  for (const Case& c : {Case{0.0f, 0.0f, "0%"}, Case{0.456f, 0.456f, "45%"}, Case{0.29f, 0.29f, "29%"},
                        Case{0.999f, 0.999f, "99%"}, Case{1.0f, 1.0f, "100%"}, Case{1.7f, 1.0f, "100%"},
                        Case{-0.2f, 0.0f, "0%"}}) {
    SCOPED_TRACE(c.amount);
    world.hud->SetFill(c.amount);
    EXPECT_FLOAT_EQ(world.hud->fillImage->fillAmount, c.bar);
    EXPECT_EQ(world.hud->percentText->text, c.text);
  }
}

// StartGame comes first because a hidden HUD does not trigger its animations, so the pop could not
// be seen from the menu.
TEST(Hud, TheMultiplierShowsAboveOneAndPopsOnEveryCall) {
  ScreenWorld world;
  world.gm->StartGame();  // the HUD shows
  world.Frame();
  struct Case {
    int bonus;
    bool drawn;
    const char* text;
  };
  for (const Case& c :
       {Case{1, false, "x1"}, Case{2, true, "x2"}, Case{5, true, "x5"}, Case{0, false, "x0"}}) {
    SCOPED_TRACE(c.bonus);
    // Back to Idle before each call, so that a Fired seen afterwards comes from this SetBonus and
    // not from the case before.
    world.hud->bonusAnim->Play("Idle");
    world.hud->SetBonus(c.bonus);
    world.Frame();
    // The label hides by being disabled while its text is still written: a bonus of 1 leaves x1 in
    // a label that is not drawn.
    EXPECT_EQ(world.hud->bonusText->Enabled(), c.drawn);
    EXPECT_EQ(world.hud->bonusText->text, c.text);
    EXPECT_EQ(world.hud->bonusAnim->CurrentState(), "Fired") << "the pop plays also when the label hides";
  }
  // The game manager caps what it pushes at five.
  world.gm->SetBonus(7);
  EXPECT_EQ(world.hud->bonusText->text, "x5");
}

// Both calls are made while the panel is inactive and must leave nothing pending for the moment
// StartGame shows it.
TEST(Hud, AnimationsOfAHiddenHudAreNotTriggered) {
  ScreenWorld world;  // in the menu the HUD panel is inactive
  world.hud->SetBonus(3);
  world.hud->ShowFinishArrow();
  world.gm->StartGame();
  world.Frame(2);
  // A trigger set while hidden would fire at the first update after the HUD shows.
  EXPECT_EQ(world.hud->bonusAnim->CurrentState(), "Idle");
  EXPECT_EQ(world.hud->finishArrowAnim->CurrentState(), "Idle");
  // The same call fires now that the HUD is active, which shows that the Idle above came from the
  // hidden panel and not from an arrow that cannot play.
  world.hud->ShowFinishArrow();
  world.Frame();
  EXPECT_EQ(world.hud->finishArrowAnim->CurrentState(), "Fired");
}

// No frame runs between the setters and the checks, so the game manager has to push the level and
// the score to the labels at once.
TEST(Hud, LevelAndScoreAreTheNumbersAlone) {
  ScreenWorld world;
  world.gm->SetLevel(12);
  world.gm->SetScore(345);
  EXPECT_EQ(world.hud->levelText->text, "12");
  EXPECT_EQ(world.hud->scoreText->text, "345");
}

TEST(PanelSwitcher, EachStateShowsItsOnePanel) {
  ScreenWorld world;
  // Joins the names of the active panels in a fixed order. Two panels showing together would read
  // "hud over " and none would read "", so a comparison with one name also proves that the others
  // are hidden.
  auto shown = [&] {
    return std::string(world.Active("HUD") ? "hud " : "") + (world.Active("Game Over") ? "over " : "") +
           (world.menuPanel->ActiveSelf() ? "menu" : "");
  };
  EXPECT_EQ(shown(), "menu") << "the first frame shows the start menu";
  world.gm->StartGame();
  EXPECT_EQ(shown(), "hud ");
  world.gm->GameOver(false);
  EXPECT_EQ(shown(), "over ");
  world.gm->Revive();
  EXPECT_EQ(shown(), "hud ");
}

TEST(PanelSwitcher, TheLogOnlyGrowsAndItsControlFlipsIt) {
  ScreenWorld world;
  // Drops what the label already holds, so that the comparison below sees just the two entries.
  world.ui->logText->text.clear();
  world.ui->Log("a");
  // Text outside ASCII must come through byte for byte, and each entry ends with its own line
  // break.
  world.ui->Log("看视频复活");
  EXPECT_EQ(world.ui->logText->text, "a\n看视频复活\n");
  // The starting state is read and not assumed: the test fixes the flip, not whether the log
  // starts out visible.
  const bool first = world.Active("Log");
  world.ui->UpdateLogVisible();
  EXPECT_EQ(world.Active("Log"), !first);
  world.ui->UpdateLogVisible();
  EXPECT_EQ(world.Active("Log"), first);
}

TEST(PanelSwitcher, TheCoinsVideoIsAskedForOnlyWhenTheAdServicesExist) {
  {
    // The inner block ends this world before the one without ad services is built.
    ScreenWorld world;
    world.ui->RewardCoinsAd();
    EXPECT_EQ(world.ads->videos, (std::vector<spinward::VIDEO_PLACE>{spinward::VIDEO_PLACE::COINS}));
  }
  ScreenWorld without(/*withAds=*/false);
  without.ui->RewardCoinsAd();  // nothing to ask, nothing said
  EXPECT_TRUE(without.log.Lines().empty());
}

TEST(PanelSwitcher, TheCoinBurstPlaysFromTheCentre) {
  ScreenWorld world;
  engine::SceneObject& burst = world.runtime.ActiveScene().Create("Burst");
  auto& effect = burst.Add<spinward::CoinsEffect>();
  // The coin starts off centre, so that finding it at zero below proves the effect moved it.
  burst.AddChild("Coin").Add<engine::UiRect>().anchoredPosition = engine::vec2(50.0f, 50.0f);
  burst.SetActive(false);
  world.ui->effect = effect;
  world.ui->PlayCoinEffect();
  EXPECT_TRUE(burst.ActiveSelf());
  EXPECT_EQ(effect.state, spinward::EffectState::Explode);
  EXPECT_EQ(burst.Child(0)->Get<engine::UiRect>()->anchoredPosition, engine::vec2(0.0f));
}

TEST(CoinLabel, FollowsTheCoinsExactlyWhileEnabled) {
  ScreenWorld world;
  world.gm->SetCoins(40);
  engine::SceneObject& object = world.runtime.ActiveScene().Create("Coin Label");
  // The object stays inactive while it is put together, so Coins already has its coinsText when
  // the activation makes it write the 40.
  object.SetActive(false);
  auto& label = object.AddChild("Text").Add<engine::Label>();
  object.Add<spinward::Coins>().coinsText = label;
  object.SetActive(true);
  EXPECT_EQ(label.text, "40") << "right at once when enabled";
  world.gm->SetCoins(25);
  EXPECT_EQ(label.text, "25") << "decreases too";
  // Only a fresh write can replace this text. A label that listened for changed values alone would
  // keep it, because the coins stay at 25.
  label.text = "stale";
  world.gm->SetCoins(25);
  EXPECT_EQ(label.text, "25") << "every assignment, also of the same value";
  object.SetActive(false);
  world.gm->SetCoins(99);
  EXPECT_EQ(label.text, "25") << "a disabled label no longer hears the changes";
  // Enabling reads the current coins, which makes up for the 99 missed while the label was
  // disabled.
  object.SetActive(true);
  EXPECT_EQ(label.text, "99");
}

}  // namespace
