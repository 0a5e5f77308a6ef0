#pragma once
// The warning on a wider pipe: a striped band and a dark underside at the foot of a segment, shown
// only where the segment is wider than the one before it, that is where a cutting cutter breaks.
// A segment decides when it is made: the generator builds it before adding it to its list, so the
// list's newest entry is the segment below. The first segment of a run is marked unless it is
// small, because the cutter starts with no size at all.

#include "engine/core/Component.h"

namespace spinward {

class StepMark : public engine::Component {
  ENGINE_COMPONENT(StepMark)

 protected:
  void OnCreate() override;
};

}  // namespace spinward
