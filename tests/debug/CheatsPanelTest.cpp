/*
 * Follows the panel's line about the last cheat from sending to its answer, and the panel's
 * presence on the debug console. The tests hold the source of each answer, so they choose when and
 * how it ends.
 */
#include "debug/CheatsPanel.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/tasks/TaskCompletionSource.h"
#include "platform/console/DebugConsole.h"

namespace torvane {
namespace {

using MetagameClient::ErrorResponsePtr;

TEST(CheatsPanel, ShowsHowTheLastCheatEnded) {
    DebugPanelOptions options;
    CheatsPanel panel(nullptr, options);
    // A null error means success, an error shows its code and message, and a cancelled task counts
    // as no answer.
    const struct {
        const char* name;
        void (*end)(TaskCompletionSource<ErrorResponsePtr>&);
        std::string shown;
    } cases[] = {
        {"Get items", [](auto& answer) { answer.TrySetResult(nullptr); }, "Get items: done"},
        {"Get currency", [](auto& answer) { answer.TrySetResult(MetagameClient::MakeError("500", "no cheats here")); },
         "Get currency: refused, 500 no cheats here"},
        {"Simulate race", [](auto& answer) { answer.TrySetCanceled(); }, "Simulate race: not answered"},
    };
    for (const auto& c : cases) {
        TaskCompletionSource<ErrorResponsePtr> answer;
        panel.Send(c.name, answer.GetTask());
        EXPECT_EQ(panel.LastCheat(), std::string(c.name) + ": sent");
        c.end(answer);
        EXPECT_EQ(panel.LastCheat(), c.shown);
    }
}

TEST(CheatsPanel, IsShownWhileItLivesAndDropsAnswersThatComeAfterIt) {
    DebugPanelOptions options;
    platform::console::DebugConsole console;
    options.AttachConsole(&console);
    TaskCompletionSource<ErrorResponsePtr> answer;
    {
        // The inner block destroys the panel while its cheat is still unanswered, so the result
        // set below arrives with no panel left to write to.
        CheatsPanel panel(nullptr, options);
        EXPECT_EQ(console.panelCount(), 1u);
        panel.Send("Get items", answer.GetTask());
    }
    EXPECT_EQ(console.panelCount(), 0u);
    EXPECT_TRUE(answer.TrySetResult(nullptr)) << "nothing of the panel is left to note it";
    // The console is declared after the options and dies first, so it is detached before its
    // pointer goes stale.
    options.AttachConsole(nullptr);
}

}  // namespace
}  // namespace torvane
