/*
 * Runs a bare runtime, with no scene started, for three frames and checks that the frame count
 * reads 3.
 */
#include <gtest/gtest.h>
#include "engine/core/Runtime.h"
TEST(Smoke, Runs) { engine::Runtime rt; rt.Run(3); EXPECT_EQ(engine::Time::FrameCount(), 3); }
