// Which language a player gets (the stored choice, else the system's locale in the POSIX order),
// what a bad stored value becomes, and the string tables' lookup and placeholders.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/ui/TextRaster.h"
#include "game/core/Language.h"
#include "game/core/SettingsKeys.h"
#include "game/core/Strings.h"
#include "platform/locale/SystemLocale.h"
#include "platform/settings/SettingsStore.h"
#include "tests/support/TempDir.h"

namespace {

using spinward::Language;
namespace strings = spinward::strings;
namespace keys = spinward::keys;

// Checks how the player's language is chosen and how texts are then found in that language. The
// choice tests set the locale variables or a stored value and compare the answer, starting from a
// newly installed settings store so that no earlier choice leaks in. The lookup tests write two
// small tables, point the asset root at them and reset the string module before asking for texts.
// The last tests run the table check on a faulty fixture and on the shipped tables. Environment,
// settings store, asset root and string state are shared by the whole process, so their order of
// setup and the cleanup matter.
platform::SettingsStore& FreshStore() {
  platform::SettingsStore::SetInstance(std::make_unique<platform::SettingsStore>());
  return platform::SettingsStore::Instance();
}

// Sets the three locale variables for one test and puts back what was there.
class Locale {
 public:
  // A null argument unsets that variable, while an empty string sets it to empty; the cases need
  // both, since the two are different states of the environment.
  Locale(const char* all, const char* messages, const char* lang) {
    for (const char* name : kNames) {
      const char* was = std::getenv(name);
      // The value is copied because the pointer from getenv may go stale once setenv or unsetenv
      // runs. The optional keeps "was unset" apart from "was set to empty", so the destructor can
      // restore either.
      saved_[name] = was ? std::optional<std::string>(was) : std::nullopt;
    }
    Set("LC_ALL", all);
    Set("LC_MESSAGES", messages);
    Set("LANG", lang);
  }
  ~Locale() {
    // A variable that was unset before goes back through the null path of Set and is removed
    // again, not left behind as an empty one.
    for (const auto& [name, value] : saved_) Set(name.c_str(), value ? value->c_str() : nullptr);
  }
  // A copy would restore the same variables a second time, possibly after another Locale had set
  // them.
  Locale(const Locale&) = delete;
  Locale& operator=(const Locale&) = delete;

