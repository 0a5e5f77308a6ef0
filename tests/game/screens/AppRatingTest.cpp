// The rating prompt: the store address built from the build's template and the application
// identifier, the rate and close controls, and the build settings file the template comes from.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/system/Application.h"
#include "engine/system/UrlOpener.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "game/core/BuildSettings.h"
#include "game/scenes/ShopScreens.h"
#include "game/screens/AppRating.h"
#include "platform/settings/SettingsStore.h"
#include "tests/game/harness/TrackWorld.h"

namespace {

using spinward::AppRating;

// Follows the way from build.json to an opened store page: an identifier is percent-encoded, put
// into a template, and the template itself is read from the settings file. The first tests call
// static functions alone; the file tests write a build.json into temporary assets and read it back
// through LoadBuildSettings and CheckBuildSettings. The fixture at the end runs the prompt in a
// scene, where Start must come before Show, and Url stays empty until Show has stepped a frame.
// Start also replaces the process-wide settings store and URL opener, and the destructor puts the
// opener back.
TEST(AppRatingAddress, TheIdentifierIsPercentEncodedExceptItsUnreservedCharacters) {
  struct Case {
    const char* text;
    const char* encoded;
  };
  // Letters, digits and - . _ ~ pass through; other bytes turn into % and two hex digits. In
  // "a&id=b#c" the & becomes %26, the = %3D and the # %23, so an identifier cannot start a second
  // query parameter or a fragment.
  const Case cases[] = {
      {"io.github.spinward.Spinward", "io.github.spinward.Spinward"},
      {"Az09-._~", "Az09-._~"},
      {"my game", "my%20game"},
      {"a&id=b#c", "a%26id%3Db%23c"},
      {"../x?y/z", "..%2Fx%3Fy%2Fz"},
      {"100%", "100%25"},
      {"{0}", "%7B0%7D"},
      {"caf\xC3\xA9", "caf%C3%A9"},  // UTF-8 bytes one by one, upper-case hex
      {"\n\x7F", "%0A%7F"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(AppRating::PercentEncode(c.text), c.encoded) << c.text;
}

TEST(AppRatingAddress, EveryPlaceholderTakesTheEncodedIdentifierAndNoneIsLeft) {
  struct Case {
    const char* pattern;
    const char* identifier;
    const char* url;
  };
  // "{0}/{0}" gives "x/x", so replacement does not stop at the first placeholder. A pattern
  // without one comes back unchanged, and an empty pattern stays empty whatever the identifier.
  const Case cases[] = {
      {"https://store.example.org/store/apps/details?id={0}", "io.github.spinward.Spinward",
       "https://store.example.org/store/apps/details?id=io.github.spinward.Spinward"},
      {"https://s.example/store/apps/details?id={0}", "a&b", "https://s.example/store/apps/details?id=a%26b"},
      // An identifier that holds the placeholder itself is not replaced a second time.
      {"https://s.example/store/apps/details?id={0}", "{0}",
       "https://s.example/store/apps/details?id=%7B0%7D"},
      {"{0}/{0}", "x", "x/x"},
      {"https://s.example/", "x", "https://s.example/"},
      {"", "io.github.spinward.Spinward", ""},  // no store: nothing to open
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AppRating::BuildUrl(c.pattern, c.identifier), c.url) << c.pattern << " with " << c.identifier;
  }
}

TEST(BuildSettingsFile, TheStoreTemplateComesFromSchemeAndHostAndBadFieldsAreNamed) {
  // Each row sets one of pattern and problem and leaves the other null; a non-null problem selects
  // the bad-file branch of the loop.
  struct Case {
    const char* json;
    const char* pattern;  // when the file is sound
    const char* problem;  // else a fragment of the message
  };
  // A host without a scheme gets https, and a missing or empty host gives an empty template
  // without counting as a fault. Port 65536 is one above the largest 16-bit port, 65535. Misspelt
  // names such as "hots" are reported instead of being passed over, since they would otherwise
  // look like a build without a store.
  const Case cases[] = {
      {R"({})", "", nullptr},
      {R"({"ratingStore": {"scheme": "https", "host": ""}})", "", nullptr},
      {R"({"ratingStore": {"host": "store.example.org"}})",
       "https://store.example.org/store/apps/details?id={0}", nullptr},
      {R"({"ratingStore": {"scheme": "http", "host": "localhost:8080"}})",
       "http://localhost:8080/store/apps/details?id={0}", nullptr},
      {R"({"ratingStore": {"scheme": "javascript", "host": "x.org"}})", nullptr,
       "build.json: field 'ratingStore.scheme': must be"},
      {R"({"ratingStore": {"host": "evil.org/x?id=other"}})", nullptr, "field 'ratingStore.host'"},
      {R"({"ratingStore": {"host": "user@store.example.org"}})", nullptr, "field 'ratingStore.host'"},
      {R"({"ratingStore": {"host": "a..b"}})", nullptr, "field 'ratingStore.host'"},
      {R"({"ratingStore": {"host": "-a.org"}})", nullptr, "field 'ratingStore.host'"},
      {R"({"ratingStore": {"host": "a.org:"}})", nullptr, "field 'ratingStore.host'"},
      {R"({"ratingStore": {"host": "a.org:65536"}})", nullptr, "field 'ratingStore.host'"},
      {R"({"ratingStore": {"host": 7}})", nullptr, "field 'ratingStore.host'"},
      {R"({"ratingStore": {"hots": "x.org"}})", nullptr, "field 'ratingStore.hots': is not a field"},
      {R"({"store": {}})", nullptr, "field 'store': is not a field"},
      {R"({"ratingStore": )", nullptr, "build.json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    harness::TempAssets assets;
    assets.Write("build.json", c.json);
    engine::LogCapture log;
    // The log capture has to exist before the settings are read, because the bad-file branch looks
    // for the same message in the log.
    const std::string pattern = spinward::StorePageTemplate(spinward::LoadBuildSettings().ratingStore);
    const std::vector<std::string> problems = spinward::CheckBuildSettings();
    if (c.problem) {
      // An ASSERT, not an EXPECT, because problems[0] is read next and an empty list has no first
      // element. Its failure ends the whole test, later rows included.
      ASSERT_FALSE(problems.empty());
      EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
      EXPECT_EQ(pattern, "") << "a bad file gives the defaults: no store";
      EXPECT_TRUE(log.Contains(c.problem, engine::LogLevel::Error));
    } else {
      EXPECT_EQ(problems, std::vector<std::string>{});
      // Compared in this branch alone: the bad rows hold a null pattern, which must not be
      // compared with a std::string.
      EXPECT_EQ(pattern, c.pattern);
    }
  }
}

TEST(BuildSettingsFile, TheCheckReportsEveryBadFieldOnItsOwnLine) {
  harness::TempAssets assets;
  // Three separate faults: the misspelt "sceme", a host with a slash, and the unknown top-level
  // "ads". The check has to go on after the first one to reach a count of three.
  assets.Write("build.json", R"({"ratingStore": {"sceme": "https", "host": "a/b"}, "ads": 1})");
  const std::vector<std::string> problems = spinward::CheckBuildSettings();
  ASSERT_EQ(problems.size(), 3u);
  for (const std::string& problem : problems) EXPECT_EQ(problem.find('\n'), std::string::npos) << problem;
}

TEST(BuildSettingsFile, TheShippedFileIsSoundAndHasNoStore) {
  harness::TempAssets keep;  // restores the root afterwards
  // Moves the root from the empty temporary directory to the shipped assets, so the real
  // build.json is read.
  engine::Assets::SetRoot(SPINWARD_ASSETS_DIR);
  EXPECT_EQ(spinward::CheckBuildSettings(), std::vector<std::string>{});
  // An empty template together with an empty problem list means that the host is absent or blank,
  // not that the file was rejected.
  EXPECT_EQ(spinward::StorePageTemplate(spinward::LoadBuildSettings().ratingStore), "");
}

// The prompt as the scene builds it, over a recording URL opener and an in-memory store.
struct RatingPrompt : ::testing::Test {
  engine::LogCapture log;
  harness::TempAssets assets;
  engine::Runtime runtime;
  // Not owned: it points into the installed opener and is valid until the destructor puts the
  // saved one back.
  engine::RecordingUrlOpener* opener = nullptr;
  // The opener that was installed before Start, kept alive here for the destructor.
  std::unique_ptr<engine::UrlOpener> savedOpener;
  AppRating* rating = nullptr;

  // The file and both replaced instances are in place before the scene starts, so the prompt finds
  // them from its first frame. The host is pasted into the JSON as it is, so it must hold no quote
  // or backslash.
  void Start(const std::string& host) {
    assets.Write("build.json", R"({"ratingStore": {"host": ")" + host + R"("}})");
    platform::SettingsStore::SetInstance(std::make_unique<platform::SettingsStore>());
    auto recording = std::make_unique<engine::RecordingUrlOpener>();
    // Taken before the move below, which leaves the unique_ptr null.
    opener = recording.get();
    savedOpener = engine::UrlOpener::SetInstance(std::move(recording));
    runtime.StartScene([&](engine::Scene& scene) {
      engine::SceneObject& canvas = scene.Create("Canvas");
      canvas.Add<engine::Canvas>();
      rating = &spinward::BuildRatingLayer(canvas);
    });
  }
  ~RatingPrompt() override {
    // The scene is shut down while the recording opener is still installed; the next line replaces
    // that opener, and the raw pointer must not be used afterwards.
    runtime.Shutdown();
    engine::UrlOpener::SetInstance(std::move(savedOpener));
  }
  // Activation alone does not build the address; the frame stepped here does.
  void Show() {
    rating->Owner().SetActive(true);
    runtime.Step(1.0f / 60.0f);
  }
  int IsRating() const { return platform::SettingsStore::Instance().GetInt("isRating", 0); }
};

TEST_F(RatingPrompt, RateOpensThisGamesStorePageStoresTheFlagAndHides) {
  Start("store.example.org");
  EXPECT_FALSE(rating->Owner().ActiveSelf()) << "the game manager shows it";
  EXPECT_EQ(rating->Url(), "") << "built on the first frame";
  Show();
  // The identifier is appended without encoding, which matches as long as it holds unreserved
  // characters alone.
  EXPECT_EQ(rating->Url(),
            "https://store.example.org/store/apps/details?id=" + engine::Application::Identifier());
  rating->buttonGo->Click();
  // Comparing the whole list also proves that one click opened one page, not two.
  EXPECT_EQ(opener->opened, std::vector<std::string>{rating->Url()});
  EXPECT_EQ(IsRating(), 1);
  EXPECT_FALSE(rating->Owner().ActiveSelf());
  EXPECT_FALSE(log.Contains(AppRating::kNoStoreWarning));
}

TEST_F(RatingPrompt, WithoutAStoreRateWarnsOpensNothingAndStillStoresTheFlag) {
  // The empty host leads to an empty template and so to an empty address, which is what makes Rate
  // warn.
  Start("");
  Show();
  rating->buttonGo->Click();
  EXPECT_EQ(opener->opened, std::vector<std::string>{});
  EXPECT_TRUE(log.Contains("Unable to open URL, invalid OS", engine::LogLevel::Warning));
  EXPECT_EQ(IsRating(), 1);
  EXPECT_FALSE(rating->Owner().ActiveSelf());
}

TEST_F(RatingPrompt, CloseOnlyHidesAndTheNextShowingReusesTheAddress) {
  Start("store.example.org");
  Show();
  // A copy, so that the comparison after the second showing is against the first showing's text.
  const std::string url = rating->Url();
  rating->buttonClose->Click();
  EXPECT_FALSE(rating->Owner().ActiveSelf());
  EXPECT_EQ(IsRating(), 0);
  Show();
  EXPECT_EQ(rating->Url(), url);
  rating->buttonGo->Click();
  // Were the handlers attached again on the second showing, this single click would open the page
  // twice.
  EXPECT_EQ(opener->opened.size(), 1u) << "the handlers are attached once";
}

}  // namespace
