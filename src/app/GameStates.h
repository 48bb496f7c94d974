/*
 * Declares a class per screen on top of AGameState and the records that carry a screen's input to
 * it. A sender fills a record and passes it as a views::IGameStateParam, and the state recovers
 * the concrete type at run time, so the compiler does not check that the two belong together.
 * States that switch the menu audio take a MenuAudioSwitch in their own constructor; the others
 * inherit the constructors of AGameState.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/AGameState.h"
#include "config/chests/ChestData.h"
#include "config/game/GameMode.h"
#include "foundation/core/UniqueId.h"

namespace torvane {
class DriverInfo;
class GameCameraController;
class TrackController;
}  // namespace torvane

namespace torvane::platform::engine {
class Entity;
}

namespace torvane::app {

// The thirteen states of the navigator, each with the scene, cameras and controllers of its
// screen. A parameter of another record type, or none, counts as missing: the state then
// presents only the controllers that need none.

// Switches the menu audio player's object on and off with the states that play menu music or
// the race's.
class MenuAudioSwitch {
public:
    explicit MenuAudioSwitch(platform::engine::Entity* menuAudioPlayer) : _object(menuAudioPlayer) {}
    void SetActive(bool active) const;

private:
    // Not owned, and may be null. The switch is copied by value into several states and the copies
    // act on the same entity, so the entity must outlive them.
    platform::engine::Entity* _object;
};

class HomeState final : public AGameState {
public:
    HomeState(ViewControllerFactory& factory, CameraStackManager& cameras, MenuAudioSwitch menuAudio)
        : AGameState(factory, cameras), _menuAudioPlayer(menuAudio) {}

protected:
    void SetupDependencies(const views::GameStateParam&) override;
    void SetupControllers(const views::GameStateParam&) override;

private:
    MenuAudioSwitch _menuAudioPlayer;
};

class ToursState final : public AGameState {
public:
    struct TourStateParam final : views::IGameStateParam {
        // Starts at -1, which is also what the state passes on when it gets no record, so leaving
        // the field unset equals sending nothing.
        int UnlockedTour = -1;
    };
    using AGameState::AGameState;

protected:
    void SetupDependencies(const views::GameStateParam&) override;
    void SetupControllers(const views::GameStateParam& param) override;
};

class CardsState final : public AGameState {
public:
    // CarsState reads this record as well, so a change to its fields reaches both screens.
    struct CardsStateParam final : views::IGameStateParam {
        // There is no default constructor: a sender has to name both the card and the deck.
        CardsStateParam(UniqueId cardId, int deck) : CardId(cardId), Deck(deck) {}
        UniqueId CardId;
        int Deck = 0;
    };
    using AGameState::AGameState;

protected:
    void SetupDependencies(const views::GameStateParam&) override;
    void SetupControllers(const views::GameStateParam& param) override;
};

class CarsState final : public AGameState {
public:
    using AGameState::AGameState;

protected:
    void SetupDependencies(const views::GameStateParam&) override;
    void SetupControllers(const views::GameStateParam& param) override;
};

// Ignores its parameter and can be opened with none, as can the home, matchmaking, training and
// finished-race states.
class StoreState final : public AGameState {
public:
    using AGameState::AGameState;

protected:
    void SetupDependencies(const views::GameStateParam&) override;
    void SetupControllers(const views::GameStateParam&) override;
};

class FindingMatchState final : public AGameState {
public:
    using AGameState::AGameState;

protected:
    void SetupDependencies(const views::GameStateParam&) override;
    void SetupControllers(const views::GameStateParam&) override;
};

// What both HUD states are given.
struct HudFields {
    // A plain base outside the parameter hierarchy, so that the two HUD records share their fields
    // but stay separate types. A record made for one HUD state counts as missing in the other,
    // although the contents match.
    HudFields(GameCameraController* cameraController, TrackController* track, torvane::GameMode gameMode, bool online, int numberOfLaps)
        : CameraController(cameraController), Track(track), GameMode(gameMode), Online(online), NumberOfLaps(numberOfLaps) {}
    // Neither this pointer nor the track is owned by the record. Both are handed to the factory
    // unchecked, so they must still be valid when the state sets up its controllers.
    GameCameraController* CameraController = nullptr;
    TrackController* Track = nullptr;
    // Spelled with its namespace because the member bears the enum's own name and hides it inside
    // the struct.
    torvane::GameMode GameMode = torvane::GameMode::Versus;
    bool Online = false;
    int NumberOfLaps = 0;
};

class HudState final : public AGameState {
public:
    // The inherited constructor takes all five values, and without a default one a HUD record
    // cannot be made empty.
    struct HudStateParam final : views::IGameStateParam, HudFields {
        using HudFields::HudFields;
    };
    HudState(ViewControllerFactory& factory, CameraStackManager& cameras, MenuAudioSwitch menuAudio)
        : AGameState(factory, cameras), _menuAudioPlayer(menuAudio) {}

protected:
    void SetupDependencies(const views::GameStateParam&) override;
    void SetupControllers(const views::GameStateParam& param) override;

private:
    MenuAudioSwitch _menuAudioPlayer;
};

class TrainingState final : public AGameState {
public:
    using AGameState::AGameState;

protected:
    void SetupDependencies(const views::GameStateParam&) override;
    void SetupControllers(const views::GameStateParam&) override;
};

class DecksState final : public AGameState {
public:
    struct DecksStateParam final : views::IGameStateParam {
        // Explicit, so a bare int does not turn into a record unasked.
        explicit DecksStateParam(int deck) : Deck(deck) {}
        int Deck = 0;
    };
    using AGameState::AGameState;

protected:
    void SetupDependencies(const views::GameStateParam&) override;
    void SetupControllers(const views::GameStateParam& param) override;
};

class TrackPreviewState final : public AGameState {
public:
    struct PreviewStateParam final : views::IGameStateParam {
        // Takes the mode before the laps, whereas the factory call in the state passes the laps
        // first. The name is taken by value and moved, which spares a copy when the caller gives
        // its string up.
        PreviewStateParam(std::string trackName, torvane::GameMode gameMode, int numberOfLaps)
            : TrackName(std::move(trackName)), GameMode(gameMode), NumberOfLaps(numberOfLaps) {}
        std::string TrackName;
        torvane::GameMode GameMode = torvane::GameMode::Versus;
        int NumberOfLaps = 0;
    };
    TrackPreviewState(ViewControllerFactory& factory, CameraStackManager& cameras, MenuAudioSwitch menuAudio)
        : AGameState(factory, cameras), _menuAudioPlayer(menuAudio) {}

protected:
    void SetupDependencies(const views::GameStateParam&) override;
    void SetupControllers(const views::GameStateParam& param) override;

private:
    // Used only to turn the audio off; nothing in this class turns it on again.
    MenuAudioSwitch _menuAudioPlayer;
};

class HudVersusState final : public AGameState {
public:
    // The same five fields as the HUD state's.
    struct HudVersusStateParam final : views::IGameStateParam, HudFields {
        using HudFields::HudFields;
    };
    using AGameState::AGameState;

protected:
    void SetupDependencies(const views::GameStateParam&) override;
    void SetupControllers(const views::GameStateParam& param) override;
};

class PodiumState final : public AGameState {
public:
    // Without a constructor for the values, the sender makes an empty record and assigns the
    // fields. One that is forgotten reaches the podium as its default: zero, an empty list, a null
    // chest or a default id.
    struct PodiumStateParam final : views::IGameStateParam {
        std::vector<std::shared_ptr<DriverInfo>> Drivers;
        int Trophies = 0;
        int Prize = 0;
        std::shared_ptr<ChestData::Item> Chest;
        UniqueId TrackId;
        UniqueId TourId;
        int NumberOfLaps = 0;
    };
    using AGameState::AGameState;

protected:
    void SetupDependencies(const views::GameStateParam&) override;
    void SetupControllers(const views::GameStateParam& param) override;
};

class RaceFinishedState final : public AGameState {
public:
    using AGameState::AGameState;

protected:
    void SetupDependencies(const views::GameStateParam&) override;
    void SetupControllers(const views::GameStateParam&) override;
};

}  // namespace torvane::app
