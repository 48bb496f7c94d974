/*
 * Ties the JSON keys of ConfigDatabase to its private members: fourteen record lists, two single
 * tracks and the rubber band. The headers above it bring in the maps of the record types, which
 * makes this costly to include; it belongs only where the reading is instantiated.
 */
#pragma once

#include "config/cars/ACarPartConfigJson.h"
#include "config/cars/CarDataJson.h"
#include "config/cars/CarPartsJson.h"
#include "config/chests/ChestDataJson.h"
#include "config/chests/StorePackDataJson.h"
#include "config/database/ConfigDatabase.h"
#include "config/driving/AbilityDataJson.h"
#include "config/driving/AssistConfigJson.h"
#include "config/driving/InputConfigJson.h"
#include "config/game/GameDataJson.h"
#include "config/game/PhysicsStatsFactorJson.h"
#include "config/game/RubberBandDataJson.h"
#include "config/game/RubberBandJson.h"
#include "config/items/CollectibleItemDataJson.h"
#include "config/items/FlagDataJson.h"
#include "config/items/ItemDataJson.h"
#include "config/items/ProfileImageDataJson.h"
#include "config/rewards/ProfileRewardsJson.h"
#include "config/rewards/RewardJson.h"
#include "config/store/BuyableInfoJson.h"
#include "config/tours/TourDataJson.h"
#include "config/tours/TrackDataJson.h"

namespace torvane {

// ConfigDatabase names this specialisation as a friend, which is what lets it take pointers to
// private members.
template <>
struct JsonMap<ConfigDatabase> {
    using T = ConfigDatabase;
    // The game data, input config, assist config and version have no key here because
    // InjectMetagame deals with them, and the id tables have none because Loaded builds them from
    // these lists. The strings are the keys in the asset, "carGerboxes" included: a member can be
    // renamed freely, but a changed string no longer finds its list.
    static constexpr auto Fields() {
        return std::tuple{Field("cars", &T::_cars),
                          Field("carEngines", &T::_carEngines),
                          Field("carIntakes", &T::_carIntakes),
                          Field("carBrakingSystems", &T::_carBrakingSystems),
                          Field("carGerboxes", &T::_carGerboxes),
                          Field("carSteeringSystems", &T::_carSteeringSystems),
                          Field("carSuspensions", &T::_carSuspensions),
                          Field("tracks", &T::_tracks),
                          Field("tours", &T::_tours),
                          Field("flags", &T::_flags),
                          Field("profileImages", &T::_profileImages),
                          Field("chests", &T::_chests),
                          Field("packs", &T::_packs),
                          Field("abilities", &T::_abilities),
                          Field("tutorialTrack", &T::_tutorialTrack),
                          Field("playgroundTrack", &T::_playgroundTrack),
                          Field("rubberBand", &T::_rubberBand)};
    }
};

}  // namespace torvane
