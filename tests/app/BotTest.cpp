// The autoplay bot: the rules of its hands on the track, its way through the screens (with and
// without ad services), its bounds, and its lines of output, on the real gameplay scene where it
// matters.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/bot/Autoplay.h"
#include "app/bot/RunPilot.h"
#include "app/bot/ScreenPilot.h"
#include "app/bot/TrackView.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Window.h"
#include "engine/ui/Button.h"
#include "game/ads/ServicesManager.h"
#include "game/player/PlayerController.h"
#include "game/shop/SkinCatalogue.h"
#include "platform/ads/AdNetwork.h"
#include "platform/ads/MonotonicClock.h"
#include "platform/ads/SimulatedAdNetwork.h"
#include "platform/settings/SettingsStore.h"
#include "tests/app/AppRun.h"

namespace {

using spinward::bot::FeatureKind;
using spinward::bot::RunPilot;
using spinward::bot::TrackSight;

// Two segments, 0..10 and 10..20, and what stands between them.
TrackSight Track(int firstSize, int secondSize, std::vector<spinward::bot::TrackFeature> extra = {}) {
  TrackSight sight;
  sight.cutterSeen = true;
  sight.Add({FeatureKind::Pipe, 0.0f, firstSize});
  sight.Add({FeatureKind::Pipe, 10.0f, secondSize});
  for (const auto& feature : extra) sight.Add(feature);
  return sight;
}

TEST(RunPilot, HoldsToCutAndLetsGoOnlyWhereAnEntryWouldBreakTheCutter) {
  const spinward::bot::TrackFeature solid{FeatureKind::Obstacle, 8.5f, 0};
  const spinward::bot::TrackFeature inverse{FeatureKind::InverseObstacle, 8.5f, 0};
  struct Case {
    const char* what;
    TrackSight sight;
    float cutterY;
    bool hold;
  };
  const Case cases[] = {
      {"a clear segment", Track(0, 0), 5.0f, true},
      {"into a narrower pipe", Track(2, 0), 9.6f, true},
      {"into a pipe of the same size", Track(1, 1), 9.6f, true},
      {"just before a wider pipe", Track(0, 1), 9.5f, false},
      {"a moment before a wider pipe", Track(0, 2), 9.0f, false},
      {"once inside the wider pipe", Track(0, 2), 10.5f, true},
      {"well before a solid obstacle", Track(0, 0, {solid}), 6.5f, true},
      {"at a solid obstacle's edge", Track(0, 0, {solid}), 7.9f, false},
      {"past a solid obstacle", Track(0, 0, {solid}), 9.4f, true},
      {"at an inverse obstacle's edge", Track(0, 0, {inverse}), 7.9f, true},
      {"an inverse obstacle before a wider pipe", Track(0, 2, {inverse}), 8.0f, true},
      {"after an inverse obstacle, before the wider pipe", Track(0, 2, {inverse}), 9.4f, false},
      // Made up, not a track the game builds: an inverse obstacle's entry inside a wider pipe's lead.
      {"an inverse entry wins over a wider pipe's lead",
       Track(0, 2, {{FeatureKind::InverseObstacle, 9.2f, 0}}), 9.0f, true},
      // Between a solid obstacle and a wider pipe there is no time for a useful press.
      {"between a solid obstacle and a wider pipe", Track(0, 1, {solid}), 9.05f, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RunPilot::HoldAt(c.sight, c.cutterY), c.hold) << c.what;
  }
  TrackSight broken = Track(0, 0);
  broken.cutterBroken = true;
  EXPECT_FALSE(RunPilot::HoldAt(broken, 5.0f)) << "a broken cutter is let go of";
}

TEST(RunPilot, ReactsToWhatItSawAReactionTimeAgo) {
  spinward::bot::PilotSettings settings;
  settings.reactionFrames = 15;
  settings.noiseSeconds = 0.0f;
  RunPilot pilot(settings, 1);
  // The cutter climbs at 10 units a second towards a wider pipe at 10 (its entry at 9.7).
  int letGoAt = -1;
  for (int frame = 0; frame < 60 && letGoAt < 0; ++frame) {
    TrackSight sight = Track(0, 2);
    sight.cutterY = 5.0f + 10.0f * static_cast<float>(frame) / 60.0f;
    pilot.See(sight);
    if (frame > 20 && !pilot.WantHold(true)) letGoAt = frame;
  }
  ASSERT_GE(letGoAt, 0) << "the pilot never let go before the wider pipe";
  const float cutterThen = 5.0f + 10.0f * static_cast<float>(letGoAt) / 60.0f;
  EXPECT_LT(cutterThen, 9.7f - 0.3f) << "let go too late, at " << cutterThen;
  EXPECT_GT(cutterThen, 8.0f) << "let go long before it had to, at " << cutterThen;
}

TEST(RunPilot, ANewAttemptReachesItOnlyAfterItsReactionTimeAndAtItsOwnSpeed) {
  spinward::bot::PilotSettings settings;
  settings.reactionFrames = 15;
  settings.noiseSeconds = 0.0f;
  RunPilot pilot(settings, 1);
  // The last attempt: a run at 10 units a second, then away past its finish five times as fast.
  for (int frame = 0; frame < 120; ++frame) {
    TrackSight sight = Track(0, 0, {{FeatureKind::Finish, 10.0f, 0}});
    sight.cutterY = frame < 60 ? static_cast<float>(frame) / 6.0f
                               : 10.0f + 50.0f * static_cast<float>(frame - 60) / 60.0f;
    pilot.See(sight);
    pilot.WantHold(true);  // as the bot asks every frame of a run
  }
  pilot.Forget();
  int letGoAt = -1;
  for (int frame = 0; frame < 60 && letGoAt < 0; ++frame) {
    TrackSight sight = Track(0, 2);
    sight.cutterY = 6.0f + 10.0f * static_cast<float>(frame) / 60.0f;
    pilot.See(sight);
    const bool hold = pilot.WantHold(frame % 2 == 0);
    if (frame < settings.reactionFrames) {
      EXPECT_EQ(hold, frame % 2 == 0) << "frame " << frame << ": the hand moved on what it cannot have seen";
    } else if (!hold) {
      letGoAt = frame;
    }
  }
  ASSERT_GE(letGoAt, 0);
  const float cutterThen = 6.0f + 10.0f * static_cast<float>(letGoAt) / 60.0f;
  EXPECT_GT(cutterThen, 8.0f) << "let go too early, at " << cutterThen;
  EXPECT_LT(cutterThen, 9.4f) << "let go too late, at " << cutterThen;
}

using GameRun = app_test::AppRun;
using spinward::bot::ControlSpec;
using spinward::bot::ScreenPilot;
using GameState = spinward::GameManager::GameState;

// Runs the loading screen and the gameplay scene's first frame: the start menu is up.
void ToMenu(GameRun& run) {
  for (int frame = 0; frame < 600; ++frame) {
    run.Frames(1);
    if (run.Manager() && run.Manager()->CurrentGameState() == GameState::Menu) return;
  }
  FAIL() << "the start menu never came";
}

TEST(ScreenPilot, FindsTheStartControlAndItsTapStartsTheRun) {
  GameRun run(3);
  ASSERT_NO_FATAL_FAILURE(ToMenu(run));
  ScreenPilot screens(/*reactionFrames=*/10, 1);
  std::optional<spinward::bot::Offer> offer;
  int frames = 0;
  for (; frames < 60; ++frames) {
    offer = screens.Look(run.runtime);
    if (offer && offer->ready) break;
    run.Frames(1);
  }
  ASSERT_TRUE(offer && offer->ready) << "nothing on the start menu to press";
  EXPECT_GE(frames, 10) << "the tap waits a reaction time";
  EXPECT_EQ(offer->control->objectName, "Start Button");
  screens.StartTap(*offer);
  while (screens.Tapping()) {
    run.Frames(1);
    screens.ContinueTap();
  }
  run.Frames(2);
  EXPECT_EQ(run.Manager()->CurrentGameState(), GameState::Game);
  EXPECT_FALSE(screens.Look(run.runtime)) << "nothing to press during the run";
}

TEST(ScreenPilot, FindsControlsByNameOrLabelTextButNotHiddenDisabledOrCoveredOnes) {
  GameRun run(3);
  ASSERT_NO_FATAL_FAILURE(ToMenu(run));
  const ControlSpec byName{.objectName = "Rings Button"};
  const ControlSpec byLabel{.labelText = "RINGS"};
  const ControlSpec absent{.labelText = "Open the chest"};
  engine::SceneObject* button = ScreenPilot::Find(run.runtime, byName);
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(ScreenPilot::Reachable(run.runtime, *button));
  EXPECT_EQ(ScreenPilot::Find(run.runtime, byLabel), button);
  EXPECT_EQ(ScreenPilot::Find(run.runtime, absent), nullptr);
  button->Get<engine::Button>()->interactable = false;
  EXPECT_EQ(ScreenPilot::Find(run.runtime, byName), nullptr) << "a disabled control";
  button->Get<engine::Button>()->interactable = true;
  button->SetActive(false);
  EXPECT_EQ(ScreenPilot::Find(run.runtime, byLabel), nullptr) << "a hidden control";
  button->SetActive(true);

  // The settings screen over the menu: the start control is there, but a press would not reach it.
  engine::SceneObject* canvas = run.runtime.Find("Canvas");
  ASSERT_NE(canvas, nullptr);
  canvas->FindChild("Settings")->SetActive(true);
  run.Frames(1);
  engine::SceneObject* start = ScreenPilot::Find(run.runtime, {.objectName = "Start Button"});
  ASSERT_NE(start, nullptr);
  EXPECT_FALSE(ScreenPilot::Reachable(run.runtime, *start)) << "covered by the settings screen";
  ScreenPilot screens(0, 1);
  for (int frame = 0; frame < 30; ++frame) {
    const std::optional<spinward::bot::Offer> offer = screens.Look(run.runtime);
    EXPECT_FALSE(offer) << "pressed " << offer->control->objectName << " under the settings screen";
    run.Frames(1);
  }
}

// Grants every rewarded video the frame after it is asked for, as a player who watches it to the
// end; `videos` lists the places asked for.
class WatchedAds : public spinward::ServicesManager {
  ENGINE_COMPONENT(WatchedAds)
 public:
  std::vector<spinward::VIDEO_PLACE> videos;
  std::vector<spinward::VIDEO_PLACE> due;

