#pragma once
// The languages the game speaks and which one a player gets: the choice stored under "language"
// (the settings screen's LANGUAGE control writes it) wins; with none stored, the system's locale
// decides (platform/locale: LC_ALL, then LC_MESSAGES, then LANG on the desktop; the browser's
// language on the web). Chinese in its simplified script ("zh", "zh_CN", "zh_SG", "zh-Hans…")
// gets Chinese; every other locale, Traditional Chinese ("zh_TW", "zh_HK", "zh_MO", "zh-Hant…")
// included, gets English, which the player can still switch from.

#include <array>
#include <optional>
#include <string_view>

namespace spinward {

enum class Language { English = 0, Chinese = 1 };

struct LanguageInfo {
  Language language;
  std::string_view id;    // as stored under "language", and the table's file name
  std::string_view file;  // the string table's asset path
};

inline constexpr std::array<LanguageInfo, 2> kLanguages = {{
    {Language::English, "en", "Text/en"},
    {Language::Chinese, "zh-Hans", "Text/zh-Hans"},
}};

const LanguageInfo& Info(Language language);
std::optional<Language> LanguageFromId(std::string_view id);

// The language a locale name asks for ("zh_CN.UTF-8", "zh-Hans-SG", "en_GB", "C", "").
Language LanguageForLocale(std::string_view locale);

// The player's language: the stored choice, else the system locale's. A stored value that names
// no language is logged once, with what it held, and cleared (the locale decides again).
Language ChosenLanguage();
// Stores the player's choice.
void StoreLanguage(Language language);

}  // namespace spinward
