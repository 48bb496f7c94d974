/*
 * Loads one JSON asset and checks the calibration object built from it. The left/right data holds
 * an authored set, readData, and a working set, rwData; the getters answer from the working set,
 * which Setup overwrites with the authored one.
 */
#include "driving/input/InputCalibrationData.h"
#include "driving/input/InputCalibrationDataJson.h"
#include "driving/input/InputLeftRightCalibrationDataJson.h"

#include <gtest/gtest.h>

namespace torvane {
namespace {

constexpr const char* Asset = R"({
    "leftRightData": {
        "readData": {"singleInputMaxTime": 0.8, "curves": [{"keys": [{"time": -1, "value": -1}, {"time": 1, "value": 1}]}]},
        "rwData": {"noInputMaxTime": 0.3, "currentCurveIndex": 1,
                   "curves": [{"keys": [{"time": 0, "value": 0}]}, {"keys": [{"time": 0, "value": 0.5}]}, {"keys": []}]}},
    "swipeDeltaData": {"inchesRadius": 0.25}})";

TEST(InputCalibrationData, ControlsReadTheStoredWorkingSet) {
    const auto data = ReadJsonText<InputCalibrationData>(Asset);
    const auto& leftRight = *data.LeftRightData();
    // The stored rwData has no singleInputMaxTime, so the default 1 shows, not the 0.8 that
    // readData holds.
    EXPECT_EQ(leftRight.SingleInputMaxTime(), 1.0f);
    EXPECT_EQ(leftRight.BothInputMaxTime(), 2.0f);
    EXPECT_EQ(leftRight.NoInputMaxTime(), 0.3f);
    EXPECT_EQ(leftRight.CurvesNumber(), 3);
    EXPECT_EQ(leftRight.Curve().Evaluate(0.0f), 0.5f);
    EXPECT_EQ(data.SwipeDeltaData()->NoInputDegSpeed(), 40.0f);
    EXPECT_EQ(data.SwipeDeltaData()->InchesToDeg(), 4.0f);
}

TEST(InputCalibrationData, CurveIndexStaysWithinTheCurveList) {
    auto data = ReadJsonText<InputCalibrationData>(Asset);
    auto& leftRight = *data.LeftRightData();
    // Three curves make 2 the last index: 7 and 3 come back as 2, and -4 as 0.
    const std::pair<int, int> cases[] = {{7, 2}, {-4, 0}, {1, 1}, {3, 2}};
    for (const auto& [set, selected] : cases) {
        leftRight.SetCurrentCurveIndex(set);
        EXPECT_EQ(leftRight.CurrentCurveIndex(), selected) << set;
    }
}

TEST(InputCalibrationData, SetupCopiesTheAuthoredSet) {
    auto data = ReadJsonText<InputCalibrationData>(Asset);
    auto& leftRight = *data.LeftRightData();
    leftRight.Setup();
    EXPECT_EQ(leftRight.SingleInputMaxTime(), 0.8f);
    // readData leaves out noInputMaxTime, so Setup replaces the stored 0.3 with the default 0.5.
    EXPECT_EQ(leftRight.NoInputMaxTime(), 0.5f);
    EXPECT_EQ(leftRight.CurvesNumber(), 1);
    // The asset selected curve 1, but one curve remains after the copy, so the selection has to
    // end at 0 or Curve() would throw.
    EXPECT_EQ(leftRight.Curve().Evaluate(1.0f), 1.0f);
}

TEST(InputCalibrationData, CurveOutsideTheListFails) {
    InputLeftRightCalibrationData empty;
    EXPECT_EQ(empty.CurvesNumber(), 0);
    EXPECT_THROW(empty.Curve(), std::out_of_range);
}

}  // namespace
}  // namespace torvane
