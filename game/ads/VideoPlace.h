#pragma once
// Why a rewarded video was shown; the game manager grants the matching reward when it is earned.

namespace spinward {

enum class VIDEO_PLACE : int {
  DEFAULT = 0,
  REVIVE = 1,
  KEYS = 2,
  COINS = 3,
  BOX = 4,
  DOUBLE = 5,
};

}  // namespace spinward
