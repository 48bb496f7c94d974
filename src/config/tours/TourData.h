#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "config/game/RubberBandData.h"
#include "config/json/JsonMapFwd.h"
#include "foundation/core/UniqueId.h"

namespace torvane {

// A stage of the player's progress: entry fee, trophy and soft-currency rewards, catch-up
// settings and its tracks. The authored record receives its tuning by id.
class TourData : public IUniquelyIdentified {
public:
    struct TrackTour {
        UniqueId _trackId;
        std::int32_t _laps = 0;

        const UniqueId& TrackId() const { return _trackId; }
        std::int32_t Laps() const { return _laps; }
    };

    struct TourConfig {
        static constexpr std::string_view FullTypeName = "TourData.TourConfig";

        // 0 for the first tour; screens show it plus one.
        std::int32_t _tour = 0;
        std::int32_t _entryFee = 0;
        std::int32_t _prize = 0;
        std::int32_t _unlockTrophies = 0;
        std::int32_t _totalTrophies = 0;
        std::int32_t _winTrophies = 0;
        std::int32_t _loseTrophies = 0;
        std::shared_ptr<const RubberBandData> _rubberBand;
        std::vector<TrackTour> _tracks;

        std::int32_t Tour() const { return _tour; }
        std::int32_t EntryFee() const { return _entryFee; }
        std::int32_t Prize() const { return _prize; }
        std::int32_t UnlockTrophies() const { return _unlockTrophies; }
        std::int32_t TotalTrophies() const { return _totalTrophies; }
        std::int32_t WinTrophies() const { return _winTrophies; }
        std::int32_t LoseTrophies() const { return _loseTrophies; }
        const std::shared_ptr<const RubberBandData>& RubberBand() const { return _rubberBand; }
        const std::vector<TrackTour>& Tracks() const { return _tracks; }

        // Run when the file is loaded: every track is raced over at least one lap and the
        // catch-up distances span a range. Throws a ConfigLoadError naming the field.
        void Validate() const;
    };

    UniqueId GetUniqueId() const override { return _id; }
    const std::string& TitleKey() const { return _titleKey; }
    std::string Title() const;
    const std::string& Icon() const { return _icon; }
    const std::string& Background() const { return _background; }

    // None until injected.
    const std::shared_ptr<const TourConfig>& Config() const { return _config; }
    void ReceiveData(std::shared_ptr<const TourConfig> data) { _config = std::move(data); }

private:
    friend struct JsonMap<TourData>;

    std::string _titleKey;
    std::string _icon;
    std::string _background;
    UniqueId _id;
    std::shared_ptr<const TourConfig> _config;
};

}  // namespace torvane
