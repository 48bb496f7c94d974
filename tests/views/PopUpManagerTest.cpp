/*
 * Checks the pop-up stack with pop-ups that log being presented and dismissed. Back closes the top
 * one, Close takes out a given one even from under another, and the empty event fires when a
 * closing removes the last. Each test creates its log before the manager, so it outlives the
 * manager.
 */
#include "views/PopUpManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace torvane::views {
namespace {

class LoggedPopUp final : public IViewController {
public:
    LoggedPopUp(std::string name, std::vector<std::string>& log) : _name(std::move(name)), _log(log) {}
    // The suffix would reveal a pop-up presented a second time; the first test expects none, so
    // uncovering a pop-up does not present it anew.
    void Present(bool wasOnScreen) override { _log.push_back("present " + _name + (wasOnScreen ? " again" : "")); }
    void Dismiss() override { _log.push_back("dismiss " + _name); }

private:
    std::string _name;
    std::vector<std::string>& _log;
};

TEST(PopUpStack, ClosesLastInFirstOutAndTellsWhenEmpty) {
    std::vector<std::string> log;
    PopUpManager popUps;
    int added = 0;
    int emptied = 0;
    popUps.EventPopUpAdded.Subscribe([&] { ++added; });
    popUps.EventStackEmpty.Subscribe([&] { ++emptied; });

    popUps.Back();
    EXPECT_EQ(emptied, 0) << "Back on an empty stack is ignored";
    popUps.ShowPopUp(std::make_shared<LoggedPopUp>("first", log));
    popUps.ShowPopUp(std::make_shared<LoggedPopUp>("second", log));
    EXPECT_EQ(added, 2);
    EXPECT_TRUE(popUps.IsShowing());
    popUps.Back();
    EXPECT_EQ(emptied, 0);
    popUps.Back();
    EXPECT_EQ(emptied, 1);
    EXPECT_FALSE(popUps.IsShowing());
    EXPECT_EQ(log, (std::vector<std::string>{"present first", "present second", "dismiss second", "dismiss first"}));
}

TEST(PopUpStack, ClosingOnePopUpLeavesTheOnesOpenedOverIt) {
    std::vector<std::string> log;
    PopUpManager popUps;
    auto under = std::make_shared<LoggedPopUp>("under", log);
    auto over = std::make_shared<LoggedPopUp>("over", log);
    popUps.ShowPopUp(under);
    popUps.ShowPopUp(over);
    EXPECT_TRUE(popUps.Close(*under));
    // The local pointer keeps the pop-up alive after its removal, so this call gets a valid object
    // that is just no longer on the stack.
    EXPECT_FALSE(popUps.Close(*under)) << "only once";
    EXPECT_EQ(popUps.Top(), over.get());
    EXPECT_EQ(log.back(), "dismiss under");
}

}  // namespace
}  // namespace torvane::views
