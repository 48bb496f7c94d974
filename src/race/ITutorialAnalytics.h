#pragma once

namespace torvane {

// The analytics events the tutorial race controller sends.
class ITutorialAnalytics {
public:
    virtual ~ITutorialAnalytics() = default;

    // The first match starts for a player who never played it through.
    virtual void TutorialStart() = 0;
    // A counted wall hit of the first match, with the curve tips shown so far.
    virtual void TutorialCrashed(int curveCount) = 0;
};

}  // namespace torvane