  bool AdsEnabled() const override { return true; }
  bool IsRewardedVideoReady() const override { return true; }
  void ShowRewardedVideoAd(spinward::VIDEO_PLACE place) override {
    videos.push_back(place);
    due.push_back(place);
  }

 protected:
  void OnUpdate() override {
    std::vector<spinward::VIDEO_PLACE> now;
    now.swap(due);
    auto manager = spinward::GameManager::Instance();
    for (spinward::VIDEO_PLACE place : now) {
      if (manager) manager->OnVideoReward(place);
    }
  }
};

// The game with the bot playing `attempts` attempts, with its table or one given; its lines are
// kept.
struct BotRun {
  GameRun run{5};
  std::vector<std::string> lines;
  spinward::bot::Autoplay bot;
  explicit BotRun(int attempts, std::span<const ControlSpec> controls = spinward::bot::kControls)
      : bot(run.runtime, Settings(attempts, controls),
            [this](const std::string& line) { lines.push_back(line); }) {
    run.runtime.AddSystem(bot, spinward::bot::Autoplay::kSystemOrder);
  }
  ~BotRun() { run.runtime.RemoveSystem(bot); }
  static spinward::bot::AutoplaySettings Settings(int attempts, std::span<const ControlSpec> controls) {
    spinward::bot::AutoplaySettings settings;
    settings.attempts = attempts;
    settings.seed = 5;
    settings.controls = controls;
    return settings;
  }
  // Stores what the player holds, adds the stand-in ad services when asked, and boots to the menu.
  WatchedAds* Boot(bool ads, int keys, int coins) {
    WatchedAds* services = nullptr;
    if (ads) {
      // In place before the game manager's first frame, which makes the services only when there are
      // none.
      engine::SceneObject& object = run.runtime.ActiveScene().Create("Ad Services");
      object.KeepAcrossLoads();
      services = &object.Add<WatchedAds>();
    }
    // Stored before the game manager reads them.
    platform::SettingsStore::Instance().SetInt("key_amount", keys);
    platform::SettingsStore::Instance().SetInt("coins", coins);
    ToMenu(run);
    return services;
  }
  // Frames until the bot has played its attempts, at most `limit`; `each` sees every frame.
  template <class Each>
  bool Play(int limit, Each each) {
    for (int frame = 0; frame < limit && !run.runtime.QuitRequested(); ++frame) {
      run.Frames(1);
      each();
    }
    return run.runtime.QuitRequested();
  }
  bool Play(int limit) {
    return Play(limit, [] {});
  }
};

// kControls with every "now and then" made always (`always`) or never (the rest).
std::vector<ControlSpec> Decided(std::initializer_list<std::string_view> always) {
  std::vector<ControlSpec> table(std::begin(spinward::bot::kControls), std::end(spinward::bot::kControls));
  for (ControlSpec& control : table) {
    if (control.chancePercent >= 100) continue;
    control.chancePercent = 0;
    for (std::string_view name : always) {
      if (control.objectName == name) control.chancePercent = 100;
    }
  }
  return table;
}

// Ends the run under way `after` frames into it, once, as a win or a loss.
struct EndRun {
  GameRun& run;
  bool won;
  int after = 60;
  int frames = 0;
  bool done = false;
  void operator()() {
    spinward::GameManager* manager = run.Manager();
    if (done || !manager || manager->CurrentGameState() != GameState::Game || ++frames < after) return;
    done = true;
    if (won) spinward::GameManager::playTimes = 5;  // the sixth game over, a win, brings the prop box
    manager->GameOver(won);
  }
};

int UnlockedSkins() {
  int count = 0;
  for (std::string_view folder : {spinward::catalogue::kPipesFolder, spinward::catalogue::kRingsFolder}) {
    for (const spinward::ShopItemData& entry : spinward::catalogue::LoadFolder(folder)) {
      count += entry.IsUnlocked() ? 1 : 0;
    }
  }
  return count;
}

int Field(const std::string& line, const std::string& name) {
  const std::size_t at = line.find("\"" + name + "\":");
  return at == std::string::npos ? -1 : std::stoi(line.substr(at + name.size() + 3));
}

// What the track view must see: every active object of the scene tagged as a track feature.
spinward::bot::TrackSight EveryTaggedObject(const engine::Runtime& runtime) {
  TrackSight sight;
  if (const engine::SceneObject* cutter = runtime.Find("Cutter")) {
    sight.cutterSeen = true;
    sight.cutterY = cutter->transform.Position().y;
    if (const auto* controller = cutter->Get<spinward::PlayerController>()) sight.cutterBroken = controller->IsBroken();
  }
  const std::pair<const char*, FeatureKind> kinds[] = {{"Pipe", FeatureKind::Pipe},
                                                       {"Obstacle", FeatureKind::Obstacle},
                                                       {"Inverse Obstacle", FeatureKind::InverseObstacle},
                                                       {"Finish", FeatureKind::Finish}};
  for (const auto& object : runtime.ActiveScene().Objects()) {
    if (!object->ActiveInHierarchy()) continue;
    for (const auto& [tag, kind] : kinds) {
      if (!object->CompareTag(tag)) continue;
      const spinward::Pipe* pipe = object->Get<spinward::Pipe>();
      if (kind == FeatureKind::Pipe && !pipe) continue;
      sight.Add({kind, object->transform.Position().y, pipe ? static_cast<int>(pipe->Type()) : 0});
    }
  }
  return sight;
}

std::string Describe(const TrackSight& sight) {
  std::string text = sight.cutterSeen ? "cutter at " + std::to_string(sight.cutterY) : "no cutter";
  if (sight.cutterBroken) text += " (broken)";
  for (std::size_t i = 0; i < sight.count; ++i) {
    const auto& feature = sight.features[i];
    text += "; " + std::to_string(static_cast<int>(feature.kind)) + "/" + std::to_string(feature.size) + " at " +
            std::to_string(feature.y);
  }
  return text;
}

// The track view walks only the track the generator laid; over whole attempts (the menu, the
// climb, obstacles, the finish, breaks and the next attempt's new track) it sees what a look at
// every object of the scene sees.
TEST(TrackView, SeesWhatEveryTaggedObjectOfTheSceneShowsThroughWholeAttempts) {
  BotRun game(3);
  int frame = 0;
  int withFinish = 0;
  int withObstacles = 0;
  std::string firstDifference;
  const bool played = game.Play(30000, [&] {
    const TrackSight seen = spinward::bot::Look(game.run.runtime);
    const std::string saw = Describe(seen);
    const std::string expected = Describe(EveryTaggedObject(game.run.runtime));
    if (firstDifference.empty() && saw != expected)
      firstDifference = "frame " + std::to_string(frame) + ": saw " + saw + "\nexpected " + expected;
    ++frame;
    for (std::size_t i = 0; i < seen.count; ++i) {
      withFinish += seen.features[i].kind == FeatureKind::Finish ? 1 : 0;
      withObstacles += seen.features[i].kind != FeatureKind::Pipe ? 1 : 0;
    }
  });
  ASSERT_TRUE(played) << "three attempts were not over in 30000 frames";
  EXPECT_EQ(game.lines.size(), 3u) << game.bot.Summary();
  EXPECT_EQ(firstDifference, "");
  EXPECT_GT(withObstacles, 0) << "no obstacle was ever in sight";
  EXPECT_GT(withFinish, 0) << "the finish was never in sight";
  EXPECT_GT(frame, 1000);
}

TEST(Autoplay, PlaysItsAttemptsThroughThePointerAndWritesALineForEach) {
  BotRun game(2);
  GameRun& run = game.run;
  const std::vector<std::string>& lines = game.lines;
  engine::InputSystem& input = *engine::InputSystem::Current();
  input.StartRecording();
  ASSERT_TRUE(game.Play(12000)) << "two attempts were not over in 12000 frames";
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].rfind("{\"attempt\":1,\"level\":1,", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1].rfind("{\"attempt\":2,", 0), 0u) << lines[1];
  EXPECT_NE(game.bot.Summary().find("\"attempts\":2,"), std::string::npos) << game.bot.Summary();
  EXPECT_FALSE(game.bot.Failed());

  // The presses reached the cutter: lines were cut and scored.
  EXPECT_GT(Field(lines[0], "score"), 0) << lines[0];
  // What the lines say the player holds is what is stored.
  EXPECT_EQ(Field(lines[1], "coins"), platform::SettingsStore::Instance().GetInt("coins", 0)) << lines[1];
  EXPECT_EQ(Field(lines[1], "keys"), platform::SettingsStore::Instance().GetInt("key_amount", 0)) << lines[1];
  int presses = 0;
  for (const engine::ScriptedEvent& e : input.Recorded().events) {
    if (e.event.kind == engine::InputEventKind::PointerPress) ++presses;
  }
  EXPECT_GE(presses, 6) << "taps on the screens and cuts in between";
  EXPECT_EQ(run.Errors(), std::vector<std::string>{});
}

