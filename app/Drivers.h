#pragma once
// The three ways to run: a desktop window, offscreen GL (no display), headless (no GL at all).

#include "app/Options.h"
#include "engine/core/Runtime.h"

namespace spinward {

// Each returns the process exit code.
int RunHeadless(engine::Runtime& runtime, const Options& options);
int RunWithGl(engine::Runtime& runtime, const Options& options);

}  // namespace spinward
