/*
 * Stores a toggle's flag, syncing its graphic.
 */
#include "engine/ui/Toggle.h"

namespace engine {

void Toggle::Set(bool on, bool notify) {
  // Precedes the equality check, so setting an unchanged value still syncs the mark.
  if (Graphic* mark = graphic.Get()) mark->SetEnabled(on);
  if (on == isOn_) return;
  isOn_ = on;
  if (notify) onValueChanged.Invoke(on);
}

}  // namespace engine
