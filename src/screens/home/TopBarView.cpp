/*
 * Draws the bar's name, image and three counters, and runs its timed work from Update: the
 * slide-in, the counting, the queued gains and the tour unlocks. A negative timer or slide value
 * means idle, and zero starts it. Handlers of the events raised here may dismiss the bar, which
 * empties both queues, so entries are copied and erased before their event is raised.
 */
#include "screens/home/TopBarView.h"

#include <algorithm>

#include "foundation/text/Utils.h"
#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "views/ViewBinder.h"

namespace torvane::screens {

using platform::ui::RectTransform;

// Keeps the number and its text in step, since Start takes the shown number as its starting point.
void TopBarView::Counter::Show(std::int32_t value) {
    shown = value;
    text->SetText(spaced ? Utils::FormatNumberSpace(value) : std::to_string(value));
}

// Starts from the number on display, not from the old target: a count from 100 to 200 that is told
// 300 while showing 150 goes on from 150 to 300. The text first changes at the next Step.
void TopBarView::Counter::Start(std::int32_t value) {
    start = shown;
    target = value;
    timer = 0.0f;
}

void TopBarView::Counter::Step(float deltaTime) {
    if (timer < 0.0f) return;
    timer += deltaTime;
    // The last step shows the target itself, so rounding in the interpolation cannot leave the
    // counter off by one.
    if (timer > CountSeconds) {
        timer = -1.0f;
        Show(target);
        return;
    }
    const float fraction = std::min(timer / CountSeconds, 1.0f);
    // From 100 to 200, 0.25 seconds in, this shows 125. Fractions are cut off toward zero.
    Show(static_cast<std::int32_t>(static_cast<float>(start) + static_cast<float>(target - start) * fraction));
}

void TopBarView::OnAttached() {
    views::ViewBinder(instance())
        .Bind("_title", _title)
        .Bind("_profileImage", _profileImage)
        .Bind("_trophies", _trophies.text)
        .Bind("_softCurrency", _soft.text)
        .Bind("_hardCurrency", _hard.text)
        .Check();
    _trophySprite = platform::ui::Sprites::Find(TrophySpriteName);
    _softSprite = platform::ui::Sprites::Find(SoftSpriteName);
    _hardSprite = platform::ui::Sprites::Find(HardSpriteName);
    _soft.spaced = true;
    _hard.spaced = true;
    OnClick("_profileButton", [this] { Raise(OnOpenProfile); });
    OnClick("_softButton", [this] { Raise(OnOpenCoinsStore); });
    OnClick("_hardButton", [this] { Raise(OnOpenGemsStore); });
}

void TopBarView::Setup(const TopBarModel& model) {
    // Stops counts still running; otherwise the next Update would overwrite the values set below.
    for (auto* counter : {&_trophies, &_soft, &_hard}) counter->timer = -1.0f;
    _trophies.Show(model.Trophies);
    _soft.Show(model.SoftCurrency);
    _hard.Show(model.HardCurrency);
    _title->SetText(model.Name);
    ProfileImageChanged(model.ProfileSprite);
}

void TopBarView::ProfileImageChanged(std::shared_ptr<const platform::ui::Sprite> sprite) { _profileImage->SetSprite(std::move(sprite)); }

void TopBarView::Present(bool wasOnScreen) {
    _lastWasOnScreen = wasOnScreen;
    Show();
    _slide = wasOnScreen ? -1.0f : 0.0f;
    // A slide cut short may have left the bar partly raised, and with the slide idle Update would
    // not move it back.
    if (wasOnScreen) RectTransform::Of(*entity()).SetAnchoredPosition({0.0f, 0.0f});
}

void TopBarView::Update() {
    const float step = platform::engine::Time::deltaTime();
    if (_slide >= 0.0f) {
        _slide = std::min(_slide + step, SlideSeconds);
        auto& rect = RectTransform::Of(*entity());
        // Starts one bar height up and ends at 0; after 0.15 of the 0.3 seconds the bar is half
        // its height above its place.
        rect.SetAnchoredPosition({0.0f, rect.size().y * (1.0f - _slide / SlideSeconds)});
        if (_slide >= SlideSeconds) _slide = -1.0f;
    }
    for (auto* counter : {&_trophies, &_soft, &_hard}) counter->Step(step);
    ReleaseGains();
    for (auto unlock = _tourUnlocks.begin(); unlock != _tourUnlocks.end();) {
        unlock->secondsLeft -= step;
        if (unlock->secondsLeft > 0.0f) {
            ++unlock;
            continue;
        }
        // One a frame: its handler may take the bar off the screen.
        const std::int32_t tour = unlock->tour;
        // The tour number was copied first because erasing invalidates the iterator. Entries after
        // this one do not count down in this frame.
        _tourUnlocks.erase(unlock);
        if (!OnTourUnlockDue.empty()) OnTourUnlockDue.Invoke(tour);
        return;
    }
}

// In the order told; one that waits holds back those after it.
void TopBarView::ReleaseGains() {
    while (!_gains.empty()) {
        auto& next = _gains.front();
        if (!next.framePassed) {
            // Marks all gains queued so far, so they share one frame's wait. One added behind an
            // already marked gain waits a further frame once it reaches the front.
            for (auto& gain : _gains) gain.framePassed = true;
            return;
        }
        // Without a gate, gains are released freely.
        if (_gainGate && !_gainGate()) return;
        const Gain due = next;
        // Erased before the event is raised, so a handler that clears the queue or adds to it does
        // not disturb this entry.
        _gains.erase(_gains.begin());
        if (!OnGainDue.empty()) OnGainDue.Invoke(due.counter, due.change);
        // Its handler may have taken the bar off the screen.
        if (!entity()->activeInHierarchy()) return;
    }
}

RectTransform* TopBarView::TrophiesRect() const { return &RectTransform::Of(*_trophies.text->entity()); }
RectTransform* TopBarView::SoftRect() const { return &RectTransform::Of(*_soft.text->entity()); }
RectTransform* TopBarView::HardRect() const { return &RectTransform::Of(*_hard.text->entity()); }

}  // namespace torvane::screens
