#pragma once
// PLACEHOLDER for the pipe segment: the track's own issue replaces this file. It holds only the
// shared id counter that the game manager resets when an attempt begins.

#include "engine/core/Component.h"

namespace spinward {

class Pipe : public engine::Component {
  ENGINE_COMPONENT(Pipe)

 public:
  // The last id handed out to a segment; lives for the program, reset by each new attempt.
  static inline int id = 0;
  static void ReSetId() { id = 0; }
};

}  // namespace spinward