TEST(Autoplay, WithoutAdServicesItTakesThePlainPathThroughEveryScreen) {
  // A win with the prop box due, three keys and coins for any skin; every video is tried.
  const std::vector<ControlSpec> table = Decided({"Video Keys", "Unlock Item"});
  BotRun game(1, table);
  ASSERT_NO_FATAL_FAILURE(game.Boot(/*ads=*/false, /*keys=*/3, /*coins=*/100000));
  const int unlocked = UnlockedSkins();
  ASSERT_TRUE(game.Play(6000, EndRun{game.run, /*won=*/true})) << "the screens held the bot";
  ASSERT_EQ(game.lines.size(), 1u);
  const engine::LogCapture& log = game.run.log;
  // Without adverts no video control is shown, so the bot asks for none.
  for (const char* video : {"'Open'", "'Video Keys'", "'Double Button'"}) {
    EXPECT_FALSE(log.Contains(std::string("autoplay: ") + video + " brought no video")) << video;
  }
  EXPECT_EQ(platform::SettingsStore::Instance().GetInt("key_amount", -1), 0) << "a chest for each key";
  EXPECT_EQ(UnlockedSkins(), unlocked + 1) << "the skin on offer was bought";
  EXPECT_EQ(Field(game.lines[0], "keys"), 0) << game.lines[0];
  EXPECT_EQ(Field(game.lines[0], "coins"), platform::SettingsStore::Instance().GetInt("coins", 0));
  EXPECT_FALSE(game.bot.Failed());
  EXPECT_EQ(game.run.Errors(), std::vector<std::string>{});
}

