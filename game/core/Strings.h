#pragma once
// Every text the player reads, from the string tables of the data files: one file per language
// under "Text" (assets/Text/en.json, assets/Text/zh-Hans.json), a flat object of keys named by
// meaning and their texts:
//
//   { "menu.tap_to_start": "TAP TO START", "result.level": "LEVEL {n}", ... }
//
// A text with a number names it by a placeholder in braces ("{n}"), filled by Format. The English
// table is the reference: it holds every key the game asks for, and the placeholders each key may
// use; another language's table that lacks a key shows the English text (and --check-data names
// the key). A key no table has shows as the key itself, logged once.
//
// The language in use is chosen once, at the first text asked for (Language.h: the stored choice,
// else the system's locale), and changed by Use, which tells everyone who listens to Changed();
// labels with a TextKey (game/screens/TextKey.h) read their text again then. A lookup is a search
// of a map already loaded: nothing is read or built per frame.
//
// The game's log lines are not player-facing and are not in these tables.

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/assets/AssetReader.h"
#include "engine/core/Event.h"
#include "game/core/Language.h"

namespace spinward::strings {

inline constexpr std::string_view kTextFolder = "Text";

// One language's table, key to text.
struct TextTable {
  std::map<std::string, std::string, std::less<>> texts;
};
void Decode(const engine::AssetReader& reader, TextTable& out);

// The names of the placeholders in `text`, in order of appearance (a name once); a brace that
// opens no well-formed placeholder ("{", "{}", "{N-1}") is returned in `faults`.
std::vector<std::string> Placeholders(std::string_view text, std::vector<std::string>* faults = nullptr);

// Reads the table of a language; a missing or broken file gives nothing and the message (naming
// the file and the fault).
struct TableLoad {
  std::optional<TextTable> table;
  std::string error;
};
TableLoad LoadTable(Language language);

// The language of the texts now; chooses it at the first call.
Language Current();
// Switches to `language` (loading its table once), and tells the listeners when it changed.
void Use(Language language);
// Raised after the language changed.
engine::Event& Changed();

// The text of `key` in the current language (the English one where that table lacks it).
const std::string& Get(std::string_view key);

struct Arg {
  std::string_view name;
  std::string_view value;
};
// The text of `key` with each "{name}" replaced by its value. A placeholder not given stays as it
// is (and is logged once).
std::string Format(std::string_view key, std::span<const Arg> args);
// The common case: a text with one number, "{n}".
std::string Format(std::string_view key, long long n);

// Every problem of the shipped string tables, each naming the file and the key: a key of the
// English table that another language lacks, a key no English text has, a placeholder the English
// text of the key does not have (or one it has that the translation drops), a malformed brace, a
// character the fonts cannot draw (when `drawable` is given: it returns the characters of a text
// that no font has).
using MissingGlyphs = std::u32string (*)(std::string_view text);
std::vector<std::string> CheckTables(MissingGlyphs drawable);

// Forgets the chosen language and the loaded tables (tests, and a change of the assets root).
void Reset();

}  // namespace spinward::strings
