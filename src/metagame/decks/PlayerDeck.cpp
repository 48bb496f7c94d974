/*
 * Holds a deck's seven required items and keeps their summed parameters and the power derived from
 * them up to date. The constructor checks the slots, subscribes to the items' amount changes and
 * computes once; after that an amount change or a replaced item triggers Recalculate. The
 * subscriptions are kept by item address, so they must be removed while the item is still held.
 */
#include "metagame/decks/PlayerDeck.h"

#include <algorithm>
#include <bit>

#include "foundation/core/CompositeFormat.h"
#include "foundation/core/Exceptions.h"
#include "race/PlayerDeck.h"

namespace torvane::User {

const PlayerDeck::Attribute PlayerDeck::Attribute::TopSpeed{0, 2500, std::bit_cast<float>(0x41F9FFFFu), 1.5f, 70.0f};
const PlayerDeck::Attribute PlayerDeck::Attribute::Accel{0, 1500, std::bit_cast<float>(0x40055556u), 1.5f, 350.0f};
const PlayerDeck::Attribute PlayerDeck::Attribute::Grip{0, 1500, std::bit_cast<float>(0x43F9FFFFu), 2.0f, 2.5f};
const PlayerDeck::Attribute PlayerDeck::Attribute::Handling{0, 1500, 50.0f, 2.0f, 30.0f};
const PlayerDeck::Attribute PlayerDeck::Attribute::Brake{0, 1500, std::bit_cast<float>(0x3DAAAAABu), 2.0f, 18000.0f};

namespace {

// Runs in the member initialisers, so a missing item throws before the deck has subscribed to
// anything.
template <typename Slot>
Slot Required(Slot item, const char* slot) {
    if (!item) throw ArgumentException(std::string("A deck needs its ") + slot + ".", slot);
    return item;
}

template <typename Item>
std::string NameOf(const Item& item) {
    return item->BaseData()->Config()->Name();
}

}  // namespace

PlayerDeck::PlayerDeck(Car car, Engine engine, BrakingSystem brakingSystem, Intake intake, Gearbox gearbox, SteeringSystem steeringSystem,
                       Suspension suspension, Abilities abilities)
    : _car(Required(std::move(car), "car")),
      _engine(Required(std::move(engine), "engine")),
      _brakingSystem(Required(std::move(brakingSystem), "braking system")),
      _intake(Required(std::move(intake), "intake")),
      _gearbox(Required(std::move(gearbox), "gearbox")),
      _steeringSystem(Required(std::move(steeringSystem), "steering system")),
      _suspension(Required(std::move(suspension), "suspension")),
      _abilities(std::move(abilities)) {
    for (auto* item : Items()) Subscribe(*item);
    // Needs all seven slots filled, since Recalculate dereferences them without a check. The
    // abilities are neither checked nor summed.
    Recalculate();
}

PlayerDeck::~PlayerDeck() {
    // The callbacks capture this, and shared items can outlive the deck; one left subscribed would
    // call into a destroyed object. The slots still hold their items here, so the raw pointers are
    // valid.
    for (auto& [item, subscription] : _subscriptions) item->AmountChanged().Unsubscribe(subscription);
}

bool PlayerDeck::IsCardEquipped(const UniqueId& cardId) const {
    const auto items = Items();
    return std::any_of(items.begin(), items.end(), [&](const ItemData::BaseItem* item) { return item->GetUniqueId() == cardId; });
}

float PlayerDeck::GetAvarageLevel() const {
    const int sum = _car->GetCurrentLevel() + _engine->GetCurrentLevel() + _intake->GetCurrentLevel() + _brakingSystem->GetCurrentLevel() +
                    _gearbox->GetCurrentLevel() + _suspension->GetCurrentLevel();
    // Dividing by 6.0 keeps the fraction: levels adding up to 13 give about 2.17, not 2.
    return static_cast<float>(sum / 6.0);
}

std::string PlayerDeck::ToString() const {
    return Format("Car: {0}, Engine: {1}, Intake: {2}, BrakingSystem: {3}, Gearbox: {4}, SteeringSystem: {5}, Suspension: {6}",
                  NameOf(_car), NameOf(_engine), NameOf(_intake), NameOf(_brakingSystem), NameOf(_gearbox), NameOf(_steeringSystem),
                  NameOf(_suspension));
}

// The race rates match decks with the same figure; one formula keeps the two from drifting.
std::int32_t PlayerDeck::CalculatePower(const CarParams& params) { return torvane::PlayerDeck::CalculatePower(params); }

void PlayerDeck::Subscribe(ItemData::BaseItem& item) {
    // One subscription per item: a second slot holding the same object adds none.
    for (const auto& [held, subscription] : _subscriptions) {
        if (held == &item) return;
    }
    _subscriptions.emplace_back(&item, item.AmountChanged().Subscribe([this](ItemData::BaseItem&) { Recalculate(); }));
}

void PlayerDeck::Unsubscribe(ItemData::BaseItem& item) {
    for (auto it = _subscriptions.begin(); it != _subscriptions.end(); ++it) {
        // Matches by address, not by card id. An item without a subscription is left alone.
        if (it->first == &item) {
            item.AmountChanged().Unsubscribe(it->second);
            _subscriptions.erase(it);
            return;
        }
    }
}

void PlayerDeck::Recalculate() {
    // Sums afresh from the current attributes instead of applying a difference, so repeated calls
    // cannot accumulate errors. The power is computed from the new sum and must come after it.
    _deckParams = *_car->CurrentAttributes() + *_engine->CurrentAttributes() + *_brakingSystem->CurrentAttributes() +
                  *_intake->CurrentAttributes() + *_gearbox->CurrentAttributes() + *_steeringSystem->CurrentAttributes() +
                  *_suspension->CurrentAttributes();
    _power = CalculatePower(_deckParams);
}

std::vector<ItemData::BaseItem*> PlayerDeck::Items() const {
    // The pointers do not own the items and are good for use only while the slots keep them, so
    // the list is built anew on each call.
    return {_car.get(), _engine.get(), _intake.get(), _brakingSystem.get(), _gearbox.get(), _steeringSystem.get(), _suspension.get()};
}

}  // namespace torvane::User