TEST(Autoplay, WatchesTheVideosThatWorkToReviveOpenTheBoxAndDoubleTheReward) {
  const std::vector<ControlSpec> table = Decided({"Revive Button"});
  BotRun game(1, table);
  WatchedAds* ads = game.Boot(/*ads=*/true, /*keys=*/0, /*coins=*/0);
  ASSERT_NE(ads, nullptr);
  EndRun loss{game.run, /*won=*/false};
  EndRun win{game.run, /*won=*/true, /*after=*/30};
  ASSERT_TRUE(game.Play(6000, [&] {
    loss();
    if (loss.done && game.lines.empty()) win();
  })) << "the screens held the bot";
  ASSERT_EQ(game.lines.size(), 1u);
  using spinward::VIDEO_PLACE;
  EXPECT_EQ(ads->videos,
            (std::vector<VIDEO_PLACE>{VIDEO_PLACE::REVIVE, VIDEO_PLACE::BOX, VIDEO_PLACE::DOUBLE}));
  EXPECT_NE(game.lines[0].find("\"revived\":true"), std::string::npos) << game.lines[0];
  EXPECT_NE(game.lines[0].find("\"won\":true"), std::string::npos) << game.lines[0];
  EXPECT_EQ(game.run.Errors(), std::vector<std::string>{});
}

