/*
 * Gives the screen tests a world with templates and a canvas, plus small builders for config
 * records. The builders write a few fields as JSON and read them through the regular config
 * reader, and Table gathers such records under their ids. Fixtures derive from RankingsWorld and
 * must call its SetUp before they use the canvas.
 */
#pragma once

#include <memory>
#include <string>

#include "config/IdTable.h"
#include "config/cars/CarData.h"
#include "config/cars/CarDataJson.h"
#include "config/items/FlagData.h"
#include "config/items/FlagDataJson.h"
#include "config/json/JsonMapping.h"
#include "config/tours/TrackData.h"
#include "config/tours/TrackDataJson.h"
#include "platform/engine/services/Resources.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Sprite.h"
#include "support/FreshWorld.h"

namespace torvane::screens::testing {

inline const UniqueId kHarbour = UniqueId::Parse("9f071e31-799b-5336-aa79-b7cd55f01fba");
inline const UniqueId kCanyon = UniqueId::Parse("d62a1d56-d8b0-50fc-813a-f8c7d400478a");
inline const UniqueId kWasp = UniqueId::Parse("327a3a16-4938-5346-9df9-fa9f0907678d");
inline const UniqueId kDefaultFlag = UniqueId::Parse("ac26a3f2-8fc0-5563-935f-d0f7d84d9acb");
inline const UniqueId kFrance = UniqueId::Parse("6dc56605-55cf-5023-bfe7-e1b0afd506a6");

// The id and thumbnail are pasted into the JSON unescaped, so a thumbnail must contain no quotes
// or backslashes.
inline std::shared_ptr<TrackData> Track(const UniqueId& id, const std::string& thumbnail = "") {
    auto track = std::make_shared<TrackData>();
    ReadJsonText(R"({"id": ")" + id.ToString() + R"(", "thumbnail": ")" + thumbnail + R"("})", *track);
    return track;
}
inline std::shared_ptr<CarData> Car(const UniqueId& id, const std::string& icon) {
    auto car = std::make_shared<CarData>();
    ReadJsonText(R"({"id": ")" + id.ToString() + R"(", "icon": ")" + icon + R"("})", *car);
    return car;
}
inline std::shared_ptr<FlagData> Flag(const UniqueId& id, const std::string& sprite, bool isDefault) {
    auto flag = std::make_shared<FlagData>();
    // isDefault is written without quotes because it has to be a JSON boolean, not a string.
    ReadJsonText(R"({"uniqueId": ")" + id.ToString() + R"(", "spritePath": ")" + sprite + R"(", "isDefault": )" +
                     (isDefault ? "true" : "false") + "}",
                 *flag);
    return flag;
}
template <class T>
std::shared_ptr<const IdTable<T>> Table(std::initializer_list<std::shared_ptr<T>> records) {
    auto table = std::make_shared<IdTable<T>>();
    // The key comes from the record itself, so key and record cannot disagree. Records must not be
    // null.
    for (const auto& record : records) table->Add(record->GetUniqueId(), record);
    return table;
}
// A fresh world with the project's templates and a canvas to put rankings on.
class RankingsWorld : public torvane::testing::FreshWorld {
protected:
    void SetUp() override {
        FreshWorld::SetUp();
        // The source path is joined to "/data" by the compiler, so the macro must be a string
        // literal. The folder is set before any test loads a template.
        platform::engine::Resources::SetDataFolder(TORVANE_SOURCE_DIR "/data");
        canvas = platform::ui::Canvas::Create(kWidth, kHeight);
    }
    // Sprites and the data folder are reached through static calls and outlive the fixture, so
    // they are reset here, or the next test would start with them.
    void TearDown() override {
        platform::ui::Sprites::Clear();
        platform::engine::Resources::SetDataFolder({});
        FreshWorld::TearDown();
    }

    static constexpr int kWidth = 640;
    static constexpr int kHeight = 360;
    // Null until SetUp has run.
    platform::ui::Canvas* canvas = nullptr;
};

}  // namespace torvane::screens::testing
