/*
 * Answers a text key with the words to show: Get and Format ask Current for the language, Find
 * searches its table, and Table reads that table through LoadTable and Decode the first time it is
 * wanted. A key absent there falls back to the English table, then to itself. The choice, the
 * tables and the record of what was logged sit in one State, which no lock guards, so calls must
 * not overlap between threads. CheckTables stays apart from that State and loads its own copies.
 */
#include "game/core/Strings.h"

#include <array>
#include <filesystem>
#include <set>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"

namespace spinward::strings {
namespace {

// More than the game will ever say; a file with more is no string table of ours.
constexpr std::size_t kMaxKeys = 1000;
// Counted in bytes of UTF-8, not characters: a Chinese text at three bytes a character reaches it
// after about 666. Exactly 2000 still passes.
constexpr std::size_t kMaxTextBytes = 2000;

// Plain range tests instead of the C library's, so the locale has no say and the bytes of a
// non-ASCII character fail.
bool IsKeyCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
}

// As for keys, but without the '.': "{n}" and "{max_1}" name placeholders, "{N-1}" and "{a.b}" do
// not.
bool IsPlaceholderCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// `tables` and `tried` are indexed by the numeric value of Language, so its values must stay below
// the size of kLanguages. `missing` has to be a container whose elements stay put when others are
// added, since Get hands out references to them.
struct State {
  bool chosen = false;
  Language current = Language::English;
  std::filesystem::path root;  // the assets root the tables were read from
  std::array<std::optional<TextTable>, kLanguages.size()> tables;
  // Set for a failed load too, which tells "not read yet" from "read, and nothing came of it".
  std::array<bool, kLanguages.size()> tried{};
  std::set<std::string, std::less<>> missing;  // keys no table has: shown as themselves
  std::set<std::string, std::less<>> warned;   // what was logged already
  engine::Event changed;
};

State& TheState() {
  static State state;
  return state;
}

// The key decides what counts as the same warning, not the message. Get builds it as language, ':'
// and text key, Format as the placeholder in braces and then the text key, so one text can be
// reported for both reasons.
void WarnOnce(std::string key, const std::string& message) {
  if (TheState().warned.insert(std::move(key)).second) engine::Log::Warning(message);
}

// The loaded table of `language`, or null when its file gave none. The pointer holds until the
// assets root changes or Reset runs.
const TextTable* Table(Language language) {
  State& state = TheState();
  // Tables of another root are dropped before the lookup, failed attempts included, so each
  // language is tried again under the new root. References that Get returned from the old tables
  // end here.
  if (state.root != engine::Assets::Root()) {
    state.root = engine::Assets::Root();
    state.tables = {};
    state.tried = {};
  }
  const auto index = static_cast<std::size_t>(language);
  if (!state.tried[index]) {
    // Marked whether or not the load succeeds: a broken file is read and logged once, not at each
    // lookup.
    state.tried[index] = true;
    TableLoad load = LoadTable(language);
    if (!load.error.empty()) {
      engine::Log::Error(load.error + (language == Language::English
                                           ? "; the texts show as their keys"
                                           : "; its texts show in English instead"));
    }
    state.tables[index] = std::move(load.table);
  }
  return state.tables[index] ? &*state.tables[index] : nullptr;
}

// Null means either no table or no such key; Get calls Table again where the difference matters.
// The map compares with std::less<>, so searching by string_view builds no string.
const std::string* Find(Language language, std::string_view key) {
  const TextTable* table = Table(language);
  if (!table) return nullptr;
  auto found = table->texts.find(key);
  return found == table->texts.end() ? nullptr : &found->second;
}

std::string FileOf(Language language) {
  return std::string(Info(language).file) + ".json";
}

}  // namespace

// Checks a table entry by entry and goes on after a bad one, so that one load can report several
// faults. Only a wrong root type or too many entries stop it at once.
void Decode(const engine::AssetReader& reader, TextTable& out) {
  if (!reader.Json().is_object()) {
    reader.Fail("expected an object of keys and texts");
    return;
  }
  if (reader.Json().size() > kMaxKeys) {
    reader.Fail("holds " + std::to_string(reader.Json().size()) + " texts, more than the " +
                std::to_string(kMaxKeys) + " a string table may have");
    return;
  }
  for (const auto& [key, value] : reader.Json().items()) {
    // The empty test must come first, as front() and back() of an empty string are undefined.
    // "menu.start" passes; ".menu", "menu." and "Menu" do not.
    const bool wellFormed = !key.empty() && key.front() != '.' && key.back() != '.' &&
                            std::all_of(key.begin(), key.end(), IsKeyCharacter);
    if (!wellFormed) {
      // Quoted as JSON, so that a control character in a key cannot reach a terminal raw.
      reader.Fail("the key " +
                  nlohmann::json(key).dump(-1, ' ', true, nlohmann::json::error_handler_t::replace) +
                  " is not a key (lower-case letters, digits, '_' and '.', as \"menu.tap_to_start\")");
      reader.Child(key);  // reported once: not again as an unknown field
      continue;
    }
    std::string text;
    if (!reader.Field(key, text)) continue;
    if (text.size() > kMaxTextBytes) {
      reader.FailField(key, "is " + std::to_string(text.size()) + " bytes long, more than " +
                                std::to_string(kMaxTextBytes));
      continue;
    }
    // Each malformed brace is reported as a fault of its own. The names that Placeholders returns
    // are of no use here.
    std::vector<std::string> faults;
    Placeholders(text, &faults);
    for (const std::string& fault : faults) reader.FailField(key, fault);
    out.texts.emplace(key, std::move(text));
  }
}