 private:
  static void Set(const char* name, const char* value) {
    if (value) {
      // The last argument makes setenv replace an existing value; with 0 the host's own LANG would
      // survive and decide the case.
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  // The constructor saves exactly these names, and the destructor restores what was saved, so a
  // variable set in the constructor must also be listed here.
  static constexpr const char* kNames[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  std::map<std::string, std::optional<std::string>> saved_;
};

TEST(Language, TheLocaleIsReadInThePosixOrderAndNamesTheLanguage) {
  struct Case {
    const char* all;
    const char* messages;
    const char* lang;
    Language expected;
  };
  // The variables are tried in the order of the fields, and the first one that is set and not
  // empty decides alone. In the last row LC_ALL is empty and skipped, LC_MESSAGES says zh_TW and
  // gives English, and the zh_CN in LANG is not consulted.
  const Case cases[] = {
      {nullptr, nullptr, nullptr, Language::English},  // nothing set
      {nullptr, nullptr, "C", Language::English},
      {nullptr, nullptr, "POSIX", Language::English},
      {nullptr, nullptr, "C.UTF-8", Language::English},
      {nullptr, nullptr, "zh_CN.UTF-8", Language::Chinese},
      {nullptr, nullptr, "zh_SG", Language::Chinese},
      {nullptr, nullptr, "zh", Language::Chinese},
      {nullptr, nullptr, "zh_CN.GB18030@pinyin", Language::Chinese},
      {nullptr, nullptr, "zh_TW.UTF-8", Language::English},  // Traditional: English
      {nullptr, nullptr, "zh_HK", Language::English},
      {nullptr, nullptr, "en_GB.UTF-8", Language::English},
      {nullptr, nullptr, "de_DE", Language::English},
      // LC_MESSAGES over LANG, LC_ALL over both; an empty variable counts as unset.
      {nullptr, "zh_CN.UTF-8", "en_US.UTF-8", Language::Chinese},
      {nullptr, "en_US.UTF-8", "zh_CN.UTF-8", Language::English},
      {"zh_CN.UTF-8", "en_US.UTF-8", "en_US.UTF-8", Language::Chinese},
      {"C", "zh_CN.UTF-8", "zh_CN.UTF-8", Language::English},
      {"", "", "zh_CN.UTF-8", Language::Chinese},
      {"", "zh_TW", "zh_CN", Language::English},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("LC_ALL=") + (c.all ? c.all : "(unset)") + " LC_MESSAGES=" +
                 (c.messages ? c.messages : "(unset)") + " LANG=" + (c.lang ? c.lang : "(unset)"));
    // Lives for one pass of the loop, so the host's values are back before the next case saves
    // them again.
    Locale locale(c.all, c.messages, c.lang);
    EXPECT_EQ(spinward::LanguageForLocale(platform::SystemLocale()), c.expected);
    // Without a new store, a choice left by an earlier test would win over the locale and hide
    // what this line is meant to show.
    FreshStore();
    EXPECT_EQ(spinward::ChosenLanguage(), c.expected) << "with nothing stored, the locale decides";
  }
}

// The browser hands over a language tag instead (navigator.language).
TEST(Language, ABrowsersLanguageTagNamesTheLanguage) {
  const std::pair<const char*, Language> cases[] = {
      {"zh-CN", Language::Chinese},      {"zh", Language::Chinese},         {"zh-Hans", Language::Chinese},
      {"zh-Hans-HK", Language::Chinese}, {"zh-SG", Language::Chinese},      {"zh-TW", Language::English},
      {"zh-Hant", Language::English},    {"zh-Hant-CN", Language::English}, {"en-US", Language::English},
      {"", Language::English},           {"ZH-cn", Language::Chinese},      {"zhx", Language::English},
  };
  // The tag is passed in directly, so neither the environment nor the store plays a part. The
  // script outranks the region: zh-Hans-HK is Chinese although zh-HK's locale form is not, and
  // zh-Hant-CN is English. The language part must match whole, so zhx does not count as zh.
  for (const auto& [tag, expected] : cases) {
    EXPECT_EQ(spinward::LanguageForLocale(tag), expected) << tag;
  }
}

TEST(Language, AStoredChoiceWinsOverTheLocale) {
  // The locale is the opposite of the stored choice in both halves of the test; if they agreed,
  // the result would not tell which one had decided.
  Locale chinese(nullptr, nullptr, "zh_CN.UTF-8");
  platform::SettingsStore& store = FreshStore();
  store.SetString(keys::kLanguage, "en");
  EXPECT_EQ(spinward::ChosenLanguage(), Language::English);
  spinward::StoreLanguage(Language::Chinese);
  // The stored form is the id that also names the table file, zh-Hans, and not the locale's
  // spelling zh_CN.
  EXPECT_EQ(store.GetString(keys::kLanguage, ""), "zh-Hans");
  // Both Locale objects are alive from here. They are destroyed in reverse order: this one puts
  // zh_CN back, then the first restores the host's values.
  Locale english(nullptr, nullptr, "en_US.UTF-8");
  EXPECT_EQ(spinward::ChosenLanguage(), Language::Chinese);
}

TEST(Language, AStoredValueThatNamesNoLanguageIsLoggedOnceAndClearedForTheLocale) {
  Locale chinese(nullptr, nullptr, "zh_CN.UTF-8");
  struct Case {
    const char* name;
    // A function pointer, because the cases store different types: text in most, an integer in
    // one.
    void (*store)(platform::SettingsStore&);
    const char* logged;  // a fragment of the one warning, or null for none
  };
  const Case cases[] = {
      {"an empty choice", [](platform::SettingsStore& s) { s.SetString(keys::kLanguage, ""); }, nullptr},
      {"a language the game lacks", [](platform::SettingsStore& s) { s.SetString(keys::kLanguage, "fr"); },
       "\"language\" held the text 'fr'"},
      {"an id in another case", [](platform::SettingsStore& s) { s.SetString(keys::kLanguage, "EN"); },
       "which names no language of the game"},
      {"a number", [](platform::SettingsStore& s) { s.SetInt(keys::kLanguage, 1); }, "\"language\" held"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Taken anew on each pass, since every call to FreshStore installs another store object.
    platform::SettingsStore& store = FreshStore();
    c.store(store);
    // Opened after the bad value is stored, so the count covers just what reading the choice logs.
    engine::LogCapture log;
    EXPECT_EQ(spinward::ChosenLanguage(), Language::Chinese) << "the locale decides";
    // The second call is what tests "once": had the first left the bad value in place, it would be
    // reported again and the count would be 2.
    EXPECT_EQ(spinward::ChosenLanguage(), Language::Chinese);
    int warnings = 0;
    for (const auto& line : log.Lines()) {
      // Errors count too, so a fault logged at a higher level would also upset the expected
      // number.
      if (line.level < engine::LogLevel::Warning) continue;
      ++warnings;
      if (c.logged) {
        EXPECT_NE(line.text.find(c.logged), std::string::npos) << line.text;
      }
    }
    EXPECT_EQ(warnings, c.logged ? 1 : 0) << "logged once, then the store holds a clean value";
    // In the number case the key began as an integer, so this also shows that the value was
    // rewritten as text.
    EXPECT_TRUE(store.HasString(keys::kLanguage));
    // The fallback "?" would come back if the key were absent, so this tells a cleared value from
    // a removed one.
    EXPECT_EQ(store.GetString(keys::kLanguage, "?"), "");
  }
}

// The lookup over a small pair of tables.
class StringsTest : public ::testing::Test {
 protected:
  // Files, root and stored language come first and the reset last, so that the next lookup starts
  // from all three. Storing "en" keeps the host's locale out of the result.
  void SetUp() override {
    dir_.Write("Text/en.json", R"({"a.plain": "PLAIN", "a.level": "LEVEL {n}", "a.two": "{a} of {b}",
                                  "a.only_english": "ENGLISH"})");
    dir_.Write("Text/zh-Hans.json",
               R"({"a.plain": "普通", "a.level": "第 {n} 关", "a.two": "{b} 中的 {a}"})");
    engine::Assets::SetRoot(dir_.Path());
    FreshStore().SetString(keys::kLanguage, "en");
    strings::Reset();
  }
  // Later tests in the same process would otherwise go on with this fixture's tables and root.
  void TearDown() override {
    strings::Reset();
    engine::Assets::SetRoot(SPINWARD_ASSETS_DIR);
  }
  TempDir dir_;
};

TEST_F(StringsTest, TextsAndPlaceholdersComeInTheLanguageInUse) {
  engine::LogCapture log;
  EXPECT_EQ(strings::Current(), Language::English);
  EXPECT_EQ(strings::Get("a.plain"), "PLAIN");
  EXPECT_EQ(strings::Format("a.level", 7), "LEVEL 7");
  // Arguments are matched by name, not by position. The same array gives "3 of 9" from "{a} of
  // {b}" and "9 中的 3" from "{b} 中的 {a}", so a translation may reorder the sentence.
  const strings::Arg args[] = {{"a", "3"}, {"b", "9"}};
  EXPECT_EQ(strings::Format("a.two", args), "3 of 9");
  int changes = 0;
  const auto id = strings::Changed().Subscribe([&] { ++changes; });
  strings::Use(Language::Chinese);
  EXPECT_EQ(changes, 1);
  strings::Use(Language::Chinese);
  EXPECT_EQ(changes, 1) << "no change, no news";
  EXPECT_EQ(strings::Get("a.plain"), "普通");
  EXPECT_EQ(strings::Format("a.level", 12), "第 12 关");
  EXPECT_EQ(strings::Format("a.two", args), "9 中的 3");
  // A key the translation lacks shows in English; a key no table has shows as itself.
  EXPECT_EQ(strings::Get("a.only_english"), "ENGLISH");
  EXPECT_EQ(strings::Get("a.nowhere"), "a.nowhere");
  EXPECT_EQ(strings::Get("a.nowhere"), "a.nowhere");
  // A placeholder nobody fills stays visible.
  EXPECT_EQ(strings::Format("a.level", std::span<const strings::Arg>()), "第 {n} 关");
  // The callback holds a reference to the local counter, so it must be gone before the test
  // returns.
  strings::Changed().Unsubscribe(id);
  std::string warnings;
  int count = 0;
  for (const auto& line : log.Lines()) {
    if (line.level < engine::LogLevel::Warning) continue;
    warnings += line.text + "\n";
    ++count;
  }
  // The three are the key the Chinese table lacks, the key no table has, and the unfilled {n}.
  // "a.nowhere" was asked for twice and still adds one.
  EXPECT_EQ(count, 3) << "each fault once:\n" << warnings;
  EXPECT_NE(warnings.find("Text/zh-Hans.json: no text for \"a.only_english\""), std::string::npos)
      << warnings;
  EXPECT_NE(warnings.find("no text for \"a.nowhere\""), std::string::npos) << warnings;
  EXPECT_NE(warnings.find("nothing fills {n}"), std::string::npos) << warnings;
}

TEST_F(StringsTest, ABrokenTableIsNamedWithItsFaultAndTheEnglishTextsShow) {
  struct Case {
    const char* contents;
    const char* expected;
  };
  const Case cases[] = {
      {"{ not json", "Text/zh-Hans.json"},
      {R"(["a list"])", "Text/zh-Hans.json"},
      {R"({"a.plain": 3})", "Text/zh-Hans.json: field 'a.plain': expected a string"},
      {R"({"A Key": "x"})", "Text/zh-Hans.json: the key \"A Key\" is not a key"},
      {R"({"a.level": "第 {n 关"})",
       "Text/zh-Hans.json: field 'a.level': has a '{' that opens no placeholder"},
      {R"({"a.level": "第 {} 关"})", "field 'a.level': has a '{' that opens no placeholder"},
      {R"({"a.level": "第 n} 关"})", "field 'a.level': has a '}' that closes no placeholder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.contents);
    dir_.Write("Text/zh-Hans.json", c.contents);
    strings::TableLoad load = strings::LoadTable(Language::Chinese);
    // One bad field rejects the whole table, even where the JSON itself parses, as with
    // {"a.plain": 3}; there is no half-loaded translation.
    EXPECT_FALSE(load.table.has_value());
    EXPECT_NE(load.error.find(c.expected), std::string::npos) << load.error;
    // Drops the language and tables left by the previous pass, so that Use makes a real switch and
    // meets the file just written.
    strings::Reset();
    // Opened after the direct LoadTable call, so the message found below must come from switching
    // or looking up.
    engine::LogCapture log;
    strings::Use(Language::Chinese);
    EXPECT_EQ(strings::Get("a.plain"), "PLAIN") << "the game plays on in English";
    EXPECT_TRUE(log.Contains("Text/zh-Hans.json")) << "and says which file is broken";
  }
}

}  // namespace

namespace {

// A translation that lacks a key, names a placeholder the English text has not (and drops its
// own), keeps a key the game has not, and holds a character no font draws (a snowman, here).
TEST(StringTables, TheCheckNamesTheFileAndTheKeyOfEachProblem) {
  engine::Assets::SetRoot(std::string(SPINWARD_TESTS_DIR) + "/game/core/fixtures/strings");
  // The callback returns the characters of a text that cannot be drawn. This one rejects the
  // snowman alone, which makes the result independent of the real fonts.
  const std::vector<std::string> problems = strings::CheckTables([](std::string_view text) {
    std::u32string missing;
    // Decoding comes first because the snowman takes three bytes in UTF-8 and no single byte would
    // match it.
    for (char32_t c : engine::text::DecodeUtf8(text)) {
      if (c == U'\u2603') missing += c;
    }
    return missing;
  });
  engine::Assets::SetRoot(SPINWARD_ASSETS_DIR);
  const std::vector<std::string> expected = {
      "Text/zh-Hans.json: key \"menu.pipes\" is missing (English: \"PIPES\")",
      "Text/zh-Hans.json: key \"menu.extra\" is not a key of the game (Text/en.json has no such text)",
      "Text/zh-Hans.json: key \"menu.level\": unknown placeholder {m} (the English text has {n})",
      "Text/zh-Hans.json: key \"menu.level\": the placeholder {n} of the English text is missing",
      "Text/zh-Hans.json: key \"menu.start\": no font has U+2603 (the text shows boxes there)",
  };
  for (const std::string& line : expected) {
    EXPECT_NE(std::find(problems.begin(), problems.end(), line), problems.end()) << line;
  }
  // The loop accepts the lines in any order but would miss extra ones; the equal count rules those
  // out. "menu.level" accounts for two of the five, one for the unknown {m} and one for the lost
  // {n}.
  EXPECT_EQ(problems.size(), expected.size()) << ::testing::PrintToString(problems);
}

// The shipped tables are whole: the same keys in every language, every placeholder kept.
TEST(StringTables, TheShippedTablesAreSound) {
  engine::Assets::SetRoot(SPINWARD_ASSETS_DIR);
  // With no callback there is nothing to ask about fonts, so this covers keys and placeholders.
  EXPECT_EQ(strings::CheckTables(nullptr), std::vector<std::string>());
}

}  // namespace
