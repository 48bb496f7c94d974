/*
 * Checks how the debug options hand their panels to whichever console is attached, announce
 * service changes by name, and reset input curve data they receive. Each test builds its own
 * options object and reads the outcome from outside: the console's panel count, the names a
 * subscriber collected, or the calibration value left in the shared data.
 */
#include "debug/DebugPanelOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console/DebugConsole.h"

namespace torvane {
namespace {

using platform::console::DebugConsole;
using platform::console::PanelBuilder;

TEST(DebugPanelOptions, PanelsReachTheAttachedConsoleWheneverTheyAreAdded) {
    DebugPanelOptions options;
    DebugConsole console;
    const auto early = options.AddPanel("Early", [](PanelBuilder&) {});
    EXPECT_EQ(console.panelCount(), 0u);
    options.AttachConsole(&console);
    EXPECT_EQ(console.panelCount(), 1u) << "a panel added before the console came is shown once it is attached";
    options.AddPanel("Late", [](PanelBuilder&) {});
    EXPECT_EQ(console.panelCount(), 2u);
    options.RemovePanel(early);
    EXPECT_EQ(console.panelCount(), 1u);

    // One panel, "Late", is left at this point, so moving to the second console must take the
    // first from 1 to 0 and bring the new one to 1. Attaching null then works as a plain detach.
    DebugConsole next;
    options.AttachConsole(&next);
    EXPECT_EQ(console.panelCount(), 0u) << "the console left behind keeps no panel of the options";
    EXPECT_EQ(next.panelCount(), 1u);
    options.AttachConsole(nullptr);
    EXPECT_EQ(next.panelCount(), 0u);
}

TEST(DebugPanelOptions, ReportsEachServiceHandedOverByName) {
    DebugPanelOptions options;
    std::vector<std::string> changed;
    options.PropertyChanged.Subscribe([&](DebugPanelOptions& sender, const std::string& name) {
        EXPECT_EQ(&sender, &options);
        changed.push_back(name);
    });
    options.SetMetagameClient(nullptr);
    options.SetGameContext(nullptr);
    options.SetUIContext(nullptr);
    options.SetNotifications(nullptr);
    // The comparison covers order as well as names. Null is handed over four times and still
    // announced, so subscribers can't take an event as proof that a service is present.
    EXPECT_EQ(changed, (std::vector<std::string>{"MetagameClient", "GameContext", "UIContext", "Notifications"}));
    EXPECT_EQ(&DebugPanelOptions::Current(), &DebugPanelOptions::Current());
}

TEST(DebugPanelOptions, InputCurveDataDropsChangesMadeToTheWorkingCopy) {
    InputLeftRightCalibrationData::Data authored;
    authored._singleInputMaxTime = 0.8f;
    auto data = std::make_shared<InputCalibrationData>();
    *data->LeftRightData() = InputLeftRightCalibrationData(authored, authored);
    // This edit touches the working values alone. Handing the data to the options must bring 0.8
    // back, and it must do so in the same shared object, not in a copy.
    data->LeftRightData()->SetSingleInputMaxTime(3.0f);

    DebugPanelOptions options;
    options.SetInputCurveData(data);
    EXPECT_EQ(options.inputData(), data);
    EXPECT_FLOAT_EQ(data->LeftRightData()->SingleInputMaxTime(), 0.8f);
}

}  // namespace
}  // namespace torvane