TEST(Autoplay, GoesThroughTheShopOnceAnAttemptThoughItsWayBackStartsTheSceneAgain) {
  const std::vector<ControlSpec> table = Decided({"Rings Button"});
  BotRun game(2, table);
  ASSERT_NO_FATAL_FAILURE(game.Boot(/*ads=*/false, /*keys=*/0, /*coins=*/100000));
  int shopVisits = 0;
  bool inShop = false;
  ASSERT_TRUE(game.Play(12000, [&] {
    const bool shown = game.run.runtime.Find("Shop") != nullptr;
    if (shown && !inShop) ++shopVisits;
    inShop = shown;
  })) << "the bot did not find its way out of the shop";
  EXPECT_EQ(game.lines.size(), 2u);
  EXPECT_EQ(shopVisits, 2) << "once before each run";
  EXPECT_FALSE(game.bot.Failed());
  EXPECT_EQ(game.run.Errors(), std::vector<std::string>{});
}

// The simulated advertising network, installed before the game's systems are made (the app's
// services put its overlay in the runtime then), on a clock that moves a frame's time at each Tick.
struct SimulatedAdverts {
  std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>();
  std::shared_ptr<platform::SimulatedAdNetwork> network;
  SimulatedAdverts() {
    platform::SimulationSettings settings;
    settings.fillRate = 1.0;
    settings.latencySeconds = 0.2;
    settings.videoSeconds = 3.0;
    network = std::make_shared<platform::SimulatedAdNetwork>(settings, clock);
    platform::AdNetwork::SetInstance(network);
  }
  ~SimulatedAdverts() { platform::AdNetwork::SetInstance(nullptr); }
  SimulatedAdverts(const SimulatedAdverts&) = delete;
  SimulatedAdverts& operator=(const SimulatedAdverts&) = delete;
  void Tick() {
    clock->AdvanceSeconds(1.0 / 60.0);
    network->Settle();
  }
};

