#pragma once
// The three ways to run: a desktop window, offscreen GL (no display), headless (no GL at all).

#include "app/Options.h"
#include "app/RunSession.h"
#include "engine/core/Runtime.h"

namespace spinward {

// Each returns the process exit code. The session is begun once the engine's systems exist and
// finished after the last frame, while the scene still stands.
int RunHeadless(engine::Runtime& runtime, const Options& options, RunSession& session);
int RunWithGl(engine::Runtime& runtime, const Options& options, RunSession& session);

}  // namespace spinward
