/*
 * Settles which language a player gets. A stored id is matched against kLanguages first; only when
 * that gives no language is the system's locale name parsed. StoreLanguage writes the same table
 * ids that ChosenLanguage looks up, so the two agree as long as both go through the table.
 */
#include "game/core/Language.h"

#include <cctype>
#include <string>

#include "engine/core/Log.h"
#include "game/core/SettingsKeys.h"
#include "platform/locale/SystemLocale.h"
#include "platform/settings/SettingsStore.h"

namespace spinward {
namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  // std::tolower is undefined for a negative value other than EOF, which a plain char above 127
  // can be; hence the unsigned step.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

}  // namespace

const LanguageInfo& Info(Language language) {
  for (const LanguageInfo& info : kLanguages) {
    if (info.language == language) return info;
  }
  // A value outside the table gets the first entry, English, so the returned reference is always
  // valid.
  return kLanguages[0];
}

std::optional<Language> LanguageFromId(std::string_view id) {
  for (const LanguageInfo& info : kLanguages) {
    if (info.id == id) return info.language;
  }
  return std::nullopt;
}

Language LanguageForLocale(std::string_view locale) {
  // language[_territory][.codeset][@modifier] (POSIX), or a language tag: language[-script][-region].
  const std::string name = Lower(locale.substr(0, locale.find_first_of(".@")));
  const std::size_t end = name.find_first_of("_-");
  if (name.substr(0, end) != "zh") return Language::English;
  if (end == std::string::npos) return Language::Chinese;
  // The parts after the language: a script ("hans", "hant") says it outright; else the region
  // tells which script its people read.
  std::string rest = name.substr(end + 1);
  for (char& c : rest) c = c == '_' ? '-' : c;
  // Parts are tried left to right and the first known one decides: "zh_Hans_HK" gives "hans-hk",
  // and "hans" returns Chinese before "hk" is seen. An unknown part such as "cn" is passed over.
  // After the last part, at becomes size + 1, which ends the loop.
  for (std::size_t at = 0; at <= rest.size();) {
    const std::size_t stop = std::min(rest.find('-', at), rest.size());
    const std::string part = rest.substr(at, stop - at);
    if (part == "hans") return Language::Chinese;
    if (part == "hant" || part == "tw" || part == "hk" || part == "mo") return Language::English;
    at = stop + 1;
  }
  return Language::Chinese;
}

Language ChosenLanguage() {
  platform::SettingsStore& store = platform::SettingsStore::Instance();
  if (store.HasKey(keys::kLanguage)) {
    const std::string stored = store.HasString(keys::kLanguage) ? store.GetString(keys::kLanguage, "") : "";
    if (std::optional<Language> language = LanguageFromId(stored)) return *language;
    // A stored empty string is the cleared state and passes silently, so the warning does not come
    // back on the next call. A value that is not a string also reads as "" above, but is still
    // reported.
    if (!store.HasString(keys::kLanguage) || !stored.empty()) {
      engine::Log::Warning("settings: \"" + std::string(keys::kLanguage) + "\" held " +
                           store.Describe(keys::kLanguage) +
                           ", which names no language of the game (\"en\", \"zh-Hans\"); it is now empty: "
                           "the system's language is used");
      store.SetString(keys::kLanguage, "");
    }
  }
  return LanguageForLocale(platform::SystemLocale());
}

void StoreLanguage(Language language) {
  platform::SettingsStore::Instance().SetString(keys::kLanguage, Info(language).id);
}

}  // namespace spinward