// One pass from left to right, shared by Decode (for the faults) and CheckTables (for the names).
// "{n} of {max}, {n}" gives n and max. With `faults` null, malformed braces are passed over
// silently.
std::vector<std::string> Placeholders(std::string_view text, std::vector<std::string>* faults) {
  std::vector<std::string> names;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '}') {
      if (faults) faults->push_back("has a '}' that closes no placeholder");
      continue;
    }
    if (text[at] != '{') continue;
    const std::size_t close = text.find('}', at + 1);
    // For "{n}" at 0, `close` is 2 and the name is 2 - 0 - 1 = 1 character long. Without a closing
    // brace the name stays empty, as the subtraction would make no sense.
    const std::string_view name =
        close == std::string_view::npos ? std::string_view() : text.substr(at + 1, close - at - 1);
    if (close == std::string_view::npos || name.empty() ||
        !std::all_of(name.begin(), name.end(), IsPlaceholderCharacter)) {
      if (faults)
        faults->push_back(
            "has a '{' that opens no placeholder (a name of a-z, 0-9 and '_' in braces, as {n})");
      // With no '}' left, a later '{' could not be closed either, so one fault stands for the rest
      // of the text.
      if (close == std::string_view::npos) break;
      // Skips the whole faulty group, so its '}' is not reported a second time: "{N-1}" is one
      // fault.
      at = close;
      continue;
    }
    if (std::find(names.begin(), names.end(), name) == names.end()) names.emplace_back(name);
    at = close;
  }
  return names;
}

// Neither caches nor logs: Table keeps the result and logs the error, CheckTables collects it.
TableLoad LoadTable(Language language) {
  engine::AssetResult<TextTable> loaded = engine::Assets::Load<TextTable>(Info(language).file);
  if (!loaded) return {std::nullopt, loaded.Error()};
  return {std::move(*loaded), {}};
}

Language Current() {
  State& state = TheState();
  // `current` starts as English, so only `chosen` tells a real choice of English from none made
  // yet.
  if (!state.chosen) {
    state.chosen = true;
    state.current = ChosenLanguage();
  }
  return state.current;
}

void Use(Language language) {
  State& state = TheState();
  // Current() runs first so that the initial choice is already made. Otherwise the first text
  // asked for later would make it and overwrite `language`.
  const bool changed = Current() != language;
  state.current = language;
  // Loaded, and made current, before the listeners are told: the texts they read in answer are
  // already the new ones.
  Table(language);
  if (changed) state.changed.Invoke();
}

engine::Event& Changed() {
  return TheState().changed;
}

// The reference points into a loaded table or into `missing`, so it must not be kept across Reset
// or a change of the assets root. An empty text in a table counts as found and does not fall back.
const std::string& Get(std::string_view key) {
  const Language language = Current();
  if (const std::string* text = Find(language, key)) return *text;
  if (language != Language::English) {
    if (const std::string* text = Find(Language::English, key)) {
      if (Table(language)) {  // a table that did not load has said so once already
        WarnOnce(std::string(Info(language).id) + ":" + std::string(key),
                 FileOf(language) + ": no text for \"" + std::string(key) + "\"; the English one shows");
      }
      return *text;
    }
  }
  // The key itself needs a home that outlives the call, since `key` is only a view. Being in the
  // set also keeps it from being logged again.
  State& state = TheState();
  auto found = state.missing.find(key);
  if (found == state.missing.end()) {
    // A table that did not load has said so once already.
    if (Table(Language::English)) {
      engine::Log::Warning(FileOf(Language::English) + ": no text for \"" + std::string(key) +
                           "\"; the key shows instead");
    }
    found = state.missing.emplace(key).first;
  }
  return *found;
}

