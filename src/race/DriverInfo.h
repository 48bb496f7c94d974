#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/core/UniqueId.h"

namespace torvane {

struct PlayerDeck;

// One driver of a race as the podium and the result screens show it.
class DriverInfo {
public:
    DriverInfo(UniqueId publicId, std::string playerName, UniqueId flagId, UniqueId profileImageId, std::shared_ptr<const PlayerDeck> deck)
        : _publicId(publicId),
          _playerName(std::move(playerName)),
          _flagId(flagId),
          _profileImageId(profileImageId),
          _deck(std::move(deck)) {}

    const UniqueId& PublicId() const { return _publicId; }
    const std::string& PlayerName() const { return _playerName; }
    const UniqueId& FlagId() const { return _flagId; }
    const UniqueId& ProfileImageId() const { return _profileImageId; }
    const std::shared_ptr<const PlayerDeck>& Deck() const { return _deck; }

    // 0 until the race end is applied.
    std::int32_t FinalPosition() const { return _finalPosition; }
    void SetFinalPosition(std::int32_t position) { _finalPosition = position; }
    // None until the race end is applied.
    const std::optional<std::vector<float>>& LapTimes() const { return _lapTimes; }
    void SetLapTimes(std::vector<float> lapTimes) { _lapTimes = std::move(lapTimes); }

private:
    UniqueId _publicId;
    std::string _playerName;
    UniqueId _flagId;
    UniqueId _profileImageId;
    std::shared_ptr<const PlayerDeck> _deck;
    std::int32_t _finalPosition = 0;
    std::optional<std::vector<float>> _lapTimes;
};

}  // namespace torvane
