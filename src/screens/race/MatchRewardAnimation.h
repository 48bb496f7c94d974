#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/engine/core/Event.h"
#include "platform/engine/math/Vector3.h"
#include "platform/ui/Sprite.h"
#include "views/AScreenController.h"
#include "views/AView.h"

namespace torvane::platform::ui {
class Image;
class RectTransform;
}  // namespace torvane::platform::ui

namespace torvane::screens {

struct MatchRewardAnimationModel {
    // The counter the tokens fly to; null flies them nowhere and ends at once.
    platform::ui::RectTransform* Target = nullptr;
    int Amount = 0;
    std::shared_ptr<const platform::ui::Sprite> Sprite;
};

// A burst of reward tokens: they pop up one after the other, scatter a little, and fly one
// after the other to the counter; OnFinished is raised once when the last one has arrived.
class MatchRewardAnimationView final : public views::AView<MatchRewardAnimationModel> {
public:
    static constexpr std::string_view kClassName = "MatchRewardAnimationView";
    // Seconds a flight takes.
    float _animTime = 1.0f;

    void Setup(const MatchRewardAnimationModel& model) override;
    void Present(bool) override { Show(); }
    void Dismiss() override { Hide(); }

    int TokensInFlight() const;
    int TokensUsed() const { return static_cast<int>(_flights.size()); }

    platform::engine::Event<> OnFinished;

protected:
    void OnAttached() override;
    void Update() override;

private:
    struct Flight {
        platform::ui::Image* token = nullptr;
        float showAt = 0.0f;
        float launchAt = 0.0f;
        float timer = 0.0f;
        platform::engine::Vector3 start;
        bool shown = false;
        bool flying = false;
        bool arrived = false;
    };

    std::vector<platform::ui::Image*> _rewardTokens;
    std::vector<Flight> _flights;
    platform::engine::Vector3 _destination;
    float _clock = 0.0f;
    bool _finished = false;
};

class IMatchRewardAnimationViewController : public virtual views::IViewController {
public:
    virtual void Setup(views::IScreenContext& context, platform::ui::RectTransform* target, int amount,
                       std::shared_ptr<const platform::ui::Sprite> sprite, std::function<void()> onFinished) = 0;
};

// Presented by its caller outside the navigator and the pop-ups. It is kept alive while its
// tokens fly and, once they have arrived, releases its view and calls back. A gain of 0 or less
// flies nothing and calls back at once.
class MatchRewardAnimationViewController final : public views::AScreenController<MatchRewardAnimationView, MatchRewardAnimationModel>,
                                                 public IMatchRewardAnimationViewController,
                                                 public std::enable_shared_from_this<MatchRewardAnimationViewController> {
public:
    using AScreenController::AScreenController;

    void Setup(views::IScreenContext& context, platform::ui::RectTransform* target, int amount,
               std::shared_ptr<const platform::ui::Sprite> sprite, std::function<void()> onFinished) override;
    void Present(bool wasOnScreen) override;
    void OnFinshed();

protected:
    void ResgisterViewEvents() override;
    void UnresgisterViewEvents() override {}
    MatchRewardAnimationModel BuildModel() override { return _built; }

private:
    MatchRewardAnimationModel _built;
    std::function<void()> _onFinished;
};

}  // namespace torvane::screens
