/*
 * Declares the gameplay events the game can report, as one interface with an implementation that
 * sends them and another that ignores them. Callers pass game objects and plain values; the
 * sending class turns them into text and hands each event to the analytics module. The assist pair
 * works together: SetAssistsMemory stores a text and AssistsChanged compares the current one with
 * it. The other operations keep nothing in the object between calls.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/chests/ChestData.h"
#include "config/driving/ControlType.h"
#include "config/game/GameMode.h"
#include "config/items/ItemData.h"
#include "foundation/core/UniqueId.h"
#include "race/ITutorialAnalytics.h"
#include "services/AnalyticsInternal.h"
#include "views/NavigatorState.h"

namespace torvane {

// This header names these types only through references and pointers, so declarations are enough;
// the source file includes the full definitions it reads from.
class AssistConfig;
class ConfigDatabase;
class IAssistPreferences;
class RaceAnalytics;
class Reward;
struct PlayerDeck;

// A racer of a found match as analytics reads it.
struct MatchFoundProfile {
    // The racer's place in the list, not this id, forms the key in the event: the first racer's id
    // is sent as 0_PublicId.
    UniqueId PublicId;
    bool IsBot = false;
};

// A held chest as analytics reads it: its id, its record and its tour (0-based).
struct AnalyticsChest {
    UniqueId Id;
    // May be null or lack a config. The chest events then send an empty name and the Unknown type,
    // but still go out.
    std::shared_ptr<const ChestData> Data;
    std::int32_t Tour = 0;
};

// The game's whole analytics vocabulary: one operation per thing worth counting.
class ITorvaneAnalytics : public ITutorialAnalytics {
public:
    ~ITorvaneAnalytics() override = default;

    virtual void ClientFirstConnect() = 0;
    virtual void ClientConnect() = 0;
    virtual void StartConnection() = 0;
    virtual void InjectMetagame() = 0;
    virtual void Authenticate() = 0;
    virtual void StateChanged(NavigatorState state) = 0;
    // Declared again as pure, like TutorialCrashed below, because both come from
    // ITutorialAnalytics. Code that knows only that smaller interface can report them through the
    // same object.
    void TutorialStart() override = 0;
    virtual void TutorialControl(ControlType oldControl, ControlType newControl, bool noShow) = 0;
    virtual void TutorialAcceleration() = 0;
    // Zero-based: 0 is the first curve and 2 the third. TorvaneAnalytics ignores other values.
    virtual void TutorialCurve(int curve) = 0;
    void TutorialCrashed(int curve) override = 0;
    virtual void TutorialNitro() = 0;
    virtual void TutorialBrake() = 0;
    virtual void TutorialCompleteFirstLap(float elapsedTime) = 0;
    virtual void TutorialFinishedFirstLap(float elapsedTime) = 0;
    virtual void TutorialNameSet() = 0;
    virtual void TutorialTrophiesTip() = 0;
    virtual void TutorialChestTip() = 0;
    virtual void TutorialUpgradeTip() = 0;
    virtual void MatchFind() = 0;
    virtual void Disconnected() = 0;
    virtual void MatchFindError(const std::string& error) = 0;
    // profiles: none when the match has no list.
    virtual void MatchFound(float elapsedTime, const UniqueId& matchId, const std::string& trackName,
                            const std::vector<MatchFoundProfile>* profiles) = 0;
    virtual void MatchStart(const PlayerDeck& deck, const std::string& selectedControl, const UniqueId& matchId, GameMode gameMode,
                            std::int32_t raceCount) = 0;
    // The race count is more than a parameter: when it is exactly 8, TorvaneAnalytics also sends
    // the attribution event.
    virtual void MatchFinish(float avaragePing, const UniqueId& matchId, GameMode gameMode, const std::string& selectedControl,
                             std::int32_t raceCount, const RaceAnalytics& raceAnalytics) = 0;
    virtual void MatchReview(const UniqueId& matchId, GameMode gameMode) = 0;
    // rewards: none when the opening gave none.
    virtual void OpenChest(const AnalyticsChest& chest, const Reward* rewards, const ConfigDatabase& configDatabase) = 0;
    virtual void StartUnlockingChest(const AnalyticsChest& chest) = 0;
    virtual void ChestReceived(const AnalyticsChest& chest) = 0;
    // The item may be null or of any kind; TorvaneAnalytics reports only car items that have a
    // name. The delta is the signed change, and the balance is taken from the item itself.
    virtual void CardsCurrencyVar(const ItemData::BaseItem* item, std::int32_t delta) = 0;
    // The change comes first and the resulting balance second, here and in HardCurrencyVar. Both
    // are plain integers, so a swap would go unnoticed.
    virtual void SoftCurrencyVar(std::int32_t delta, std::int32_t balanceAfter) = 0;
    virtual void HardCurrencyVar(std::int32_t delta, std::int32_t balanceAfter) = 0;
    // The new control comes before the old one, unlike in TutorialControl.
    virtual void SelectedControlChanged(ControlType newController, ControlType oldController) = 0;
    virtual void TourUnlocked(const UniqueId& matchId, GameMode gameMode, const std::string& selectedControl, std::int32_t raceCount,
                              const UniqueId& tourId) = 0;
    // Reports only when the assist text differs from the remembered one, or when none is
    // remembered. Call SetAssistsMemory before the player can change anything, then this
    // afterwards.
    virtual void AssistsChanged(const AssistConfig& config, const IAssistPreferences& preferences) = 0;
    virtual void SetAssistsMemory(const AssistConfig& config, const IAssistPreferences& preferences) = 0;
};

// Accepts every operation and does nothing, so callers can hold an analytics object at all times
// instead of testing for null. An operation added to the interface needs an empty body here as
// well, or this class becomes abstract and can no longer be created.
class NullTorvaneAnalytics : public ITorvaneAnalytics {
public:
    void ClientFirstConnect() override {}
    void ClientConnect() override {}
    void StartConnection() override {}
    void InjectMetagame() override {}
    void Authenticate() override {}
    void StateChanged(NavigatorState) override {}
    void TutorialStart() override {}
    void TutorialControl(ControlType, ControlType, bool) override {}
    void TutorialAcceleration() override {}
    void TutorialCurve(int) override {}
    void TutorialCrashed(int) override {}
    void TutorialNitro() override {}
    void TutorialBrake() override {}
    void TutorialCompleteFirstLap(float) override {}
    void TutorialFinishedFirstLap(float) override {}
    void TutorialNameSet() override {}
    void TutorialTrophiesTip() override {}
    void TutorialChestTip() override {}
    void TutorialUpgradeTip() override {}
    void MatchFind() override {}
    void Disconnected() override {}
    void MatchFindError(const std::string&) override {}
    void MatchFound(float, const UniqueId&, const std::string&, const std::vector<MatchFoundProfile>*) override {}
    void MatchStart(const PlayerDeck&, const std::string&, const UniqueId&, GameMode, std::int32_t) override {}
    void MatchFinish(float, const UniqueId&, GameMode, const std::string&, std::int32_t, const RaceAnalytics&) override {}
    void MatchReview(const UniqueId&, GameMode) override {}
    void OpenChest(const AnalyticsChest&, const Reward*, const ConfigDatabase&) override {}
    void StartUnlockingChest(const AnalyticsChest&) override {}
    void ChestReceived(const AnalyticsChest&) override {}
    void CardsCurrencyVar(const ItemData::BaseItem*, std::int32_t) override {}
    void SoftCurrencyVar(std::int32_t, std::int32_t) override {}
    void HardCurrencyVar(std::int32_t, std::int32_t) override {}
    void SelectedControlChanged(ControlType, ControlType) override {}
    void TourUnlocked(const UniqueId&, GameMode, const std::string&, std::int32_t, const UniqueId&) override {}
    void AssistsChanged(const AssistConfig&, const IAssistPreferences&) override {}
    void SetAssistsMemory(const AssistConfig&, const IAssistPreferences&) override {}
};

// Turns each operation into one analytics event for the analytics module, while the module
// exists; the end of the eighth race also tracks an attribution event. Main thread.
class TorvaneAnalytics final : public ITorvaneAnalytics {
public:
    // Goes to the attribution module as an event token and is separate from the event names used
    // for analytics.
    static constexpr std::string_view AttributionRace8Token = "qzr27x";

    void ClientFirstConnect() override;
    void ClientConnect() override;
    void StartConnection() override;
    void InjectMetagame() override;
    void Authenticate() override;
    void StateChanged(NavigatorState state) override;
    void TutorialStart() override;
    void TutorialControl(ControlType oldControl, ControlType newControl, bool noShow) override;
    void TutorialAcceleration() override;
    void TutorialCurve(int curve) override;
    void TutorialCrashed(int curve) override;
    void TutorialNitro() override;
    void TutorialBrake() override;
    void TutorialCompleteFirstLap(float elapsedTime) override;
    void TutorialFinishedFirstLap(float elapsedTime) override;
    void TutorialNameSet() override;
    void TutorialTrophiesTip() override;
    void TutorialChestTip() override;
    void TutorialUpgradeTip() override;
    void MatchFind() override;
    void Disconnected() override;
    void MatchFindError(const std::string& error) override;
    void MatchFound(float elapsedTime, const UniqueId& matchId, const std::string& trackName,
                    const std::vector<MatchFoundProfile>* profiles) override;
    void MatchStart(const PlayerDeck& deck, const std::string& selectedControl, const UniqueId& matchId, GameMode gameMode,
                    std::int32_t raceCount) override;
    void MatchFinish(float avaragePing, const UniqueId& matchId, GameMode gameMode, const std::string& selectedControl,
                     std::int32_t raceCount, const RaceAnalytics& raceAnalytics) override;
    void MatchReview(const UniqueId& matchId, GameMode gameMode) override;
    void OpenChest(const AnalyticsChest& chest, const Reward* rewards, const ConfigDatabase& configDatabase) override;
    void StartUnlockingChest(const AnalyticsChest& chest) override;
    void ChestReceived(const AnalyticsChest& chest) override;
    void CardsCurrencyVar(const ItemData::BaseItem* item, std::int32_t delta) override;
    void SoftCurrencyVar(std::int32_t delta, std::int32_t balanceAfter) override;
    void HardCurrencyVar(std::int32_t delta, std::int32_t balanceAfter) override;
    void SelectedControlChanged(ControlType newController, ControlType oldController) override;
    void TourUnlocked(const UniqueId& matchId, GameMode gameMode, const std::string& selectedControl, std::int32_t raceCount,
                      const UniqueId& tourId) override;
    void AssistsChanged(const AssistConfig& config, const IAssistPreferences& preferences) override;
    void SetAssistsMemory(const AssistConfig& config, const IAssistPreferences& preferences) override;

    // True when the device text contains one of the known high-value models.
    static bool IsHighArpuDevice(const std::string& device);
    // "name:level;" per feature-toggled assist, in list order.
    static std::string GetAssistString(const AssistConfig& config, const IAssistPreferences& preferences);
    // The general format with at most seven significant digits and the device language's
    // decimal separator.
    static std::string FloatText(float value);

private:
    // The map is borrowed for the call, and null stands for an event without parameters.
    static void SendEvent(const std::string& eventId, const Oxbel::Modules::NullableStringMap* parameters, bool oneTime = false);
    static void SendAttributionEvent(std::string_view eventToken);
    // The shared body of StartUnlockingChest and ChestReceived, which differ only in the event
    // name. OpenChest builds its own map because it names the tour differently and adds the
    // rewards.
    void SendChestEvent(const std::string& eventId, const AnalyticsChest& chest);

    // Unset until the first SetAssistsMemory, which is its only writer. Unset is not the same as
    // empty: with no toggled assists the remembered text is empty but set, and an equally empty
    // current text then sends no event.
    std::optional<std::string> _assistsMemory;
};

}  // namespace torvane
