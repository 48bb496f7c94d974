#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "foundation/core/TimeSpan.h"
#include "foundation/core/TypeName.h"
#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/physics/RaycastHit.h"

namespace torvane {

// The game's static utilities. Their text operations (UtilsText.cpp) format numbers and times
// for the menus and the race; numbers round half away from zero.
class Utils {
public:
    // The ordinal suffix of n in the selected language ("st", "nd", "rd", "th" in English);
    // "" for a negative n.
    static std::string GetLocalizedOrdinalSuffix(int n);
    // n in decimal followed by its ordinal suffix.
    static std::string ToOrdinal(int n);

    // "#,##0" with a space between groups: 1234567 gives "1 234 567".
    static std::string FormatNumberSpace(double number);
    template <std::integral T>
    static std::string FormatNumberSpace(T number) {
        return FormatIntegerSpace(static_cast<std::int64_t>(number));
    }

    // The standard fixed-point format "F<decimals>": 2.5 with 0 decimals gives "3".
    static std::string FormatFixed(double value, int decimals);

    // "mm:ss.fff" of the time rounded to the millisecond; whole hours are not shown.
    static std::string FormatTimeForRacing(double timeInSeconds);

    // The largest one or two units of the span after adding 999 ms: "5m  3s", "2h  5m ", "1h ".
    static std::string FormatTimeSpanShorter(TimeSpan time);

    // Scene and physics operations (UtilsScene.cpp).

    // Local position zero, local rotation identity, local scale one.
    static void ResetLocal(platform::engine::Transform& transform);

    // The index of the nearest of the first `count` hits; the first of equal distances wins,
    // and 0 when count is 0 or no distance is finite. A count past the hits is a programming error.
    static int GetClosestRaycastHitIndex(std::span<const platform::engine::RaycastHit> hits, int count);

    // The T of the active object tagged with T's simple type name; null when no object has
    // that tag or the tagged object has no T.
    template <typename T>
    static T* FindTypeTag() {
        auto* object = platform::engine::Entity::FindWithTag(SimpleTypeName<T>());
        return object ? object->template GetComponent<T>() : nullptr;
    }

    // The T of every active object with that tag, in the engine's order (null for an object
    // without one); none, not an empty list, when no object has the tag.
    template <typename T>
    static std::optional<std::vector<T*>> FindTypeTagList() {
        const auto objects = platform::engine::Entity::FindEntitiesWithTag(SimpleTypeName<T>());
        if (objects.empty()) return std::nullopt;
        std::vector<T*> found;
        found.reserve(objects.size());
        for (auto* object : objects) found.push_back(object->template GetComponent<T>());
        return found;
    }

private:
    static std::string FormatIntegerSpace(std::int64_t number);
};

}  // namespace torvane
