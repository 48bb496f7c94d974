/*
 * Turns the members of a component's JSON into typed values. The readers defined here look a
 * member up through Member, check its shape, then hand the value to a callable or store it in the
 * caller's variable. An absent member leaves the caller's present value alone, except that
 * ReadReference gives null for it. A failed check ends in Fault, which throws, so a value is
 * passed on only once its whole shape has been checked.
 */
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/engine/core/ComponentRegistry.h"
#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/math/Color.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/math/Vector3.h"
#include "platform/ui/RectTransform.h"

// The readers of template fields that the UI's components use, for the components of the
// layers above to read theirs the same way. Each reads one member if present and throws
// std::invalid_argument naming it when it has the wrong shape; the template loader turns
// that into an error naming the template, the object and the component.
namespace torvane::platform::ui {
class ScrollRect;
}

namespace torvane::platform::ui::fields {

using nlohmann::json;

// Puts the key in quotes before the text, as in "spacing" must be a number. It never returns, so
// the readers go on after a failed check without a return of their own.
[[noreturn]] inline void Fault(const char* key, const std::string& what) {
    throw std::invalid_argument(std::string("\"") + key + "\" " + what);
}

// Null means the member is absent. A member written as JSON null is present and so fails the shape
// check of its reader. The pointer leads into `fields` and holds only while that object is
// unchanged.
inline const json* Member(const json& fields, const char* key) {
    const auto found = fields.find(key);
    return found == fields.end() ? nullptr : &*found;
}

// The size is tested before the elements because indexing a const array past its end is undefined.
// Whole numbers pass as well as fractions.
template <class Apply>
void ReadVector2(const json& fields, const char* key, Apply apply) {
    const json* value = Member(fields, key);
    if (!value) return;
    if (!value->is_array() || value->size() != 2 || !(*value)[0].is_number() || !(*value)[1].is_number()) Fault(key, "must be two numbers");
    apply(engine::Vector2((*value)[0].get<float>(), (*value)[1].get<float>()));
}

template <class Apply>
void ReadFloat(const json& fields, const char* key, Apply apply) {
    const json* value = Member(fields, key);
    if (!value) return;
    if (!value->is_number()) Fault(key, "must be a number");
    apply(value->get<float>());
}

// Writes to the target only after the check, so the default set by the caller survives an absent
// or faulty member.
inline void ReadBool(const json& fields, const char* key, bool& target) {
    const json* value = Member(fields, key);
    if (!value) return;
    if (!value->is_boolean()) Fault(key, "must be true or false");
    target = value->get<bool>();
}

template <class Apply>
void ReadString(const json& fields, const char* key, Apply apply) {
    const json* value = Member(fields, key);
    if (!value) return;
    if (!value->is_string()) Fault(key, "must be a string");
    apply(value->get<std::string>());
}

// Takes either letter case and gives -1 for any other character, which ReadColor tests for.
inline int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Channels given as an array are passed on as written, without clamping. An array of another
// length, a string of another form or any other type falls through to the fault at the end.
template <class Apply>
void ReadColor(const json& fields, const char* key, Apply apply) {
    const json* value = Member(fields, key);
    if (!value) return;
    if (value->is_array() && value->size() == 4) {
        float channels[4];
        for (int i = 0; i < 4; ++i) {
            if (!(*value)[i].is_number()) Fault(key, "must be four numbers or \"#RRGGBB[AA]\"");
            channels[i] = (*value)[i].get<float>();
        }
        apply(engine::Color(channels[0], channels[1], channels[2], channels[3]));
        return;
    }
    if (value->is_string()) {
        const std::string text = value->get<std::string>();
        // A '#' followed by three or four pairs of digits.
        if (text.size() == 7 || text.size() == 9) {
            // Alpha starts at 255, so the six-digit form is opaque.
            std::uint8_t bytes[4] = {0, 0, 0, 255};
            bool good = text[0] == '#';
            // Reads one pair per channel: in "#FF8000" the pair at c = 1 is "80", 8 * 16 + 0 =
            // 128, and the bytes end as 255, 128, 0, 255. The first bad digit stops the loop and
            // nothing is applied.
            for (std::size_t c = 0; good && c < (text.size() - 1) / 2; ++c) {
                const int high = HexDigit(text[1 + c * 2]);
                const int low = HexDigit(text[2 + c * 2]);
                good = high >= 0 && low >= 0;
                bytes[c] = static_cast<std::uint8_t>(high * 16 + low);
            }
            if (good) {
                apply(engine::Color(engine::Color32(bytes[0], bytes[1], bytes[2], bytes[3])));
                return;
            }
        }
    }
    Fault(key, "must be four numbers or \"#RRGGBB[AA]\"");
}

template <class T>
engine::Ref<T> ReadReference(const json& fields, const char* key, const engine::TemplateContext& context) {
    const json* value = Member(fields, key);
    if (!value) return nullptr;
    if (!value->is_string()) Fault(key, "must be the path of an object of the template");
    engine::Entity* object = context.Find(value->get<std::string>());
    if (!object) Fault(key, "names no object of the template: \"" + value->get<std::string>() + "\"");
    // A rectangle comes from RectTransform::Of instead of a component lookup, so this branch has
    // no fault for a missing component.
    if constexpr (std::is_same_v<T, RectTransform>) {
        return &RectTransform::Of(*object);
    } else {
        T* component = object->GetComponent<T>();
        if (!component) Fault(key, "names \"" + value->get<std::string>() + "\", which has no such component");
        return component;
    }
}

// Names are compared exactly, including case. The target changes only on a match.
template <class Enum, std::size_t N>
void ReadChoice(const json& fields, const char* key, const std::pair<const char*, Enum> (&choices)[N], Enum& target) {
    const json* value = Member(fields, key);
    if (!value) return;
    if (value->is_string()) {
        for (const auto& [name, choice] : choices) {
            if (value->get<std::string>() == name) {
                target = choice;
                return;
            }
        }
    }
    // Reached by an unknown name and by a value that is no string; both get the list of allowed
    // names, separated by commas.
    std::string allowed;
    for (const auto& [name, choice] : choices) allowed += (allowed.empty() ? "" : ", ") + std::string(name);
    Fault(key, "must be one of " + allowed);
}

template <class Apply>
void ReadVector3(const json& fields, const char* key, Apply apply) {
    const json* value = Member(fields, key);
    if (!value) return;
    if (!value->is_array() || value->size() != 3 || !(*value)[0].is_number() || !(*value)[1].is_number() || !(*value)[2].is_number())
        Fault(key, "must be three numbers");
    apply(engine::Vector3((*value)[0].get<float>(), (*value)[1].get<float>(), (*value)[2].get<float>()));
}

// Tests how the number is written, not its value: 3 passes, while 3.0 is parsed as a float and
// refused.
template <class Apply>
void ReadInt(const json& fields, const char* key, Apply apply) {
    const json* value = Member(fields, key);
    if (!value) return;
    if (!value->is_number_integer()) Fault(key, "must be a whole number");
    apply(value->get<int>());
}

// The scroll view's own fields, for the components derived from it.
void ReadScrollRectFields(ScrollRect& scroll, const json& fields, const engine::TemplateContext& context);

}  // namespace torvane::platform::ui::fields
