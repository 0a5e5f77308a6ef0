#pragma once
// The game's object templates by name. Data files (skins, prop lists) name the templates they use;
// the scene builder registers every template it makes here before the data that names them loads,
// and the loaders turn each name into the template. An unknown name is a data error that the
// loader reports with its file and field. A template may be registered with its kind, so that a
// skin that names a cutter for its props (or a prop for its cutter) is reported too.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Scene.h"

namespace spinward {

using TemplatePtr = std::shared_ptr<const engine::Template>;

enum class PrefabKind {
  Other = 0,   // segments, obstacles, effects: named by no skin
  Prop = 1,    // what a pipe skin lines its rings with
  Cutter = 2,  // a ring skin's model
};

class PrefabLibrary {
 public:
  // Registers (or replaces) the template under `name`.
  static void Register(std::string name, TemplatePtr prefab, PrefabKind kind = PrefabKind::Other) {
    Map()[std::move(name)] = {std::move(prefab), kind};
    ++Changes();
  }
  // The template of that name, or null.
  static TemplatePtr Find(std::string_view name) {
    auto it = Map().find(name);
    return it == Map().end() ? nullptr : it->second.prefab;
  }
  // The kind it was registered with (Other for an unknown name).
  static PrefabKind KindOf(std::string_view name) {
    auto it = Map().find(name);
    return it == Map().end() ? PrefabKind::Other : it->second.kind;
  }
  static void Clear() {
    Map().clear();
    ++Changes();
  }
  // Grows at every change of the library (what resolved a name before may resolve it otherwise).
  static unsigned long long Generation() { return Changes(); }

 private:
  struct Entry {
    TemplatePtr prefab;
    PrefabKind kind = PrefabKind::Other;
  };
  static unsigned long long& Changes() {
    static unsigned long long changes = 0;
    return changes;
  }
  static std::map<std::string, Entry, std::less<>>& Map() {
    static std::map<std::string, Entry, std::less<>> map;
    return map;
  }
};

}  // namespace spinward
