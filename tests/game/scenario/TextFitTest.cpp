// Every label of every screen fits its control in both languages, in the smallest window the
// layout is made for (320×480) and the default one: the text, drawn as the label draws it (its
// font size at the canvas's scale, wrapped to its width where it wraps), is no wider than the
// label's rectangle, and the lines of a wrapped text are no taller than it. Labels keep their font size
// (nothing shrinks to fit), so a text that is too long shows as one that runs out of its button.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/TextRaster.h"
#include "engine/ui/UiRect.h"
#include "game/core/Language.h"
#include "game/core/SettingsKeys.h"
#include "game/core/Strings.h"
#include "game/screens/UIGame.h"
#include "platform/settings/SettingsStore.h"
#include "tests/game/scenario/ScreenRun.h"

namespace {

using scenario::ScreenRun;
using spinward::GameManager;
using spinward::Language;

const glm::ivec2 kSizes[] = {{320, 480}, {540, 960}};

// Labels whose text is not the player's reading: the log's whole text, kept undrawn.
bool Skipped(const engine::Label& label) {
  return label.Owner().Name() == "Whole Log";
}

// The object of that name, shown or hidden, in the active scene.
engine::SceneObject* Anywhere(ScreenRun& run, std::string_view name) {
  for (engine::SceneObject* root : run.runtime.ActiveScene().Roots()) {
    if (root->Name() == name) return root;
    for (engine::UiRect* rect : root->GetAllInChildren<engine::UiRect>(true)) {
      if (rect->Owner().Name() == name) return &rect->Owner();
    }
  }
  return nullptr;
}

struct Fit {
  std::set<std::string> seen;  // every label checked, by its text
};

// Lays the screens out at each size and checks every drawn label under `root` (the named object,
// shown for the check if it is hidden).
void EveryLabelFits(ScreenRun& run, engine::SceneObject* root, Fit& fit) {
  ASSERT_NE(root, nullptr);
  SCOPED_TRACE(root->Name());
  // Shown for the check, with whatever hides it (a layer that shows only at its moment).
  std::vector<engine::SceneObject*> shown;
  for (engine::SceneObject* at = root; at; at = at->Parent()) {
    if (!at->ActiveSelf()) shown.push_back(at);
  }
  for (engine::SceneObject* object : shown) object->SetActive(true);
  for (glm::ivec2 size : kSizes) {
    SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
    run.uiSystem->SetScreenSize(size);
    run.Frames(20);  // the canvas follows the window; a pressed button springs back to its size
    run.uiSystem->Layout();
    for (engine::Label* label : root->GetAllInChildren<engine::Label>()) {
      if (!label->IsActiveAndEnabled() || label->text.empty() || Skipped(*label)) continue;
      const auto* canvas = label->Owner().GetInParent<engine::Canvas>();
      const auto* rect = label->Owner().Get<engine::UiRect>();
      ASSERT_NE(canvas, nullptr);
      ASSERT_NE(rect, nullptr);
      const engine::Rect box = rect->ScreenRect();
      // As Label::DrawInto draws it.
      const int pixels = std::max(1, static_cast<int>(std::lround(label->fontSize * canvas->Scale())));
      const int wrapWidth = label->wrap ? std::max(1, static_cast<int>(std::floor(box.size.x))) : 0;
      const engine::TextImage drawn = engine::text::Render(label->text, pixels, wrapWidth, label->alignment);
      fit.seen.insert(label->text);
      if (std::getenv("TEXTFIT_DEBUG"))
        std::fprintf(stderr, "%s: %s\n", root->Name().c_str(), label->text.c_str());
      EXPECT_LE(drawn.width, box.size.x + 1.0f)
          << "'" << label->text << "' (" << label->Owner().Name() << ") is " << drawn.width
          << " px wide in a label of " << box.size.x;
      // A text the label wrapped must fit in its height too; one line may stand a little over the
      // box, as a line's height holds the room above and below the letters.
      const int oneLine = engine::text::Render(label->text, pixels, 0, label->alignment).height;
      if (drawn.height > oneLine) {
        EXPECT_LE(drawn.height, box.size.y + 1.0f)
            << "'" << label->text << "' (" << label->Owner().Name() << ") wraps to " << drawn.height
            << " px in a label of " << box.size.y;
      }
      EXPECT_TRUE(drawn.missing.empty()) << "'" << label->text << "' has characters no font draws";
    }
  }
  for (engine::SceneObject* object : shown) object->SetActive(false);
  run.uiSystem->SetScreenSize({540, 960});
  run.Frames(2);
}

// Walks a player through every screen (menu, settings and its log, both shops, a run with its HUD
// and layers, the result after a loss with the rating prompt, the skin offer, the prop box, the key
// chests) and checks each.
void WalkEveryScreen(Language language, Fit& fit) {
  ScreenRun run;
  platform::SettingsStore& store = platform::SettingsStore::Instance();
  store.SetString(spinward::keys::kLanguage, spinward::Info(language).id);
  store.SetInt("coins", 100);
  store.SetInt("key_amount", 3);
  run.Boot();
  EXPECT_EQ(spinward::strings::Current(), language);

  EveryLabelFits(run, run.Find("Start Menu"), fit);
  EveryLabelFits(run, Anywhere(run, "Quit Prompt"), fit);
  run.Press("Settings Button");
  EveryLabelFits(run, run.Find("Settings"), fit);
  run.Press("Log Button");
  EveryLabelFits(run, run.Find("Log"), fit);
  run.Press("Close Log Button");
  run.Press("Close Settings Button");
  for (const char* shop : {"Rings Button", "Pipes Button"}) {
    run.Press(shop);
    EveryLabelFits(run, run.Find("Shop"), fit);
    run.Press("Back");
  }
  // The layers over a run, each shown for the check.
  engine::SceneObject* notice = Anywhere(run, "Notice");
  ASSERT_NE(notice, nullptr);
  notice->FindChild("Text")->Get<engine::Label>()->text = spinward::strings::Get("notice.no_video");
  EveryLabelFits(run, notice, fit);
  run.Press("Start Button");
  run.Manager()->gameUI->ShowFinishArrow();
  engine::SceneObject* word = Anywhere(run, "Finish Word");
  ASSERT_NE(word, nullptr);
  word->SetActive(true);  // the bar's "FINISH" marker, as at 100%
  EveryLabelFits(run, run.Find("HUD"), fit);
  for (const char* layer : {"Paused", "Count In", "Level Complete"})
    EveryLabelFits(run, Anywhere(run, layer), fit);
  for (std::string_view hint : {"hint.wider_pipe", "hint.obstacle", "hint.inverse_obstacle"}) {
    engine::SceneObject* card = Anywhere(run, "Tutorial Hint");
    ASSERT_NE(card, nullptr);
    card->FindChild("Text")->Get<engine::Label>()->text = spinward::strings::Get(hint);
    EveryLabelFits(run, card, fit);
  }

  GameManager::playTimes = 3;  // this game over is the fourth: the rating prompt comes with it
  run.Manager()->GameOver(false);
  run.AfterTheEnding();
  EXPECT_TRUE(run.RunUntil([&] { return run.Shows("Chests Button"); }, 400));
  EveryLabelFits(run, run.Find("Rating"), fit);
  run.Press("Later");
  EveryLabelFits(run, run.Find("Game Over"), fit);
  run.Press("Chests Button");
  EveryLabelFits(run, run.Find("Key Chests"), fit);
  for (const char* chest : {"Chest 1", "Chest 2", "Chest 3"})
    run.Press(run.Find(chest)->FindChild("Closed"), chest);
  EXPECT_TRUE(run.RunUntil([&] { return run.Shows("No Thanks"); }, 400));
  EveryLabelFits(run, run.Find("Key Chests"), fit);
  run.Press("No Thanks");
  EXPECT_TRUE(run.RunUntil([&] { return run.Shows("No Thanks Button"); }, 400));
  EveryLabelFits(run, run.Find("Game Over"), fit);
  run.Press("No Thanks Button");
  EXPECT_TRUE(run.RunUntil([&] { return run.Shows("Next Button"); }, 400));
  EveryLabelFits(run, run.Find("Game Over"), fit);

  // A won run that brings the prop box: closed, then opened with its prize.
  run.Press("Next Button");
  run.Frames(2);
  GameManager::playTimes = 5;
  run.Press("Start Button");
  run.Manager()->SetScore(30);
  run.Manager()->GameOver(true);
  run.AfterTheEnding();
  EXPECT_TRUE(run.RunUntil([&] { return run.Shows("Prop Box"); }, 400));
  EveryLabelFits(run, run.Find("Prop Box"), fit);
  run.Press("Open");
  EXPECT_TRUE(run.RunUntil([&] { return run.Shows("Collect"); }, 300));
  EveryLabelFits(run, run.Find("Prop Box"), fit);
  run.Press("Collect");
  // The won result: its coins, and the offer to double them.
  EXPECT_TRUE(run.RunUntil([&] { return run.Shows("Double Button"); }, 300));
  EveryLabelFits(run, run.Find("Game Over"), fit);
}

TEST(TextFit, EveryLabelFitsItsControlInEnglish) {
  Fit fit;
  WalkEveryScreen(Language::English, fit);
  for (const char* text : {"TAP TO START", "SETTINGS", "LANGUAGE", "English", "Nothing logged yet.",
                           "SELECT RING", "FINISH", "Paused", "LEVEL 1 COMPLETE", "RATE SPINWARD",
                           "REVIVE (VIDEO)", "CLAIM x2 (VIDEO)", "UNLOCK NEW SKIN", "KEY CHESTS",
                           "WATCH VIDEO: 3 KEYS", "PROP BOX", "COLLECT", "Wider pipe — let go!", "No video is ready yet. Try again in a moment.",
                           "Quit Spinward?"}) {
    EXPECT_TRUE(fit.seen.contains(text)) << "'" << text << "' was never checked";
  }
}

TEST(TextFit, EveryLabelFitsItsControlInChinese) {
  Fit fit;
  WalkEveryScreen(Language::Chinese, fit);
  for (const char* text : {"点击开始", "设置", "语言", "中文", "还没有日志。", "选择刀环", "终点", "已暂停",
                           "第 1 关完成", "给 SPINWARD 评分", "复活（看视频）", "双倍领取（看视频）",
                           "钥匙宝箱", "看视频：得 3 把钥匙", "道具箱", "收下", "管道变粗——松开！", "视频还没准备好，请稍后再试。", "退出 SPINWARD？"}) {
    EXPECT_TRUE(fit.seen.contains(text)) << "'" << text << "' was never checked";
  }
}

}  // namespace
