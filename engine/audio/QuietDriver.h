#pragma once
// Keeps the sound driver's own messages off standard error when the device opens: the game says
// in one line itself what went wrong. One file per target (desktop/: ALSA's handler; web/: the
// browser's audio prints nothing of its own).

namespace engine {

void QuietDriverMessages();

}  // namespace engine
