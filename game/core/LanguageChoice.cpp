/*
 * Moves the game on to the next language in the table, storing the choice before the strings
 * switch to it.
 */
#include "game/core/LanguageChoice.h"

#include "game/core/Language.h"
#include "game/core/Strings.h"

namespace spinward {

void LanguageChoice::Next() {
  const auto next = static_cast<std::size_t>(strings::Current()) + 1;
  // Enum values double as table indices; from Chinese, (1 + 1) % 2 wraps to English at 0.
  const Language language = kLanguages[next % kLanguages.size()].language;
  StoreLanguage(language);
  strings::Use(language);
}

engine::Method LanguageChoice::FindMethod(std::string_view name) const {
  return FindIn(name, {engine::Bind("Next", &LanguageChoice::Next)}, Component::FindMethod(name));
}

}  // namespace spinward
