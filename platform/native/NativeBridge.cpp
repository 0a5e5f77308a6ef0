/*
 * Routes a class name and a method name to a handler through one two-level table that all the
 * calls below share. The table starts with the entries of DesktopPlugins; Register and Unregister
 * change it, and CallStatic looks a handler up and runs it before returning. Lookups compare
 * string_view keys directly through the transparent std::less<>, while inserted keys are owned
 * strings.
 */
#include "platform/native/NativeBridge.h"

#include <map>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "platform/native/DesktopPlugins.h"

namespace platform {
namespace {

// class name -> method name -> handler
using MethodTable = std::map<std::string, NativeBridge::StaticIntMethod, std::less<>>;
using ClassTable = std::map<std::string, MethodTable, std::less<>>;

ClassTable DesktopTable() {
  ClassTable table;
  for (const DesktopPlugin& plugin : DesktopPlugins()) {
    table[std::string(plugin.className)][std::string(plugin.methodName)] = plugin.method;
  }
  return table;
}

// Built at the first call, so a handler registered before any lookup is added to the desktop
// entries and not overwritten by them later.
ClassTable& Table() {
  static ClassTable table = DesktopTable();
  return table;
}

}  // namespace

bool NativeBridge::CallStatic(std::string_view className, std::string_view methodName, int32_t argument) {
  ClassTable& table = Table();
  auto cls = table.find(className);
  if (cls == table.end()) {
    engine::Log::Warning("native: no class \"" + std::string(className) + "\" on this platform; call of " +
                         std::string(methodName) + "(" + std::to_string(argument) + ") ignored");
    return false;
  }
  auto method = cls->second.find(methodName);
  if (method == cls->second.end()) {
    engine::Log::Warning("native: class \"" + std::string(className) + "\" has no static method \"" +
                         std::string(methodName) + "\"(int); call ignored");
    return false;
  }
  // A copy: the handler may register or unregister methods while it runs.
  StaticIntMethod handler = method->second;
  handler(argument);
  // True means a handler ran, not that it had an effect: vibrate(0) is ignored further down and
  // still gives true.
  return true;
}

void NativeBridge::Register(std::string_view className, std::string_view methodName, StaticIntMethod method) {
  Table()[std::string(className)].insert_or_assign(std::string(methodName), std::move(method));
}

bool NativeBridge::Unregister(std::string_view className, std::string_view methodName) {
  ClassTable& table = Table();
  auto cls = table.find(className);
  if (cls == table.end()) return false;
  auto method = cls->second.find(methodName);
  if (method == cls->second.end()) return false;
  cls->second.erase(method);
  // A class leaves with its last method, so a later CallStatic reports a missing class, not a
  // missing method.
  if (cls->second.empty()) table.erase(cls);
  return true;
}

bool NativeBridge::Has(std::string_view className, std::string_view methodName) {
  const ClassTable& table = Table();
  auto cls = table.find(className);
  return cls != table.end() && cls->second.contains(methodName);
}

void NativeBridge::ResetToDesktopDefaults() {
  Table() = DesktopTable();
}

}  // namespace platform
