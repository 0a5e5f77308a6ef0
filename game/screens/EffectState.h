#pragma once
// The phases of the coin burst.

namespace spinward {

enum class EffectState : int {
  Hide = 0,     // the effect's object is inactive
  Explode = 1,  // the coins fly outwards
  Idle = 2,     // the coins hang still
  Move = 3,     // the coins home in on the coin counter
};

}  // namespace spinward
