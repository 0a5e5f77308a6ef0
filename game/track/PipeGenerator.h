#pragma once
// PLACEHOLDER for the pipe generator: the track's own issue replaces this file. It holds only the
// call the game manager makes, as a virtual no-op that tests override to observe it, and the
// one-instance slot through which the game manager reaches it.

#include "game/core/Singleton.h"

namespace spinward {

class PipeGenerator : public Singleton<PipeGenerator> {
  ENGINE_COMPONENT(PipeGenerator)

 public:
  virtual void SpawnFinish() {}
};

}  // namespace spinward
