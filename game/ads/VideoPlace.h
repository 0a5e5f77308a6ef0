#pragma once
// Why a rewarded video was shown; the game manager grants the matching reward when it is earned.

#include <string_view>

namespace spinward {

enum class VIDEO_PLACE : int {
  DEFAULT = 0,
  REVIVE = 1,
  KEYS = 2,
  COINS = 3,
  BOX = 4,
  DOUBLE = 5,
};

// The enumeration's own name ("REVIVE"), as the advert log writes it.
constexpr std::string_view ToString(VIDEO_PLACE place) {
  switch (place) {
    case VIDEO_PLACE::DEFAULT: return "DEFAULT";
    case VIDEO_PLACE::REVIVE: return "REVIVE";
    case VIDEO_PLACE::KEYS: return "KEYS";
    case VIDEO_PLACE::COINS: return "COINS";
    case VIDEO_PLACE::BOX: return "BOX";
    case VIDEO_PLACE::DOUBLE: return "DOUBLE";
  }
  return "DEFAULT";
}

}  // namespace spinward
