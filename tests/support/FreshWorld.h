#pragma once

#include <gtest/gtest.h>

#include "platform/engine/core/World.h"

namespace torvane::testing {

// A test that starts and ends with a fresh engine world, so that objects, scenes, routines
// and clocks never leak from one test into the next.
class FreshWorld : public ::testing::Test {
protected:
    void SetUp() override { platform::engine::World::Reset(); }
    void TearDown() override { platform::engine::World::Reset(); }
};

}  // namespace torvane::testing
