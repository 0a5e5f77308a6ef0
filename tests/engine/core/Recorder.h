#pragma once
// A component that writes every hook it receives into a shared journal ("A.Create", "B.Update"…),
// so a test can assert on the exact order of calls.

#include <string>
#include <vector>

#include "engine/core/Runtime.h"

namespace testing_support {

using Journal = std::vector<std::string>;

class Recorder : public engine::Component {
  ENGINE_COMPONENT(Recorder)
 public:
  Recorder() = default;
  Recorder(Journal& journal, std::string label) : journal(&journal), label(std::move(label)) {}

  Journal* journal = nullptr;
  std::string label;
  bool recordFrames = true;  // Fixed/Update/Late are noisy; switch off when only events matter

  void Ping() { Note("Ping"); }
  engine::Method FindMethod(std::string_view name) const override {
    return FindIn(name, {engine::Bind("Ping", &Recorder::Ping)});
  }

 protected:
  void OnCreate() override { Note("Create"); }
  void OnEnable() override { Note("Enable"); }
  void OnStart() override { Note("Start"); }
  void OnFixedUpdate() override { if (recordFrames) Note("Fixed"); }
  void OnUpdate() override { if (recordFrames) Note("Update"); }
  void OnLateUpdate() override { if (recordFrames) Note("Late"); }
  void OnDisable() override { Note("Disable"); }
  void OnDestroy() override { Note("Destroy"); }

  void Note(const char* hook) {
    if (journal) journal->push_back(label + "." + hook);
  }
};

// Everything in `journal` from `from` on, joined with spaces: compact to compare.
inline std::string Joined(const Journal& journal, std::size_t from = 0) {
  std::string out;
  for (std::size_t i = from; i < journal.size(); ++i) {
    if (!out.empty()) out += ' ';
    out += journal[i];
  }
  return out;
}

}  // namespace testing_support
