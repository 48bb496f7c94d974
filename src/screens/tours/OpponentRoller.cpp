/*
 * Runs one opponent reel. Setup hides the opponent's details and starts the roll, and Update then
 * moves both strips down, sending a strip that reaches the bottom back to the top with a new
 * random picture. FinishRoll takes the movement away from Update, shows the details at once and
 * hands the strips to a routine that brings the opponent's picture to rest. Reset stops that
 * routine and puts the strips back, so a reel used again needs it before the next Setup.
 */
#include "screens/tours/OpponentRoller.h"

#include "foundation/text/LocalizationManager.h"
#include "foundation/text/Utils.h"
#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/services/Random.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "views/ViewBinder.h"

namespace torvane::screens {

OpponentRoller& OpponentRoller::On(const platform::ui::UiInstance& instance) {
    auto* roller = instance.root()->AddComponent<OpponentRoller>();
    // _rect1 and _rect2 are bound twice on purpose: once as the transform to move, once as the
    // image on the same element.
    views::ViewBinder(instance)
        .Bind("_rect1", roller->_rect1)
        .Bind("_rect2", roller->_rect2)
        .Bind("_rect1", roller->_img1)
        .Bind("_rect2", roller->_img2)
        .Bind("_place", roller->_place)
        .Bind("_name", roller->_name)
        .Bind("_carLevel", roller->_carLevel)
        .Bind("_flag", roller->_flag)
        .Bind("_car", roller->_car)
        .Bind("_nameBg", roller->_nameBg)
        .Bind("_placeBg", roller->_placeBg)
        .Bind("_carGroup", roller->_carGroup)
        .Check();
    // Read before anything scrolls; a later reading would take a moved position as the top and
    // shift both wrapping and landing.
    roller->_resetPos = roller->_rect2->anchoredPosition();
    return *roller;
}

// Index 1 shows place 2 and index 2 shows place 3, in their own colours; other seats keep the
// colours they have.
void OpponentRoller::Setup(const std::shared_ptr<const IdTable<ProfileImageData>>& profileImages, int index) {
    _place->SetText(std::to_string(index + 1));
    if (index == 1) {
        _nameBg->SetColor(_2placeBgColor);
        _placeBg->SetColor(_2placeBgColor);
    } else if (index == 2) {
        _nameBg->SetColor(_3placeBgColor);
        _placeBg->SetColor(_3placeBgColor);
    }
    // Emptied first, so a second Setup does not add the pictures twice.
    _profileImages.clear();
    if (profileImages) {
        for (const auto& [id, image] : *profileImages) _profileImages.push_back(image);
    }
    _img1->SetSprite(RandomImage());
    _img2->SetSprite(RandomImage());
    _name->entity()->SetActive(false);
    _flag->entity()->SetActive(false);
    _carGroup->SetActive(false);
    _landed = false;
    _rolling = true;
}

// No configured picture leaves the reel blank rather than drawing from an empty list.
std::shared_ptr<const platform::ui::Sprite> OpponentRoller::RandomImage() const {
    if (_profileImages.empty()) return nullptr;
    // The index stays inside the list because Range is given the size as an exclusive upper bound.
    const auto& image =
        _profileImages[static_cast<std::size_t>(platform::engine::Random::Range(0, static_cast<int>(_profileImages.size())))];
    return image && !image->SpritePath().empty() ? platform::ui::Sprites::Find(image->SpritePath()) : nullptr;
}

void OpponentRoller::MoveStrips() {
    // Scaling by frame time keeps the speed even: 300 units per second over a 0.02 second frame
    // moves 6 units.
    const float step = _rollSpeed * platform::engine::Time::deltaTime();
    for (auto* strip : {_rect1, _rect2}) {
        auto position = strip->anchoredPosition();
        position.y -= step;
        strip->SetAnchoredPosition(position);
    }
}

// The bottom mirrors the top around zero: with a reset height of 200, a strip wraps at -200 or
// below.
bool OpponentRoller::AtBottom(const platform::ui::RectTransform& strip) const { return strip.anchoredPosition().y <= -_resetPos.y; }

void OpponentRoller::Update() {
    if (!_rolling) return;
    MoveStrips();
    if (AtBottom(*_rect1)) {
        _rect1->SetAnchoredPosition(_resetPos);
        _img1->SetSprite(RandomImage());
    }
    if (AtBottom(*_rect2)) {
        _rect2->SetAnchoredPosition(_resetPos);
        _img2->SetSprite(RandomImage());
    }
}

void OpponentRoller::FinishRoll(std::shared_ptr<const platform::ui::Sprite> opponentImg, const std::string& name,
                                std::shared_ptr<const platform::ui::Sprite> flag, std::shared_ptr<const platform::ui::Sprite> car,
                                float averageLevel) {
    // Update must stop before the routine starts, or both would move the strips in one frame and
    // double the speed.
    _rolling = false;
    _name->SetText(name);
    _flag->SetSprite(std::move(flag));
    _car->SetSprite(std::move(car));
    // A mean of 3.33 is shown as 4.3, to one decimal.
    const std::string level = Utils::FormatFixed(averageLevel + 1.0, 1);
    auto* strings = Oxbel::Modules::LocalizationManager::Instance();
    _carLevel->SetText(strings ? strings->GetLocalizedString(LevelKey, level) : level);
    _name->entity()->SetActive(true);
    _flag->entity()->SetActive(true);
    _carGroup->SetActive(true);
    // A reel that is not active skips the animation and counts as landed right away.
    if (entity()->activeInHierarchy()) {
        _finish = StartRoutine(FinishRollTask(std::move(opponentImg)));
    } else {
        _img1->SetSprite(std::move(opponentImg));
        _rect1->SetAnchoredPosition({_resetPos.x, 0.0f});
        _landed = true;
    }
}

platform::engine::Routine OpponentRoller::FinishRollTask(std::shared_ptr<const platform::ui::Sprite> opponentImg) {
    // The first strip to wrap takes the opponent's picture; the reel stops when it comes to rest.
    platform::ui::RectTransform* landing = nullptr;
    while (!landing) {
        MoveStrips();
        if (AtBottom(*_rect1)) {
            landing = _rect1;
            _img1->SetSprite(opponentImg);
        } else if (AtBottom(*_rect2)) {
            landing = _rect2;
            _img2->SetSprite(opponentImg);
        } else {
            co_await platform::engine::NextFrame();
            continue;
        }
        landing->SetAnchoredPosition(_resetPos);
    }
    // The strip without the landing picture still has to leave the view. When it reaches the
    // bottom, having covered about one reset height, the landing strip has come down from the top
    // to about zero.
    platform::ui::RectTransform* other = landing == _rect1 ? _rect2 : _rect1;
    platform::ui::Image* otherImage = landing == _rect1 ? _img2 : _img1;
    while (true) {
        MoveStrips();
        if (AtBottom(*other)) {
            other->SetAnchoredPosition(_resetPos);
            otherImage->SetSprite(opponentImg);
            // Setting zero exactly removes the overshoot of the last frame's step.
            landing->SetAnchoredPosition({_resetPos.x, 0.0f});
            break;
        }
        co_await platform::engine::NextFrame();
    }
    _landed = true;
}

// The routine is stopped first, since it would otherwise go on moving the strips just placed. The
// rolling and landed flags are left for Setup.
void OpponentRoller::Reset() {
    StopRoutine(_finish);
    _rect1->SetAnchoredPosition({_resetPos.x, 0.0f});
    _rect2->SetAnchoredPosition(_resetPos);
}

}  // namespace torvane::screens
