#pragma once
// The game's object templates by name. Data files (skins, prop lists) name the templates they use;
// the scene builder registers every template it makes here before the data that names them loads,
// and the loaders turn each name into the template. An unknown name is a data error that the
// loader reports with its file and field.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Scene.h"

namespace spinward {

using TemplatePtr = std::shared_ptr<const engine::Template>;

class PrefabLibrary {
 public:
  // Registers (or replaces) the template under `name`.
  static void Register(std::string name, TemplatePtr prefab) { Map()[std::move(name)] = std::move(prefab); }
  // The template of that name, or null.
  static TemplatePtr Find(std::string_view name) {
    auto it = Map().find(name);
    return it == Map().end() ? nullptr : it->second;
  }
  static void Clear() { Map().clear(); }

 private:
  static std::map<std::string, TemplatePtr, std::less<>>& Map() {
    static std::map<std::string, TemplatePtr, std::less<>> map;
    return map;
  }
};

}  // namespace spinward