struct AdvertRun {
  SimulatedAdverts adverts;  // first: the game's systems look for it as they are made
  BotRun game;
  AdvertRun(int attempts, std::span<const ControlSpec> controls) : game(attempts, controls) {}
};

// The bot's waits on an advert are on the run's clock: headless, a frame is 1/60 s of it however
// fast the frames go, so each wait below is a number of frames.
TEST(ScreenPilot, ClosesAnAdvertAReactionTimeAfterItMayAndAVideoOnlyOnceItsCountdownEnds) {
  struct Case {
    const char* name;
    bool video;
    bool networkStalls;  // the network's clock stands still: its video never ends
    int earliest;        // frames from the advert to the bot's close, at the least
  };
  constexpr int kReaction = 20;
  constexpr int kVideoFrames = 3 * 60;  // SimulatedAdverts' videos
  constexpr int kGraceFrames = static_cast<int>(ScreenPilot::kAdvertGraceSeconds) * 60;
  const Case cases[] = {
      {"an interstitial", false, false, kReaction},
      {"a rewarded video", true, false, kVideoFrames + kReaction},
      {"a rewarded video that never ends", true, true, kVideoFrames + kGraceFrames + kReaction},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimulatedAdverts adverts;
    GameRun run(3);
    ASSERT_NO_FATAL_FAILURE(ToMenu(run));
    platform::SimulatedAdNetwork& network = *adverts.network;
    network.Initialize("app");
    std::shared_ptr<platform::Interstitial> interstitial;
    if (c.video) {
      network.GetRewardedVideo().LoadAd(network.BuildRequest(), "v");
    } else {
      interstitial = network.CreateInterstitial("i");
      interstitial->LoadAd(network.BuildRequest());
    }
    adverts.clock->AdvanceSeconds(1.0);
    network.Settle();
    c.video ? network.GetRewardedVideo().Show() : interstitial->Show();
    network.Settle();
    ASSERT_NE(network.Screen().fullScreen, platform::AdScreen::FullScreen::None);

    ScreenPilot screens(kReaction, 1);
    std::optional<spinward::bot::Offer> offer;
    int frames = 0;
    for (; frames < c.earliest + 100; ++frames) {
      if (!c.networkStalls) adverts.Tick();
      run.Frames(1);
      offer = screens.Look(run.runtime);
      ASSERT_TRUE(screens.AdvertShown());
      if (offer && offer->ready) break;
    }
    ASSERT_TRUE(offer && offer->ready) << "the bot never closed the advert";
    EXPECT_EQ(offer->control, &spinward::bot::kAdvertClose);
    EXPECT_GE(frames, c.earliest);
    EXPECT_LE(frames, c.earliest + 10) << "and then it closes it without waiting on";
    EXPECT_EQ(network.Screen().videoFinished, c.video && !c.networkStalls);
    EXPECT_EQ(run.log.Contains("autoplay: the rewarded video did not end in 13 s; closing it"),
              c.networkStalls);
  }
}