// Copies the pattern character by character and puts values in as it goes: "LEVEL {n}" with n as
// "4" gives "LEVEL 4". Inserted values are not scanned again, so braces within a value show as
// they are.
std::string Format(std::string_view key, std::span<const Arg> args) {
  const std::string& pattern = Get(key);
  std::string out;  // short texts ("LEVEL 4") stay within the string's own buffer
  for (std::size_t at = 0; at < pattern.size(); ++at) {
    const std::size_t close = pattern[at] == '{' ? pattern.find('}', at + 1) : std::string::npos;
    if (close == std::string::npos) {
      out += pattern[at];
      continue;
    }
    const std::string_view name = std::string_view(pattern).substr(at + 1, close - at - 1);
    auto given = std::find_if(args.begin(), args.end(), [&](const Arg& arg) { return arg.name == name; });
    if (given == args.end()) {
      WarnOnce("{" + std::string(name) + "}" + std::string(key),
               "text \"" + std::string(key) + "\": nothing fills {" + std::string(name) + "}");
      // Only the '{' is copied; the following rounds copy the name and the '}', which leaves the
      // placeholder whole in the result.
      out += pattern[at];
      continue;
    }
    out += given->value;
    at = close;
  }
  return out;
}

std::string Format(std::string_view key, long long n) {
  // Arg holds views, so the digits need a named string that lives until the other Format has
  // returned.
  const std::string number = std::to_string(n);
  const Arg args[] = {{"n", number}};
  return Format(key, args);
}

// Loads every table first, because the comparisons need the English one wherever it stands in
// kLanguages. Without it they are skipped, while the check of the characters still runs. An empty
// result means no problem was found.
std::vector<std::string> CheckTables(MissingGlyphs drawable) {
  std::vector<std::string> problems;
  std::array<std::optional<TextTable>, kLanguages.size()> tables;
  for (const LanguageInfo& info : kLanguages) {
    TableLoad load = LoadTable(info.language);
    if (!load.error.empty()) problems.push_back(load.error);
    tables[static_cast<std::size_t>(info.language)] = std::move(load.table);
  }
  const std::optional<TextTable>& reference = tables[static_cast<std::size_t>(Language::English)];
  for (const LanguageInfo& info : kLanguages) {
    const std::optional<TextTable>& table = tables[static_cast<std::size_t>(info.language)];
    if (!table) continue;
    const std::string file = FileOf(info.language);
    if (reference && info.language != Language::English) {
      for (const auto& [key, english] : reference->texts) {
        if (!table->texts.contains(key))
          problems.push_back(file + ": key \"" + key + "\" is missing (English: \"" + english + "\")");
      }
    }
    for (const auto& [key, text] : table->texts) {
      if (reference && info.language != Language::English) {
        auto english = reference->texts.find(key);
        if (english == reference->texts.end()) {
          problems.push_back(file + ": key \"" + key + "\" is not a key of the game (" +
                             FileOf(Language::English) + " has no such text)");
        } else {
          // Compared as sets of names, in both directions: a translation may reorder or repeat
          // placeholders, but neither add nor drop one.
          const std::vector<std::string> wanted = Placeholders(english->second);
          const std::vector<std::string> used = Placeholders(text);
          for (const std::string& name : used) {
            if (std::find(wanted.begin(), wanted.end(), name) == wanted.end())
              problems.push_back(file + ": key \"" + key + "\": unknown placeholder {" + name +
                                 "} (the English text has " +
                                 (wanted.empty() ? std::string("none") : "{" + wanted.front() + "}") + ")");
          }
          for (const std::string& name : wanted) {
            if (std::find(used.begin(), used.end(), name) == used.end())
              problems.push_back(file + ": key \"" + key + "\": the placeholder {" + name +
                                 "} of the English text is missing");
          }
        }
      }
      if (drawable) {
        const std::u32string missing = drawable(text);
        if (!missing.empty()) {
          std::string codes;
          // Room enough: " U+" and at most eight hex digits with the terminator make 12.
          char buffer[16];
          for (char32_t c : missing) {
            std::snprintf(buffer, sizeof buffer, " U+%04X", static_cast<unsigned>(c));
            codes += buffer;
          }
          problems.push_back(file + ": key \"" + key + "\": no font has" + codes +
                             " (the text shows boxes there)");
        }
      }
    }
  }
  return problems;
}

// The listeners of `changed` stay registered and are not told. The next text asked for chooses the
// language again and reads its table anew.
void Reset() {
  State& state = TheState();
  state.chosen = false;
  state.current = Language::English;
  state.root.clear();
  state.tables = {};
  state.tried = {};
  state.missing.clear();
  state.warned.clear();
}

}  // namespace spinward::strings
