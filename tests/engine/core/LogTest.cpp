// The log's subscribers: a line reaches them without copying them, and a subscriber may subscribe
// or unsubscribe others, or itself, while a line is being written.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace {

using engine::Log;
using engine::LogLevel;

// Counts the copies made of it (the log's walk must make none).
struct CopyCounted {
  int* copies;
  CopyCounted(int* counter) : copies(counter) {}
  CopyCounted(const CopyCounted& other) : copies(other.copies) { ++*copies; }
  CopyCounted& operator=(const CopyCounted&) = default;
  void operator()(LogLevel, std::string_view) const {}
};

TEST(LogSubscribers, ALineCopiesNoSubscriber) {
  engine::LogCapture quiet;
  int copies = 0;
  const int id = Log::Subscribe(CopyCounted(&copies));
  const int afterSubscribing = copies;
  for (int i = 0; i < 3; ++i) Log::Info("a line");
  EXPECT_EQ(copies, afterSubscribing);
  Log::Unsubscribe(id);
}

// Subscribers "a", "b" and "c" in that order; one of them, on the first line it sees, does
// `change` to the others (by name). Two lines are written; each subscriber lists what it saw.
struct ChangeCase {
  const char* name;
  const char* changer;
  std::function<void(std::map<std::string, int>& ids, std::function<int(std::string)> subscribe)> change;
  std::map<std::string, std::vector<std::string>> seen;
};

TEST(LogSubscribers, ChangesMadeWhileALineIsWrittenTakeEffectSafely) {
  const std::vector<ChangeCase> cases = {
      {"unsubscribes itself",
       "b",
       [](auto& ids, auto) { Log::Unsubscribe(ids["b"]); },
       {{"a", {"one", "two"}}, {"b", {"one"}}, {"c", {"one", "two"}}}},
      {"unsubscribes one not yet called: it is not called again",
       "a",
       [](auto& ids, auto) { Log::Unsubscribe(ids["c"]); },
       {{"a", {"one", "two"}}, {"b", {"one", "two"}}, {"c", {}}}},
      {"unsubscribes one already called",
       "c",
       [](auto& ids, auto) { Log::Unsubscribe(ids["a"]); },
       {{"a", {"one"}}, {"b", {"one", "two"}}, {"c", {"one", "two"}}}},
      {"subscribes a new one: it sees the next line",
       "a",
       [](auto&, auto subscribe) { subscribe("d"); },
       {{"a", {"one", "two"}}, {"b", {"one", "two"}}, {"c", {"one", "two"}}, {"d", {"two"}}}},
      {"unsubscribes every one and subscribes a new one",
       "b",
       [](auto& ids, auto subscribe) {
         for (const char* name : {"a", "b", "c"}) Log::Unsubscribe(ids[name]);
         subscribe("d");
       },
       {{"a", {"one"}}, {"b", {"one"}}, {"c", {}}, {"d", {"two"}}}},
      {"writes a line of its own: everyone sees it, in order",
       "a",
       [](auto&, auto) { Log::Info("inner"); },
       {{"a", {"one", "inner", "two"}}, {"b", {"inner", "one", "two"}}, {"c", {"inner", "one", "two"}}}},
  };
  for (const ChangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    engine::LogCapture quiet;
    std::map<std::string, std::vector<std::string>> seen;
    std::map<std::string, int> ids;
    bool changed = false;
    std::function<int(std::string)> subscribe = [&](std::string name) {
      seen[name];
      ids[name] = Log::Subscribe([&, name](LogLevel, std::string_view line) {
        seen[name].emplace_back(line);
        if (name == c.changer && !changed) {
          changed = true;
          c.change(ids, subscribe);
        }
      });
      return ids[name];
    };
    for (const char* name : {"a", "b", "c"}) subscribe(name);
    Log::Info("one");
    Log::Info("two");
    EXPECT_EQ(seen, c.seen);
    for (const auto& [name, id] : ids) Log::Unsubscribe(id);
  }
}

}  // namespace