TEST(Autoplay, ClosesAnInterstitialAndWatchesARewardedVideoToItsEndOnTheAdvertOverlay) {
  AdvertRun world(1, Decided({"Revive Button"}));
  ASSERT_NO_FATAL_FAILURE(
      world.game.Boot(/*ads=*/false, /*keys=*/0, /*coins=*/0));  // the game's own services
  spinward::GameManager::playTimes = 2;  // the loss is the third game over: an interstitial comes with it
  EndRun loss{world.game.run, /*won=*/false};
  bool interstitial = false;
  bool video = false;
  ASSERT_TRUE(world.game.Play(8000, [&] {
    world.adverts.Tick();
    loss();
    const platform::AdScreen shown = world.adverts.network->Screen();
    interstitial = interstitial || shown.fullScreen == platform::AdScreen::FullScreen::Interstitial;
    video = video || shown.fullScreen == platform::AdScreen::FullScreen::Video;
  })) << "an advert held the bot";
  EXPECT_TRUE(interstitial);
  EXPECT_TRUE(video);
  ASSERT_EQ(world.game.lines.size(), 1u);
  EXPECT_NE(world.game.lines[0].find("\"revived\":true"), std::string::npos)
      << "the revive's video was closed before its end: " << world.game.lines[0];
  EXPECT_FALSE(world.game.bot.Failed());
}

TEST(Autoplay, StopsWithItsReasonWhenTheScreensOfferNothingToPress) {
  BotRun game(1);
  ASSERT_NO_FATAL_FAILURE(game.Boot(/*ads=*/false, 0, 0));
  // A screen that none of the bot's controls is on covers the menu.
  game.run.runtime.Find("Canvas")->FindChild("Settings")->SetActive(true);
  ASSERT_TRUE(game.Play(static_cast<int>(spinward::bot::Autoplay::kStallFrames) + 120))
      << "the bot waited on past its bound";
  EXPECT_TRUE(game.bot.Failed());
  EXPECT_TRUE(
      game.run.log.Contains("autoplay: nothing to press on the screens for 60 s", engine::LogLevel::Error));
  EXPECT_TRUE(game.lines.empty());
}

