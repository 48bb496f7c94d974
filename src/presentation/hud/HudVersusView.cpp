/*
 * Draws the race state that is pushed into it and raises events for presses. OnAttached wires the
 * layout once, Setup clears the racers for a race, and from then on tags are kept by racer id but
 * list rows by place. Emoji and ability icons are stored per racer with a timer and reach the
 * screen when UpdateTagPos or UpdatePosList next reads them. The row filter works from the place
 * SetPositionText stored last, so that call belongs before UpdatePosList. The finish countdown is
 * a small state object that Tick steps until it has faded out.
 */
#include "presentation/hud/HudVersusView.h"

#include <cmath>
#include <cstdlib>

#include "config/driving/AbilityData.h"
#include "driving/abilities/PlayerAbilities.h"
#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "presentation/hud/HudSprites.h"
#include "presentation/hud/HudText.h"
#include "presentation/hud/NitroBar.h"
#include "presentation/hud/NitroButton.h"
#include "presentation/hud/NitroFloatingTextElement.h"
#include "presentation/hud/NitroFloatingTextPool.h"
#include "presentation/hud/PositionTag.h"
#include "presentation/hud/RawImageTileOffsetAnimation.h"

namespace torvane {

using platform::engine::Entity;
using platform::engine::Time;
using platform::ui::Image;
using platform::ui::RectTransform;
using platform::ui::Text;

namespace {

// The layout has to supply these as _row0 to _row7 and _ability0 to _ability2; OnAttached looks
// them up without asking whether they exist.
constexpr int kPositionRows = 8;
constexpr int kAbilityButtons = 3;

// Gives null for a path that is not there, so a caller that dereferences the result needs that
// child in the layout.
Entity* ChildObject(Entity& root, std::string_view path) {
    auto* found = root.transform()->Find(path);
    return found ? found->entity() : nullptr;
}

template <class T>
T* Child(Entity& root, std::string_view path) {
    Entity* object = ChildObject(root, path);
    return object ? object->GetComponent<T>() : nullptr;
}

// Leaves an object alone when it is already in the wanted state, so frequent callers such as
// UpdatePosList cause no repeated activation. The test uses the object's own flag, not that of its
// parents.
void SetActive(Entity* object, bool active) {
    if (object != nullptr && object->activeSelf() != active) object->SetActive(active);
}

}  // namespace

void HudVersusView::OnAttached() {
    const auto& ui = instance();
    _emojisPanel = &ui.Object("_emojisPanel");
    _chatButton = &ui.Object("_chatButton");
    _position = &ui.Get<Text>("_position");
    _firstPlayerFinished = &ui.Get<Text>("_firstPlayerFinished");
    _raceEndsIn = &ui.Get<Text>("_raceEndsIn");

    for (int i = 0; i < kPositionRows; ++i) {
        Entity& row = ui.Object("_row" + std::to_string(i));
        auto* tag = row.AddComponent<PositionTag>();
        PositionTag::Parts parts;
        parts.bgImage = row.GetComponent<Image>();
        parts.bgImagePos = Child<Image>(row, "PosBox");
        parts.badge.position = Child<Text>(row, "PosBox/Pos");
        parts.badge.name = Child<Text>(row, "Name");
        parts.badge.flag = Child<Image>(row, "Flag");
        parts.bgTakeFlag = Child<Image>(row, "TakeFlag");
        parts.badge.emojiGroup = ChildObject(row, "EmojiGroup");
        parts.badge.emoji = Child<Image>(row, "EmojiGroup/Emoji");
        parts.badge.abilityGroup = ChildObject(row, "AbilityGroup");
        parts.badge.ability = Child<Image>(row, "AbilityGroup/Ability");
        // The chequered strip is optional; a row without it gets no animation part either.
        if (parts.bgTakeFlag != nullptr) {
            parts.bgTakeFlag->SetSprite(HudSprites::Chequer());
            parts.takeFlagAnimation = parts.bgTakeFlag->entity()->AddComponent<RawImageTileOffsetAnimation>();
        }
        tag->Bind(parts);
        _posTags.push_back(tag);
    }

    Entity& bar = ui.Object("_energyBar");
    _energyBar = bar.AddComponent<NitroBar>();
    NitroBar::Parts barParts;
    barParts.holder = &RectTransform::Of(bar);
    barParts.nitroBar = Child<Image>(bar, "Fill");
    barParts.filledBar = Child<Image>(bar, "Units");
    // Dividers and its Divider child are dereferenced at once, so they must exist, as must Element
    // below; the other children may come back null.
    barParts.dividerParent = &RectTransform::Of(*ChildObject(bar, "Dividers"));
    barParts.divider = &RectTransform::Of(*ChildObject(bar, "Dividers/Divider"));
    barParts.slotsText = Child<Text>(bar, "Slots");
    barParts.chargingEffect = ChildObject(bar, "Charging");
    barParts.reducingEffect = ChildObject(bar, "Reducing");
    barParts.glow = ChildObject(bar, "Glow");
    Entity& texts = ui.Object("_floatingTexts");
    auto* pool = texts.AddComponent<NitroFloatingTextPool>();
    Entity* element = ChildObject(texts, "Element");
    auto* elementComponent = element->AddComponent<NitroFloatingTextElement>();
    // Wired from the inside out: the element has its children before the pool gets it, and the
    // pool is bound before the bar does.
    elementComponent->BindChildren();
    pool->Bind(elementComponent, 6.0f);
    barParts.floatingTexts = pool;
    _energyBar->Bind(barParts);

    for (int i = 0; i < kAbilityButtons; ++i) {
        Entity& object = ui.Object("_ability" + std::to_string(i));
        auto* button = object.AddComponent<NitroButton>();
        NitroButton::Parts parts;
        parts.button = object.GetComponent<platform::ui::Button>();
        parts.visual = ChildObject(object, "Visual");
        if (auto* thumb = Child<Image>(object, "Visual/Thumb")) parts.abilityThumb.push_back(thumb);
        parts.visualActivating = ChildObject(object, "Activating");
        parts.activatingImage = Child<Image>(object, "Activating/Icon");
        parts.cooldownVisual = ChildObject(object, "Cooldown");
        parts.cooldownTimer = Child<Text>(object, "Cooldown/Seconds");
        parts.disableVisual = ChildObject(object, "Disabled");
        if (auto* radial = Child<Image>(object, "Radial")) parts.energyRadial.push_back(radial);
        parts.abilityCost = Child<Text>(object, "Cost/Value");
        parts.highlight = Child<Image>(object, "Highlight");
        button->Bind(std::move(parts));
        _abilityButons.push_back(button);
        // Kept at the same index as its button; 0 means not subscribed yet.
        _abilitySubscriptions.push_back(0);
    }

    for (int i = 0; i < HudSprites::kEmojiCount; ++i) {
        const std::string reference = "_emoji" + std::to_string(i);
        // A missing button is skipped without shifting the others, because i is at once the
        // button's number, its picture and the id that is sent.
        if (!ui.Has(reference)) continue;
        if (auto* icon = Child<Image>(ui.Object(reference), "Icon")) icon->SetSprite(HudSprites::Emoji(i));
        OnClick(reference, [this, i] { SendEmoji(i); });
    }
    OnClick("_chatButton", [this] { ShowEmojisClicked(); });
}

void HudVersusView::Setup(const HudVersusModel& model) {
    SetActive(_chatButton, model.Online);
    _racerTags.clear();
    _emojiReceived.clear();
    _abilityUsed.clear();
    _cameraController = model.CameraController;
    // Has to follow the clearing of the tags, since the label counts them: place 1 gives "1/0"
    // until racers join.
    SetPositionText(model.Position);
    for (auto* row : _posTags) {
        row->Clear();
        SetActive(row->entity(), false);
    }
    for (auto* button : _abilityButons) SetActive(button->entity(), false);
    SetActive(_emojisPanel, false);
    SetActive(_firstPlayerFinished->entity(), false);
    SetActive(_raceEndsIn->entity(), false);
}

void HudVersusView::Present(bool) { Show(); }
void HudVersusView::Dismiss() { Hide(); }

// A countdown dropped here does not resume on Show. The icon timers are kept and go on from where
// they stood, as Tick does not run them while the view is inactive.
void HudVersusView::Hide() {
    _raceEndsInRoutines.clear();
    AViewBase::Hide();
}

// The total is the number of tags at this moment, so with five tags place 2 reads "2/5". A racer
// joining or leaving changes it only at the next call.
void HudVersusView::SetPositionText(int pos) {
    _localPlayerPos = pos;
    _position->SetText(std::to_string(pos) + "/" + std::to_string(_racerTags.size()));
}

void HudVersusView::PlayerJoined(std::int16_t id, std::string_view name, int pos, ARaceTag::SpriteRef flag,
                                 platform::engine::Transform* carTransform, bool localPlayer, ICamera* camera,
                                 GameplayCameraType cameraType) {
    // A second join for the same id is ignored, so the first tag stays and no extra one is made.
    if (_racerTags.contains(id) || !_tagFactory) return;
    ARaceTag* tag = _tagFactory();
    if (tag == nullptr) return;
    tag->Setup(carTransform, name, pos, !localPlayer, std::move(flag), camera, _canvas, cameraType);
    _racerTags[id] = tag;
}

void HudVersusView::PlayerLeft(std::int16_t id) {
    const auto found = _racerTags.find(id);
    if (found == _racerTags.end()) return;
    platform::engine::Object::Destroy(found->second->entity());
    _racerTags.erase(found);
    // Rows belong to places, not racers, and the places behind the leaver shift. All rows are
    // emptied, and UpdatePosList fills and shows them again.
    for (auto* row : _posTags) {
        row->Clear();
        SetActive(row->entity(), false);
    }
}

// Null once the timer has run out, even though the entry stays in the map; callers pass that null
// on to take the icon away.
ARaceTag::SpriteRef HudVersusView::EmojiIcon(std::int16_t id) const {
    const auto found = _emojiReceived.find(id);
    if (found == _emojiReceived.end() || !(found->second.timer > 0.0f)) return nullptr;
    return HudSprites::Emoji(found->second.emojiId);
}

ARaceTag::SpriteRef HudVersusView::AbilityIcon(std::int16_t id) const {
    const auto found = _abilityUsed.find(id);
    if (found == _abilityUsed.end() || !(found->second.timer > 0.0f)) return nullptr;
    return HudSprites::Find(found->second.activatingIcon);
}

void HudVersusView::UpdateTagPos(std::int16_t id, int pos, float distanceThroughTrackCenter) {
    const auto found = _racerTags.find(id);
    if (found == _racerTags.end()) return;
    found->second->UpdateInfo(pos, EmojiIcon(id), AbilityIcon(id), distanceThroughTrackCenter);
}

// Decides which rows stay once the list is filtered. The local player's row passes first, so the
// cases below only deal with the others.
bool HudVersusView::RowShown(int pos, bool localPlayer) const {
    if (localPlayer || !_filterPosList) return true;
    const int local = _localPlayerPos;
    const int count = static_cast<int>(_racerTags.size());
    // Leading: the top three places.
    if (local == 1) return pos <= 3;
    // Last: the bottom three, so in sixth of six the places 4, 5 and 6 pass. With a single racer
    // the case above has already answered.
    if (local == count) return local - pos < 3;
    // In between: the direct neighbours, so in third the list shows 2, 3 and 4.
    return std::abs(local - pos) == 1;
}

void HudVersusView::UpdatePosList(std::int16_t id, int pos, ARaceTag::SpriteRef flag, std::string_view playerName, bool localPlayer) {
    PositionTag* row = positionRow(pos);
    // The race only ranks cars from 1; a place beyond the rows has none to show.
    if (row == nullptr) return;
    row->UpdateInfo(pos, playerName, !localPlayer, EmojiIcon(id), AbilityIcon(id));
    row->SetFlag(std::move(flag));
    // Visibility is worked out again on each update, so a row can drop out when the local player's
    // place changes.
    SetActive(row->entity(), RowShown(pos, localPlayer));
}

void HudVersusView::UpdateTakeFlag(int pos, bool enable) {
    if (PositionTag* row = positionRow(pos)) row->TakeFlag(enable);
}

void HudVersusView::StopAllTakeFlag() {
    for (auto* row : _posTags) row->StopTakeFlagAnimation();
}

// A new emoji replaces the sender's earlier one and restarts the three seconds.
void HudVersusView::ShowEmoji(std::int16_t senderClientId, int emojiId) { _emojiReceived[senderClientId] = {emojiId, kIconSeconds}; }

void HudVersusView::ShowAbility(std::int16_t senderClientId, const AbilityData& abilityData) {
    // Stores the icon's name rather than a pointer to the ability data, so the entry does not
    // depend on how long that data lives.
    _abilityUsed[senderClientId] = {abilityData.ActivatingIcon(), kIconSeconds};
}

void HudVersusView::SetupAbilities(PlayerAbilities* playerAbilities) {
    _energyBar->Setup(playerAbilities);
    _activeAbilitiesCount = 0;
    if (playerAbilities == nullptr) {
        // Old click subscriptions may remain on the buttons, but with the active count at 0
        // AbilityPressed drops their presses.
        for (auto* button : _abilityButons) button->Setup(0, nullptr, false);
        return;
    }
    // Slots beyond the three buttons get none: five slots still give a count of 3.
    _activeAbilitiesCount = std::min(playerAbilities->SlotCount(), static_cast<int>(_abilityButons.size()));
    for (int i = 0; i < _activeAbilitiesCount; ++i) {
        NitroButton* button = _abilityButons[static_cast<std::size_t>(i)];
        button->Setup(i, playerAbilities, true);
        // Removes the handler of an earlier setup; otherwise one click would raise
        // OnAbilityClicked twice.
        button->OnClick.Unsubscribe(_abilitySubscriptions[static_cast<std::size_t>(i)]);
        _abilitySubscriptions[static_cast<std::size_t>(i)] = button->OnClick.Subscribe([this](int slot) { AbilityPressed(slot); });
    }
}

// The bar hears of the press before the event goes out, and so before any listener decides whether
// the ability can be used.
void HudVersusView::AbilityPressed(int index) {
    if (index < 0 || index >= _activeAbilitiesCount) return;
    _energyBar->AbilityTriggered(index);
    OnAbilityClicked.Invoke(index);
}

// Touches only the buttons that SetupAbilities counted as active, so it has to run after it to
// have any buttons to show.
void HudVersusView::SetAbilitiesState(bool state) {
    SetActive(_energyBar->entity(), state);
    for (int i = 0; i < _activeAbilitiesCount; ++i) SetActive(_abilityButons[static_cast<std::size_t>(i)]->entity(), state);
}

void HudVersusView::SetDisableAbilities(bool disable) {
    for (auto* button : _abilityButons) button->SetDisable(disable);
    _energyBar->SetDisable(disable);
}

void HudVersusView::ShowFirstPlayerFinished() {
    SetActive(_firstPlayerFinished->entity(), true);
    RaceEndsIn countdown;
    // Marks the frame of the first step, which is taken right here, so that a Tick later in the
    // same frame does not count its time twice.
    countdown.startedFrame = Time::frameCount();
    SetActive(_raceEndsIn->entity(), false);
    if (StepRaceEndsIn(countdown, Time::deltaTime())) _raceEndsInRoutines.push_back(countdown);
}

// Returns false when the countdown is finished. It counts from 10 to 0 and then fades the closing
// text for one more second, about 11 seconds in all.
bool HudVersusView::StepRaceEndsIn(RaceEndsIn& countdown, float deltaTime) {
    if (countdown.remaining >= 0.0f) {
        countdown.remaining -= deltaTime;
        // Full down to 9 seconds left, half at 8.5 and gone at 8, so this label has faded before
        // the number appears below 7.
        _firstPlayerFinished->SetAlpha(std::clamp(countdown.remaining - 8.0f, 0.0f, 1.0f));
        if (countdown.remaining < kRaceEndsInDisplaySeconds) {
            if (!countdown.labelShown) {
                countdown.labelShown = true;
                SetActive(_raceEndsIn->entity(), true);
                // The fade of an earlier countdown leaves the alpha at about 0, so it is raised
                // again.
                _raceEndsIn->SetAlpha(1.0f);
            }
            // Rounding up keeps a number until its second is over: 6.98 shows 7 and 0.02 still
            // shows 1.
            _raceEndsIn->SetText(std::to_string(static_cast<int>(std::ceil(countdown.remaining))));
            if (countdown.remaining <= 0.0f) {
                // A negative value ends the counting part, so the next step goes on to the fade
                // below.
                countdown.remaining = -1.0f;
                _raceEndsIn->SetText(HudText::Localise(_localizationKeys.TimeIsUp));
            }
        }
        return true;
    }
    countdown.fadeTime += deltaTime;
    _raceEndsIn->SetAlpha(1.0f - countdown.fadeTime);
    if (countdown.fadeTime >= 1.0f) {
        // The last step can take the alpha slightly below 0, but the label is switched off in that
        // same step.
        SetActive(_raceEndsIn->entity(), false);
        return false;
    }
    return true;
}

void HudVersusView::CameraChanged(ICamera* camera, GameplayCameraType type) {
    for (auto& [id, tag] : _racerTags) tag->CameraChanged(camera, type);
}

void HudVersusView::ToggleEmojiPanel() { SetActive(_emojisPanel, !_emojisPanel->activeSelf()); }

bool HudVersusView::EmojiPanelOpen() const { return _emojisPanel->activeSelf(); }

void HudVersusView::Tick(float deltaTime) {
    if (!entity()->activeInHierarchy()) return;
    for (auto& [id, entry] : _emojiReceived) {
        if (entry.timer > 0.0f) entry.timer -= deltaTime;
    }
    for (auto& [id, entry] : _abilityUsed) {
        if (entry.timer > 0.0f) entry.timer -= deltaTime;
    }
    const int frame = Time::frameCount();
    // A countdown started in this frame is kept without a step; the others advance and are removed
    // when their step returns false.
    std::erase_if(_raceEndsInRoutines, [&](RaceEndsIn& c) { return c.startedFrame != frame && !StepRaceEndsIn(c, deltaTime); });
}

// Bounded by the buttons that exist, not by the active count, so an unused button can be returned
// too.
NitroButton* HudVersusView::abilityButton(int slot) const {
    return slot >= 0 && slot < static_cast<int>(_abilityButons.size()) ? _abilityButons[static_cast<std::size_t>(slot)] : nullptr;
}

// Places start at 1 and the rows at index 0, so place 1 gives _posTags[0]; place 0 or 9 gives null
// with eight rows.
PositionTag* HudVersusView::positionRow(int pos) const {
    return pos >= 1 && pos <= static_cast<int>(_posTags.size()) ? _posTags[static_cast<std::size_t>(pos - 1)] : nullptr;
}

ARaceTag* HudVersusView::racerTag(std::int16_t id) const {
    const auto found = _racerTags.find(id);
    return found == _racerTags.end() ? nullptr : found->second;
}

}  // namespace torvane
