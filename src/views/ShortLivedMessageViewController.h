#pragma once

#include <functional>
#include <string>

#include "views/AViewController.h"
#include "views/ShortLivedMessageView.h"

namespace torvane::views {

class IShortLivedMessageViewController : public virtual IViewController {
public:
    virtual void Setup(std::string message, std::function<void()> callback) = 0;
};

// Shows a notice once and is then simply dropped: the view ends itself, and the callback,
// held by the view's Dismissed event, outlives the controller.
class ShortLivedMessageViewController final : public AViewController<ShortLivedMessageView, ShortLivedMessageViewModel>,
                                              public IShortLivedMessageViewController {
public:
    explicit ShortLivedMessageViewController(UIContext& uiContext) : AViewController(uiContext) {}

    void Setup(std::string message, std::function<void()> callback) override;

protected:
    void ResgisterViewEvents() override;
    void UnresgisterViewEvents() override;

private:
    std::function<void()> _callback;
    platform::engine::Event<>::Subscription _dismissed = 0;
};

}  // namespace torvane::views
