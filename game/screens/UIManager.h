#pragma once
// PLACEHOLDER for the panel switcher: its own issue replaces this file. It holds only the calls the
// game manager makes, as virtual no-ops that tests override to observe them, and the one-instance
// slot through which the game manager reaches it.

#include <string_view>

#include "game/core/Singleton.h"

namespace spinward {

class UIManager : public Singleton<UIManager> {
  ENGINE_COMPONENT(UIManager)

 public:
  virtual void SetPanels() {}
  // Appends a line to the on-screen log.
  virtual void Log(std::string_view /*message*/) {}
  virtual void PlayCoinEffect() {}
  virtual void OpenBox() {}
};

}  // namespace spinward
