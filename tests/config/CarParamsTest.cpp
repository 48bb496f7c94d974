/*
 * Checks that CarParams adds and subtracts member by member, floats and integers alike.
 */
#include <gtest/gtest.h>

#include "config/CarParams.h"

namespace torvane {
namespace {

TEST(CarParams, AddsMemberWiseAndLeavesOperandsAlone) {
    CarParams heavy;
    heavy.Mass = 1000.0f;
    heavy.MaxEnergyUnits = 4;
    CarParams light;
    light.Mass = 50.0f;
    light.MaxEnergyUnits = 1;
    light.TopSpeed = 2.5f;

    const CarParams sum = heavy + light;
    EXPECT_EQ(sum.Mass, 1050.0f);
    EXPECT_EQ(sum.MaxEnergyUnits, 5);
    EXPECT_EQ(sum.TopSpeed, 2.5f);
    EXPECT_EQ(heavy.Mass, 1000.0f);
    EXPECT_EQ(light.MaxEnergyUnits, 1);
    // Subtraction must undo the sum exactly: 1050 - 50 and 2.5 - 2.5 have no rounding error.
    EXPECT_EQ(sum - light, heavy);
}

}  // namespace
}  // namespace torvane
