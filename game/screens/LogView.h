#pragma once
// The on-screen log as a player sees it: the last lines of the panel switcher's log label (which
// keeps every line of the session and is not drawn itself), newest at the bottom, or a line saying
// that nothing has been logged yet. Its object is the log view that UIManager::UpdateLogVisible
// shows and hides.

#include <cstddef>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Label;
}

namespace spinward {

class LogView : public engine::Component {
  ENGINE_COMPONENT(LogView)

 public:
  static constexpr std::size_t kLines = 18;
  static constexpr std::string_view kEmpty = "log.empty";  // the text key of an empty log

  engine::Ref<engine::Label> source;  // the whole log (UIManager::logText)
  engine::Ref<engine::Label> shown;   // the lines on screen

  // The last `lines` lines of `text` (a log whose every line ends with a line feed).
  static std::string Tail(const std::string& text, std::size_t lines);

 protected:
  void OnEnable() override { Refresh(); }
  void OnUpdate() override { Refresh(); }

 private:
  void Refresh();
  std::size_t shownLength_ = static_cast<std::size_t>(-1);
};

}  // namespace spinward
