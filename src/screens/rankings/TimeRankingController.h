#pragma once

#include <memory>

#include "foundation/core/UniqueId.h"
#include "foundation/tasks/Task.h"
#include "screens/rankings/ITimeRankingController.h"
#include "screens/rankings/TimeRankingModel.h"
#include "screens/rankings/TimeRankingView.h"
#include "views/AScreenController.h"

namespace torvane {
class RankingProvider;
}

namespace torvane::screens {

// The rankings pop-up: asks the server for the best laps, then for the trophies (one after
// the other), and fills the view with both. A failed request is logged and the pop-up closes
// itself, never the one over it. An answer that comes after the pop-up closed, or after a
// resync asked anew, is dropped. Made shared: its requests hold it weakly.
class TimeRankingController final : public views::AScreenController<TimeRankingView, TimeRankingModel>,
                                    public ITimeRankingController,
                                    public std::enable_shared_from_this<TimeRankingController> {
public:
    using AScreenController::AScreenController;

    void Setup(views::IScreenContext& context) override { SetupScreen(context); }
    void Dismiss() override;

    void OnClosed();
    void OnTabSelected(UniqueId trackId);
    // Requests made so far, a resync's included.
    int Requests() const { return _request; }

protected:
    void ResgisterViewEvents() override;
    void UnresgisterViewEvents() override {}
    TimeRankingModel BuildModel() override;
    void OnModelBuilt() override { RequestRanking(); }

private:
    void RequestRanking();
    static Task<void> Run(std::weak_ptr<TimeRankingController> self, int request, std::shared_ptr<RankingProvider> provider);
    bool Current(int request) const { return !_closed && request == _request; }
    void Fail(const std::string& what);

    int _request = 0;
    bool _closed = false;
};

}  // namespace torvane::screens
