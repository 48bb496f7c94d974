/*
 * Turns game happenings into named analytics events with text parameters. Each operation builds a
 * local map, writing numbers, ids, enumeration values and flags as strings, and passes it to
 * SendEvent, which drops the event when the analytics module does not exist. The map lives only
 * for that call. Chest, car and card names come from config records that may be missing, so small
 * helpers turn a missing record into empty text. The one state kept between events is the
 * remembered assist text, which AssistsChanged compares with the current one.
 */
#include "services/TorvaneAnalytics.h"

#include <array>
#include <cstdio>
#include <string_view>

#include "config/database/ConfigDatabase.h"
#include "config/driving/AssistConfig.h"
#include "config/json/EnumText.h"
#include "config/rewards/ProfileRewards.h"
#include "config/rewards/Reward.h"
#include "driving/assists/AssistPreferences.h"
#include "platform/android/DeviceInfoRetriever.h"
#include "race/PlayerDeck.h"
#include "race/RaceAnalytics.h"
#include "services/Analytics.h"
#include "services/Attribution.h"

namespace torvane {

using Oxbel::Modules::NullableStringMap;

namespace {

// IsHighArpuDevice looks for these as parts of the device text, so a short entry also covers
// longer models: "Pixel 3" already matches "Pixel 3 XL". The declared size has to equal the number
// of entries. A larger one would fill the rest with empty views, which are found in every text and
// would make every device match.
constexpr std::array<std::string_view, 46> kHighArpuDeviceModels = {
    "SM-N970F",  "SM-N970U", "SM-N971N",   "SM-N975F",      "SM-N976B",      "SM-N975U",      "SM-N976N", "SM-N960F",
    "SM-N950U",  "SM-N950N", "SM-N960U",   "SM-N960N",      "SM-G973F",      "SM-G973U",      "SM-G973N", "SM-G977N",
    "SM-G975F",  "SM-G975U", "SM-G975N",   "SM-G970F",      "SM-G970U",      "SM-G970N",      "SM-G960F", "SM-G960U",
    "SM-G960U1", "SM-G960N", "SM-G965F",   "SM-G965U",      "SM-G965N",      "LYA-L29",       "BLA-L29",  "BLA-L09",
    "LYA-L09",   "MI 9",     "Mi 9T Pro",  "ONEPLUS A5010", "ONEPLUS A6003", "ONEPLUS A6013", "GM1913",   "GM1903",
    "VOG-L29",   "VOG-L09",  "Pixel 2 XL", "Pixel 3",       "Pixel 3 XL",    "Pixel 3a",
};

template <typename E>
std::string Name(E value) {
    return EnumName(value);
}

// Written as words with a capital letter, where std::to_string would give "1" and "0".
std::string Bool(bool value) { return value ? "True" : "False"; }

std::string Id(const UniqueId& id) { return id.ToString(); }

// Languages that write a decimal comma.
bool UsesDecimalComma(const std::string& language) {
    // Codes are compared whole and with case: "de" matches, "DE" and "de-DE" do not. The size has
    // to follow the list here too.
    static constexpr std::array<std::string_view, 24> languages = {"de", "fr", "es", "pt", "it", "nl", "ru", "tr", "pl", "sv", "da", "fi",
                                                                   "nb", "no", "cs", "sk", "hu", "ro", "bg", "el", "uk", "hr", "sl", "id"};
    for (const auto candidate : languages) {
        if (language == candidate) return true;
    }
    return false;
}

// Gives empty text when the record or its config is missing, so the events can fill their maps
// without checking first. CardsCurrencyVar takes the empty result as its sign to send nothing.
template <typename Record>
std::string RecordName(const std::shared_ptr<const Record>& record) {
    return record && record->Config() ? record->Config()->Name() : std::string();
}

// Adds nothing when the table does not hold the id. This lets OpenChest try one id against all the
// part tables without knowing the card's kind; a hit with quantity 3 adds the record's name
// followed by "_3".
template <typename Table>
void AppendCardName(std::string& text, const Table& table, const UniqueId& itemId, std::int32_t quantity) {
    const auto record = table.Find(itemId);
    if (!record || !record->Config()) return;
    text += record->Config()->Name() + "_" + std::to_string(quantity);
}

}  // namespace

std::string TorvaneAnalytics::FloatText(float value) {
    char text[32];
    // Seven significant digits hide the noise of a float widened to double: 0.1f is written as
    // 0.1, not 0.1000000015. Large values switch to an exponent, so 100000000 becomes 1E+08. The
    // longest results, such as -1.234567E-38, take 13 characters and fit the buffer easily.
    std::snprintf(text, sizeof text, "%.7G", static_cast<double>(value));
    std::string result = text;
    // The device's language is read once per run.
    static const bool decimalComma = UsesDecimalComma(platform::android::DeviceInfoRetriever::getLanguageCode());
    // The format writes no thousands separators, so the only point in the text is the decimal one:
    // 12.5 becomes 12,5.
    if (decimalComma) {
        for (char& c : result) {
            if (c == '.') c = ',';
        }
    }
    return result;
}

// An event sent while the module is absent is lost, not kept for later. A null parameters pointer
// is handed on as it is, so the module can tell it from an empty map.
void TorvaneAnalytics::SendEvent(const std::string& eventId, const NullableStringMap* parameters, bool oneTime) {
    // The facade never creates the module.
    if (!Oxbel::Modules::Analytics::IsValid()) return;
    Oxbel::Modules::Analytics::SendEvent(eventId, parameters, oneTime);
}

// Goes straight to the attribution module and does not depend on the analytics module being there.
void TorvaneAnalytics::SendAttributionEvent(std::string_view eventToken) {
    AttributionModule::Attribution::LogEvent(std::string(eventToken));
}

// The only event in this class sent with the one-time flag set; the others use the default, false.
void TorvaneAnalytics::ClientFirstConnect() { SendEvent("Client_FirstConnect", nullptr, true); }
void TorvaneAnalytics::ClientConnect() { SendEvent("Client_Connect", nullptr); }
void TorvaneAnalytics::StartConnection() { SendEvent("Start_Connection", nullptr); }
void TorvaneAnalytics::InjectMetagame() { SendEvent("Inject_Metagame", nullptr); }
void TorvaneAnalytics::Authenticate() { SendEvent("Authenticate", nullptr); }

void TorvaneAnalytics::StateChanged(NavigatorState state) {
    const auto index = static_cast<int>(state);
    const auto known = NavigatorStateName(index);
    // A state without a known name is reported by its number, so the event still tells states
    // apart: an unnamed state 99 is sent as "99".
    const std::string name = known.empty() ? std::to_string(index) : std::string(known);
    const NullableStringMap parameters{{"state", name}};
    SendEvent("State_Changed", &parameters);
}

void TorvaneAnalytics::TutorialStart() { SendEvent("Tutorial_Start", nullptr); }

// The old control goes under "control" and the new one under "new_control". Both have the same
// type, so swapped arguments would compile and silently reverse the event.
void TorvaneAnalytics::TutorialControl(ControlType oldControl, ControlType newControl, bool noShow) {
    const NullableStringMap parameters{{"control", Name(oldControl)}, {"new_control", Name(newControl)}, {"no_show", Bool(noShow)}};
    SendEvent("Tutorial_Control", &parameters);
}

void TorvaneAnalytics::TutorialAcceleration() { SendEvent("Tutorial_Acceleration", nullptr); }

void TorvaneAnalytics::TutorialCurve(int curve) {
    static constexpr std::array<std::string_view, 3> events = {"Tutorial_FirstCurve", "Tutorial_SecondCurve", "Tutorial_ThirdCurve"};
    // The array access below is unchecked, so this test has to come first. Curve 0 sends
    // Tutorial_FirstCurve and 2 sends Tutorial_ThirdCurve; -1 or 3 sends nothing.
    if (curve < 0 || curve >= static_cast<int>(events.size())) return;
    SendEvent(std::string(events[static_cast<std::size_t>(curve)]), nullptr);
}

// Unlike TutorialCurve, this sends whatever number it is given, as a parameter of one event
// instead of a choice between event names.
void TorvaneAnalytics::TutorialCrashed(int curve) {
    const NullableStringMap parameters{{"curve", std::to_string(curve)}};
    SendEvent("Tutorial_Crashed", &parameters);
}

// Passes an empty map, not null, as TutorialBrake does; the other events without parameters pass
// null.
void TorvaneAnalytics::TutorialNitro() {
    const NullableStringMap parameters;
    SendEvent("Tutorial_Nitro", &parameters);
}

void TorvaneAnalytics::TutorialBrake() {
    const NullableStringMap parameters;
    SendEvent("Tutorial_Brake", &parameters);
}

void TorvaneAnalytics::TutorialCompleteFirstLap(float elapsedTime) {
    const NullableStringMap parameters{{"elapsedTime", FloatText(elapsedTime)}};
    SendEvent("Tutorial_Complete_First_Lap", &parameters);
}

void TorvaneAnalytics::TutorialFinishedFirstLap(float elapsedTime) {
    const NullableStringMap parameters{{"elapsedTime", FloatText(elapsedTime)}};
    SendEvent("Tutorial_Finished_First_Lap", &parameters);
}

void TorvaneAnalytics::TutorialNameSet() { SendEvent("Tutorial_Name_Set", nullptr); }
void TorvaneAnalytics::TutorialTrophiesTip() { SendEvent("Tutorial_Trophies_Tip", nullptr); }
void TorvaneAnalytics::TutorialChestTip() { SendEvent("Tutorial_Chest_Tip", nullptr); }
void TorvaneAnalytics::TutorialUpgradeTip() { SendEvent("Tutorial_Upgrade_Tip", nullptr); }
void TorvaneAnalytics::MatchFind() { SendEvent("Match_Find", nullptr); }
void TorvaneAnalytics::Disconnected() { SendEvent("ClientDisconnected", nullptr); }

void TorvaneAnalytics::MatchFindError(const std::string& error) {
    const NullableStringMap parameters{{"error", error}};
    SendEvent("Match_FindError", &parameters);
}

// Without a profile list the event still goes out with its three match parameters.
void TorvaneAnalytics::MatchFound(float elapsedTime, const UniqueId& matchId, const std::string& trackName,
                                  const std::vector<MatchFoundProfile>* profiles) {
    NullableStringMap parameters{{"matchId", Id(matchId)}, {"elapsedTime", FloatText(elapsedTime)}, {"trackName", trackName}};
    if (profiles) {
        for (std::size_t i = 0; i < profiles->size(); ++i) {
            // The racer's place in the list keeps the keys apart: the second racer fills
            // 1_PublicId and 1_IsBot. The order of the list therefore shows in the event.
            const std::string prefix = std::to_string(i);
            parameters[prefix + "_PublicId"] = Id((*profiles)[i].PublicId);
            parameters[prefix + "_IsBot"] = Bool((*profiles)[i].IsBot);
        }
    }
    SendEvent("Match_Found", &parameters);
}

void TorvaneAnalytics::MatchStart(const PlayerDeck& deck, const std::string& selectedControl, const UniqueId& matchId, GameMode gameMode,
                                  std::int32_t raceCount) {
    // The slot numbers have to agree with the record named beside them below: 0 car, 1 engine, 2
    // intake, 3 braking system, 4 gearbox, 5 steering system, 6 suspension. A wrong number would
    // compile and report another part's level.
    const auto level = [&deck](std::size_t slot) { return std::to_string(deck.LevelOf(slot)); };
    // All 18 keys are sent every time; a part without a record has an empty name but keeps its
    // level.
    const NullableStringMap parameters{
        {"matchId", Id(matchId)},
        {"carName", RecordName(deck.Car)},
        {"carLevel", level(0)},
        {"engineName", RecordName(deck.Engine)},
        {"engineLevel", level(1)},
        {"intakeName", RecordName(deck.Intake)},
        {"intakeLevel", level(2)},
        {"brakingSystemName", RecordName(deck.BrakingSystem)},
        {"brakingSystemLevel", level(3)},
        {"gearboxName", RecordName(deck.Gearbox)},
        {"gearboxLevel", level(4)},
        {"SteeringSystemName", RecordName(deck.SteeringSystem)},
        {"SteeringSystemLevel", level(5)},
        {"suspensionName", RecordName(deck.Suspension)},
        {"suspensionLevel", level(6)},
        {"selectedControl", selectedControl},
        {"gameMode", Name(gameMode)},
        {"raceCount", std::to_string(raceCount)},
    };
    SendEvent("Match_Start", &parameters);
}

void TorvaneAnalytics::MatchFinish(float avaragePing, const UniqueId& matchId, GameMode gameMode, const std::string& selectedControl,
                                   std::int32_t raceCount, const RaceAnalytics& raceAnalytics) {
    NullableStringMap parameters{{"matchId", Id(matchId)},
                                 {"gameMode", Name(gameMode)},
                                 {"selectedControl", selectedControl},
                                 {"raceCount", std::to_string(raceCount)},
                                 {"avaragePing", FloatText(avaragePing)}};
    // These stand when no car is marked as the local player: the event then carries an empty id
    // and placement 0, and both keys are still present.
    std::string localId;
    std::int32_t localPlacement = 0;
    std::size_t index = 0;
    for (const auto& [clientId, car] : raceAnalytics.cars) {
        // The prefix counts cars in the order the container yields them and is not the client id.
        // Racers are told apart by the PublicId under the same prefix.
        const std::string prefix = std::to_string(index++);
        parameters[prefix + "_PublicId"] = Id(car.publicId);
        parameters[prefix + "_Name"] = car.playerName;
        parameters[prefix + "_StaticCollisions"] = std::to_string(car.staticCollisions);
        parameters[prefix + "_DynamicCollisions"] = std::to_string(car.dynamicCollisions);
        parameters[prefix + "_FinalPlacement"] = std::to_string(car.finalPlacement);
        parameters[prefix + "_DriftTime"] = FloatText(car.driftTime);
        // Surfaces and laps add a varying number of keys, each with its own number inside: for the
        // second car, lap 3 gives 1_Lap_3_Position and 1_Lap_3_Time.
        for (const auto& [surface, seconds] : car.surfaceTimes) {
            parameters[prefix + "_Surface_" + std::to_string(surface) + "_Time"] = FloatText(seconds);
        }
        for (const auto& [lap, stats] : car.lapAnalytics) {
            parameters[prefix + "_Lap_" + std::to_string(lap) + "_Position"] = std::to_string(stats.position);
            parameters[prefix + "_Lap_" + std::to_string(lap) + "_Time"] = FloatText(stats.lapTime);
        }
        // Copied out to keys without a prefix, so the local result can be read without searching
        // the cars. If several cars were marked, the last one would win.
        if (car.isLocalPlayer) {
            localId = Id(car.publicId);
            localPlacement = car.finalPlacement;
        }
    }
    parameters["localPlayer_PublicId"] = localId;
    parameters["localPlayer_FinalPlacement"] = std::to_string(localPlacement);
    SendEvent("Match_Finish", &parameters);
    // Tests for exactly 8, so counts 7 and 9 send nothing. SendEvent returns quietly when the
    // analytics module is absent, so this line is reached in that case as well.
    if (raceCount == 8) SendAttributionEvent(AttributionRace8Token);
}

void TorvaneAnalytics::MatchReview(const UniqueId& matchId, GameMode gameMode) {
    const NullableStringMap parameters{{"matchId", Id(matchId)}, {"gameMode", Name(gameMode)}};
    SendEvent("Match_Review", &parameters);
}

void TorvaneAnalytics::OpenChest(const AnalyticsChest& chest, const Reward* rewards, const ConfigDatabase& configDatabase) {
    NullableStringMap parameters{
        {"ChestId", Id(chest.Id)},
        {"ChestName", RecordName(chest.Data)},
        {"ChestType", chest.Data && chest.Data->Config() ? Name(chest.Data->Config()->Type()) : Name(ChestData::ChestType::Unknown)},
        {"ChestTour", std::to_string(chest.Tour)}};
    // Null rewards leave only the four chest parameters. Given rewards always add both currency
    // keys, with 0 when there is no currency part, while CarCards appears only for a list with
    // entries.
    if (rewards) {
        const auto& currency = rewards->Currency();
        parameters["HardCurrency"] = std::to_string(currency ? currency->Hard() : 0);
        parameters["SoftCurrency"] = std::to_string(currency ? currency->Soft() : 0);
        if (rewards->Cards() && !rewards->Cards()->empty()) {
            std::string cards;
            bool first = true;
            for (const auto& card : *rewards->Cards()) {
                if (!first) cards += "-";
                first = false;
                if (!card) continue;
                const UniqueId itemId = card->ItemId();
                const std::int32_t quantity = card->Quantity();
                // A card carries just an item id and a quantity, so each table is asked in turn
                // and only one that holds the id adds text. With two known cards A and B the
                // result reads A_3-B_5. A new kind of card part needs its own line here to show up
                // in the event.
                AppendCardName(cards, configDatabase.Cars(), itemId, quantity);
                AppendCardName(cards, configDatabase.CarEngines(), itemId, quantity);
                AppendCardName(cards, configDatabase.CarIntakes(), itemId, quantity);
                AppendCardName(cards, configDatabase.CarBrakingSystems(), itemId, quantity);
                AppendCardName(cards, configDatabase.CarGearboxes(), itemId, quantity);
                AppendCardName(cards, configDatabase.CarSteeringSystems(), itemId, quantity);
                AppendCardName(cards, configDatabase.CarSuspensions(), itemId, quantity);
            }
            parameters["CarCards"] = cards;
        }
    }
    SendEvent("Open_Chest", &parameters);
}

// Sends the tour under "ChestLeague", whereas OpenChest uses "ChestTour" for the same zero-based
// number. A chest without a record or config gets an empty name and the Unknown type.
void TorvaneAnalytics::SendChestEvent(const std::string& eventId, const AnalyticsChest& chest) {
    const NullableStringMap parameters{
        {"ChestId", Id(chest.Id)},
        {"ChestName", RecordName(chest.Data)},
        {"ChestType", chest.Data && chest.Data->Config() ? Name(chest.Data->Config()->Type()) : Name(ChestData::ChestType::Unknown)},
        {"ChestLeague", std::to_string(chest.Tour)}};
    SendEvent(eventId, &parameters);
}

void TorvaneAnalytics::StartUnlockingChest(const AnalyticsChest& chest) { SendChestEvent("Start_UnlockingChest", chest); }
void TorvaneAnalytics::ChestReceived(const AnalyticsChest& chest) { SendChestEvent("ChestReceived", chest); }

void TorvaneAnalytics::CardsCurrencyVar(const ItemData::BaseItem* item, std::int32_t delta) {
    // A dynamic_cast of a null pointer gives null, so this one test covers both a missing item and
    // an item that is not a car.
    const auto* car = dynamic_cast<const CarData::CarItem*>(item);
    if (car == nullptr) return;
    const std::string name = RecordName(car->Data());
    if (name.empty()) return;
    // The balance is read from the item at this moment, so the item has to hold its new amount
    // before the call. The currency events below take the balance from the caller instead.
    const NullableStringMap parameters{
        {"ItemName", name}, {"BalanceAfter", std::to_string(car->Amount())}, {"Delta", std::to_string(delta)}};
    SendEvent("CardsCurrencyVar", &parameters);
}

// A negative delta keeps its minus sign: -50 with a balance of 150 is sent as "-50" and "150".
void TorvaneAnalytics::SoftCurrencyVar(std::int32_t delta, std::int32_t balanceAfter) {
    const NullableStringMap parameters{{"BalanceAfter", std::to_string(balanceAfter)}, {"Delta", std::to_string(delta)}};
    SendEvent("SoftCurrencyVar", &parameters);
}

void TorvaneAnalytics::HardCurrencyVar(std::int32_t delta, std::int32_t balanceAfter) {
    const NullableStringMap parameters{{"BalanceAfter", std::to_string(balanceAfter)}, {"Delta", std::to_string(delta)}};
    SendEvent("HardCurrencyVar", &parameters);
}

// The new control comes first here, the reverse of TutorialControl. The shared type means the
// compiler will not notice a mix-up.
void TorvaneAnalytics::SelectedControlChanged(ControlType newController, ControlType oldController) {
    const NullableStringMap parameters{{"ControlBefore", Name(oldController)}, {"ControlAfter", Name(newController)}};
    SendEvent("Selected_Control_Changed", &parameters);
}

void TorvaneAnalytics::TourUnlocked(const UniqueId& matchId, GameMode gameMode, const std::string& selectedControl, std::int32_t raceCount,
                                    const UniqueId& tourId) {
    const NullableStringMap parameters{{"matchId", Id(matchId)},
                                       {"gameMode", Name(gameMode)},
                                       {"selectedControl", selectedControl},
                                       {"raceCount", std::to_string(raceCount)},
                                       {"tourId", Id(tourId)}};
    SendEvent("TourUnlocked", &parameters);
}

// Two assists at levels 2 and 0 give text of the form A:2;B:0; in list order. AssistsChanged
// compares these texts as a whole, so a changed list order or name counts as a change just like a
// changed level.
std::string TorvaneAnalytics::GetAssistString(const AssistConfig& config, const IAssistPreferences& preferences) {
    std::string text;
    for (const Assist assist : config.FeatureToggledAssists()) {
        const AssistEntryConfigData& entry = config[assist];
        text += entry.Name() + ":" + std::to_string(preferences.GetCachedAssistLevel(entry)) + ";";
    }
    return text;
}

void TorvaneAnalytics::AssistsChanged(const AssistConfig& config, const IAssistPreferences& preferences) {
    const std::string current = GetAssistString(config, preferences);
    // Without a remembered text the event is always sent, and AssistsBefore then has no value.
    // This method does not update the memory: until SetAssistsMemory is called, a repeated call
    // with the same changed levels sends the event again.
    if (_assistsMemory && *_assistsMemory == current) return;
    const NullableStringMap parameters{{"AssistsBefore", _assistsMemory}, {"AssistsAfter", current}};
    SendEvent("Assists_Changed", &parameters);
}

// Sends nothing. It replaces the text that the next AssistsChanged treats as the state before, so
// it belongs ahead of the change to be measured.
void TorvaneAnalytics::SetAssistsMemory(const AssistConfig& config, const IAssistPreferences& preferences) {
    _assistsMemory = GetAssistString(config, preferences);
}

bool TorvaneAnalytics::IsHighArpuDevice(const std::string& device) {
    // The search is case-sensitive and stops at the first hit, so extra text around the model,
    // such as a maker's name, does no harm.
    for (const auto model : kHighArpuDeviceModels) {
        if (device.find(model) != std::string::npos) return true;
    }
    return false;
}

}  // namespace torvane
