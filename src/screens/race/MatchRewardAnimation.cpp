/*
 * Flies a burst of reward tokens to a counter and tells the caller when the last one has landed.
 * The view's Setup plans a show time and a launch time for each token, and Update plays that plan
 * against one clock until every token has arrived, then raises OnFinished. The controller listens
 * to that event, dismisses the view and runs the caller's callback. Between Present and that
 * moment a static list holds the controller, so the caller need not keep it. Setup has to come
 * before Present, which decides from the stored model whether there is anything to fly.
 */
#include "screens/race/MatchRewardAnimation.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/services/Random.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "views/ViewBinder.h"

namespace torvane::screens {

namespace {

constexpr int kTokens = 10;
// UI units of the scatter, each way.
constexpr float kScatter = 40.0f;
// A token within this distance of the counter has arrived.
constexpr float kArrival = 0.3f;

// Smoothstep: slow at both ends and fastest in the middle. A quarter of the time covers 0.0625 *
// 2.5 = 0.156 of the way, half the time covers exactly half.
float EaseInOut(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

}  // namespace

void MatchRewardAnimationView::OnAttached() {
    views::ViewBinder binder(instance());
    _rewardTokens.assign(kTokens, nullptr);
    // The names run from _rewardTokens0 to _rewardTokens9, so the layout needs an element for each
    // of the kTokens.
    for (int i = 0; i < kTokens; ++i) binder.Bind("_rewardTokens" + std::to_string(i), _rewardTokens[static_cast<std::size_t>(i)]);
    binder.Check();
}

void MatchRewardAnimationView::Setup(const MatchRewardAnimationModel& model) {
    _flights.clear();
    _clock = 0.0f;
    _finished = false;
    for (auto* token : _rewardTokens) token->entity()->SetActive(false);
    // With no flights planned, Update returns early and OnFinished is not raised from here; the
    // controller's Present ends that case itself.
    if (!model.Target) return;
    _destination = model.Target->transform()->position();
    // The amount only sets how many tokens fly, up to the ten bound ones: 4 flies four, 250 flies
    // ten, and a negative amount flies none.
    const int count = std::clamp(model.Amount, 0, static_cast<int>(_rewardTokens.size()));
    float at = 0.0f;
    for (int i = 0; i < count; ++i) {
        Flight flight;
        flight.token = _rewardTokens[static_cast<std::size_t>(i)];
        flight.token->SetSprite(model.Sprite);
        auto& rect = platform::ui::RectTransform::Of(*flight.token->entity());
        const float x = platform::engine::Random::Range(-kScatter, kScatter);
        const float y = platform::engine::Random::Range(-kScatter, kScatter);
        rect.SetAnchoredPosition({rect.anchoredPosition().x + x, rect.anchoredPosition().y + y});
        flight.showAt = at;
        at += platform::engine::Random::Range(0.01f, 0.02f);
        _flights.push_back(flight);
    }
    // `at` carries on from the show times, so no token launches before all of them are due to be
    // shown. With ten tokens the first launch falls 0.1 to 0.2 s after the start.
    for (auto& flight : _flights) {
        flight.launchAt = at;
        at += platform::engine::Random::Range(0.01f, 0.05f);
    }
}

void MatchRewardAnimationView::Update() {
    if (_finished || _flights.empty()) return;
    const float step = platform::engine::Time::deltaTime();
    _clock += step;
    for (auto& flight : _flights) {
        auto* object = flight.token->entity();
        if (!flight.shown && _clock >= flight.showAt) {
            flight.shown = true;
            object->SetActive(true);
        }
        // The start is read at launch, in world space like _destination, so the flight begins
        // wherever the scattered token then stands. A long frame can show and launch a token in
        // one pass.
        if (!flight.flying && !flight.arrived && _clock >= flight.launchAt) {
            flight.flying = true;
            flight.start = object->transform()->position();
        }
        if (!flight.flying) continue;
        flight.timer += step;
        // The lower bound keeps an _animTime of zero from dividing by zero; the flight is then
        // over almost at once.
        const float f = EaseInOut(flight.timer / std::max(_animTime, 0.001f));
        const auto position = platform::engine::Vector3::Lerp(flight.start, _destination, f);
        object->transform()->SetPosition(position);
        const float distance = platform::engine::Vector3::Distance(position, _destination);
        // A token is a quarter larger while 2.3 or more away and shrinks to its normal size by
        // 1.3: at a distance of 1.8 the scale is 1.125.
        const float scale = 1.0f + 0.25f * std::clamp(distance - 1.3f, 0.0f, 1.0f);
        object->transform()->SetLocalScale({scale, scale, scale});
        if (distance <= kArrival) {
            flight.flying = false;
            flight.arrived = true;
            object->SetActive(false);
        }
    }
    if (std::all_of(_flights.begin(), _flights.end(), [](const Flight& flight) { return flight.arrived; })) {
        // Set before the event is raised, so a later Update returns at the top and the event is
        // not raised twice for one Setup.
        _finished = true;
        OnFinished.Invoke();
    }
}

int MatchRewardAnimationView::TokensInFlight() const {
    return static_cast<int>(std::count_if(_flights.begin(), _flights.end(), [](const Flight& flight) { return flight.flying; }));
}

namespace {

// Animations in flight are held here, not by themselves: a self-reference is a cycle the
// process ends with. One whose view went with a reset world stays held, as destroying it would
// reach into that view.
std::vector<std::shared_ptr<MatchRewardAnimationViewController>>& Flying() {
    // Allocated once and not deleted, so no destructor runs over the held controllers when the
    // process exits.
    static auto* flying = new std::vector<std::shared_ptr<MatchRewardAnimationViewController>>();
    return *flying;
}

}  // namespace

void MatchRewardAnimationViewController::Setup(views::IScreenContext& context, platform::ui::RectTransform* target, int amount,
                                               std::shared_ptr<const platform::ui::Sprite> sprite, std::function<void()> onFinished) {
    // BuildModel hands out _built, so it is filled before SetupScreen.
    _built = {target, amount, std::move(sprite)};
    SetupScreen(context);
    _onFinished = std::move(onFinished);
}

void MatchRewardAnimationViewController::Present(bool wasOnScreen) {
    AScreenController::Present(wasOnScreen);
    if (_built.Amount <= 0 || !_built.Target) {
        // Nothing would fly and the view would stay silent, so the end is called directly and the
        // controller never enters the list.
        OnFinshed();
        return;
    }
    // shared_from_this needs a controller that is already owned by a shared_ptr; one on the stack
    // would throw here.
    Flying().push_back(shared_from_this());
}

void MatchRewardAnimationViewController::ResgisterViewEvents() {
    if (auto* shown = view()) Listen(shown->OnFinished, [this] { OnFinshed(); });
}

// The view goes back to the loader: an animation that has ended keeps nothing.
void MatchRewardAnimationViewController::OnFinshed() {
    // The list may hold the last reference to this controller. Moving it into a local declared
    // first keeps `this` alive until the method returns.
    std::shared_ptr<MatchRewardAnimationViewController> keep;
    auto& flying = Flying();
    const auto found = std::find_if(flying.begin(), flying.end(), [this](const auto& held) { return held.get() == this; });
    if (found != flying.end()) {
        keep = std::move(*found);
        flying.erase(found);
    }
    // Taken out of the member first, so a second call finds no callback to run, and the callback
    // runs only after the view is dismissed.
    auto onFinished = std::move(_onFinished);
    Dismiss();
    if (onFinished) onFinished();
}

}  // namespace torvane::screens