TEST(Autoplay, ARunThatResumesAfterItsGameOverCountsAsRevived) {
  BotRun game(1, Decided({}));
  GameRun& run = game.run;
  // A second into the run it is lost, and the next frame undone, as a rewarded video for a revive
  // would undo it.
  int runFrames = 0;
  bool revived = false;
  for (int frame = 0; frame < 6000 && !run.runtime.QuitRequested(); ++frame) {
    run.Frames(1);
    spinward::GameManager* manager = run.Manager();
    if (revived || !manager) continue;
    if (manager->CurrentGameState() == GameState::Game && ++runFrames == 60) {
      manager->GameOver(false);
    } else if (manager->CurrentGameState() == GameState::GameOver) {
      manager->Revive();
      revived = true;
    }
  }
  ASSERT_TRUE(revived);
  ASSERT_EQ(game.lines.size(), 1u);
  EXPECT_NE(game.lines[0].find("\"revived\":true"), std::string::npos) << game.lines[0];
}

TEST(Autoplay, AttemptLinesReadAsDocumented) {
  spinward::bot::AttemptResult result{1, 1, true, 40, 13, 0, false, 812};
  EXPECT_EQ(
      spinward::bot::ToJson(result),
      R"({"attempt":1,"level":1,"won":true,"score":40,"coins":13,"keys":0,"revived":false,"frames":812})");
}

}  // namespace

namespace {

// The game as the offscreen driver runs it, in a window of `size`: the app's services on the window
// and a renderer whose viewport is the window's drawable size (the null one: the geometry is what
// matters, not the pixels).
struct SizedRun {
  engine::LogCapture log;
  std::string error;
  std::unique_ptr<engine::Window> window;
  engine::Runtime runtime;
  spinward::Services services{runtime, /*sound=*/false};
  std::unique_ptr<engine::RenderSystem> render = engine::RenderSystem::CreateNull();

  explicit SizedRun(glm::ivec2 size) {
    engine::WindowSettings settings;
    settings.mode = engine::DisplayMode::Offscreen;
    settings.width = size.x;
    settings.height = size.y;
    window = engine::Window::Open(settings, error);
    if (!window) return;
    testing_support::BeginProgramRun(7);
    services.AttachWindow(*window);
    render->SetViewportSize(window->DrawableSize());
    services.AttachRenderer(*render);
    runtime.AddSystem(*render, engine::RenderSystem::kSystemOrder);
    spinward::RegisterScenes(runtime);
    runtime.StartScene(spinward::kBootSceneIndex);
  }
  ~SizedRun() {
    runtime.Shutdown();
    services.DetachRenderer();
    runtime.RemoveSystem(*render);
    services.DetachWindow();
  }
};

TEST(Autoplay, PlaysThroughTheScreensInAWindowOfAnySize) {
  for (glm::ivec2 size : {glm::ivec2(540, 960), glm::ivec2(1080, 1920), glm::ivec2(960, 540)}) {
    SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
    SizedRun run(size);
    ASSERT_TRUE(run.window) << "no offscreen window: " << run.error;
    std::vector<std::string> lines;
    spinward::bot::AutoplaySettings settings;
    settings.attempts = 2;
    settings.seed = 5;
    spinward::bot::Autoplay bot(run.runtime, settings,
                                [&](const std::string& line) { lines.push_back(line); });
    run.runtime.AddSystem(bot, spinward::bot::Autoplay::kSystemOrder);
    for (int frame = 0; frame < 15000 && !run.runtime.QuitRequested(); ++frame)
      run.runtime.Step(1.0f / 60.0f);
    run.runtime.RemoveSystem(bot);
    EXPECT_EQ(lines.size(), 2u) << "the bot's presses missed the controls it saw";
    EXPECT_FALSE(bot.Failed());
  }
}

}  // namespace
