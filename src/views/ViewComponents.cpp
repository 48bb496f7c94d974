/*
 * Lets UI templates create the view components and fill them from JSON fields.
 * RegisterViewComponents hands RegisterAll to the platform as a registrar; when that runs, it
 * registers each component under a name, mostly with a function that copies fields into a new
 * component. The helpers before the registrations read the shapes that several components or
 * settings need, such as tween settings, safe-area sides and lists of paths. An absent optional
 * field leaves the component's own default, while a malformed one goes to Fault, and the code
 * after a Fault call relies on it not returning.
 */
#include "views/ViewComponents.h"

#include <string>
#include <vector>

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiComponents.h"
#include "platform/ui/UiFields.h"
#include "platform/ui/UiTemplate.h"
#include "views/BackgroundFader.h"
#include "views/FadeTransition.h"
#include "views/LocalizedLabel.h"
#include "views/MultipleToggleItem.h"
#include "views/SafeAreaFitter.h"
#include "views/SnapScroll.h"
#include "views/ToggleItem.h"
#include "views/UiTweens.h"
#include "views/effects/CustomGradientEffect.h"
#include "views/effects/GradientEffectAlpha.h"
#include "views/effects/ImageFillExtension.h"
#include "views/effects/SetUpHighlightAnimation.h"
#include "views/effects/SetUv2Effect.h"
#include "views/effects/UIMeshRenderer.h"
#include "views/effects/UISkinnedMeshRenderer.h"
#include "views/effects/VertexColorEffect.h"

namespace torvane::views {

namespace {

using namespace platform::ui::fields;
using platform::engine::Color;
using platform::engine::ComponentRegistry;
using platform::engine::TemplateContext;
using platform::engine::Vector2;
using platform::engine::Vector3;
using platform::tween::Ease;
using platform::tween::LoopType;

// The names of the eases, in the library's order from Linear.
constexpr const char* kEaseNames[] = {"Linear",    "InSine",     "OutSine",     "InOutSine",    "InQuad",    "OutQuad",    "InOutQuad",
                                      "InCubic",   "OutCubic",   "InOutCubic",  "InQuart",      "OutQuart",  "InOutQuart", "InQuint",
                                      "OutQuint",  "InOutQuint", "InExpo",      "OutExpo",      "InOutExpo", "InCirc",     "OutCirc",
                                      "InOutCirc", "InElastic",  "OutElastic",  "InOutElastic", "InBack",    "OutBack",    "InOutBack",
                                      "InBounce",  "OutBounce",  "InOutBounce", "Flash",        "InFlash",   "OutFlash",   "InOutFlash"};
// Linear has the value 1 and the 35 names run up to InOutFlash, so the count must equal that last
// value. This checks the count only: two swapped names would still compile and select the wrong
// ease.
static_assert(std::size(kEaseNames) == static_cast<std::size_t>(Ease::InOutFlash), "an ease without a name");

// A member that must be an object of fields of its own ("tweenInfo", "scaler", "top").
const json* Group(const json& fields, const char* key) {
    // Null means the key is absent, and callers then skip the whole group. A key that is present
    // with another type, such as a number, is a fault and not treated as absent.
    const json* group = Member(fields, key);
    if (group && !group->is_object()) Fault(key, "must be an object of fields");
    return group;
}

void ReadEase(const json& fields, Ease& ease) {
    const json* value = Member(fields, "easeType");
    if (!value) return;
    if (value->is_string()) {
        // Handled apart because the table starts at Linear. Unset is also the value that makes
        // SetTweenParams use the animation curve instead of a named ease.
        if (value->get<std::string>() == "Unset") {
            ease = Ease::Unset;
            return;
        }
        for (std::size_t i = 0; i < std::size(kEaseNames); ++i) {
            if (value->get<std::string>() == kEaseNames[i]) {
                // The table starts at index 0 but the enum at 1 for Linear: "OutQuad" is at index
                // 5 and becomes the ease with value 6.
                ease = static_cast<Ease>(i + 1);
                return;
            }
        }
    }
    // Reached both by a value that is not a string and by an unknown name. The comparison is
    // exact, so "outquad" ends here too.
    Fault("easeType", "must be Unset or the name of an ease (Linear, OutQuad, InOutBack ...)");
}

// Keys as [time, value] or [time, value, inTangent, outTangent].
void ReadCurve(const json& fields, platform::engine::AnimationCurve& curve) {
    const json* keys = Member(fields, "animationCurve");
    if (!keys) return;
    // An empty array passes this check and yields a curve without keys, which replaces the default
    // one.
    if (!keys->is_array()) Fault("animationCurve", "must list keys [time, value] or [time, value, in, out]");
    std::vector<platform::engine::Keyframe> frames;
    for (const json& key : *keys) {
        // The size is tested before the entries are read below. [0, 1] and [0, 1, 0, 2] pass; [0,
        // 1, 0] is refused, since one tangent without the other has no meaning here.
        const bool shaped = key.is_array() && (key.size() == 2 || key.size() == 4) &&
                            std::all_of(key.begin(), key.end(), [](const json& number) { return number.is_number(); });
        if (!shaped) Fault("animationCurve", "must list keys [time, value] or [time, value, in, out]");
        if (key.size() == 2) {
            // The short form leaves the tangents to the Keyframe constructor.
            frames.emplace_back(key[0].get<float>(), key[1].get<float>());
        } else {
            frames.emplace_back(key[0].get<float>(), key[1].get<float>(), key[2].get<float>(), key[3].get<float>());
        }
    }
    // Assigned only after every key has passed, so a bad key cannot leave a half-read curve
    // behind.
    curve = platform::engine::AnimationCurve(std::move(frames));
}

// "tweenInfo" of any tween: the shared settings, then `more` for the tween's own.
template <class Info, class More>
void ReadTweenInfo(const json& fields, Info& info, More more) {
    // The tween's own fields live in this same object, beside the duration. Without "tweenInfo"
    // nothing is read, `more` is not called, and every setting keeps its default.
    const json* group = Group(fields, "tweenInfo");
    if (!group) return;
    const json& tween = *group;
    ReadFloat(tween, "duration", [&](float v) {
        // The negated comparison also refuses NaN, which `v < 0` would let through. A duration of
        // 0 is accepted.
        if (!(v >= 0.0f)) Fault("duration", "must be 0 or more");
        info.duration = v;
    });
    ReadFloat(tween, "startDelay", [&](float v) { info.startDelay = v; });
    ReadCurve(tween, info.animationCurve);
    ReadEase(tween, info.easeType);
    ReadChoice(
        tween, "loopType",
        {std::pair{"Restart", LoopType::Restart}, std::pair{"Yoyo", LoopType::Yoyo}, std::pair{"Incremental", LoopType::Incremental}},
        info.loopType);
    // Taken without a range check, because -1 is a valid count.
    ReadInt(tween, "numberOfLoops", [&](int loops) { info.numberOfLoops = loops; });
    // Gets the inner object, not `fields`, so a "startAlpha" written next to "tweenInfo" instead
    // of inside it is not read.
    more(tween);
}

// A side is either a bool (enabled, inward) or {"enabled", "reverse"}.
void ReadSide(const json& fields, const char* key, SafeAreaFitter::Side& side) {
    // The short form sets both flags, so "top": true also clears an earlier reverse. The object
    // form below changes only the flags it names: {"reverse": true} leaves enabled as it was.
    if (const json* flag = Member(fields, key); flag && flag->is_boolean()) {
        side.enabled = flag->get<bool>();
        side.reverse = false;
        return;
    }
    // A value that is neither a bool nor an object is reported by Group.
    const json* group = Group(fields, key);
    if (!group) return;
    ReadBool(*group, "enabled", side.enabled);
    ReadBool(*group, "reverse", side.reverse);
}

// ReadColor delivers a Color, while the gradient effect's two colours are stored as Color32.
platform::engine::Color32 Bytes(Color color) { return platform::engine::Color32(color); }

void ReadAlphaByte(const json& fields, const char* key, std::uint8_t& target) {
    ReadInt(fields, key, [&](int value) {
        // Must come before the cast, which would wrap: 256 would become 0 and turn an opaque
        // corner transparent.
        if (value < 0 || value > 255) Fault(key, "must be an alpha from 0 to 255");
        target = static_cast<std::uint8_t>(value);
    });
}

template <class T>
std::vector<platform::engine::Ref<T>> ReadReferences(const json& fields, const char* key, const TemplateContext& context) {
    // An absent list and an empty one both return an empty vector. A caller that must tell them
    // apart has to test Member first, as ToggleItem does for "_titles".
    std::vector<platform::engine::Ref<T>> found;
    const json* list = Member(fields, key);
    if (!list) return found;
    if (!list->is_array()) Fault(key, "must list paths of objects of the template");
    for (const json& path : *list) {
        if (!path.is_string()) Fault(key, "must list paths of objects of the template");
        // ReadReference looks up a path by key inside an object, so each path is wrapped in a
        // small object under the list's own key. The entry "Header/Title" of "_titles" becomes
        // {"_titles": "Header/Title"}, and the results keep the order of the list.
        const json one = {{key, path}};
        found.push_back(ReadReference<T>(one, key, context));
    }
    return found;
}

// The four registrations differ only in the fields they add to the shared settings. The values
// have to be in place before a component's tween is first made, because CreateTween copies them
// and the tween is then cached.
void RegisterTweens() {
    ComponentRegistry::Register<TweenAlpha>("TweenAlpha", [](TweenAlpha& tween, const json& fields, const TemplateContext&) {
        ReadTweenInfo(fields, tween.tweenInfo, [&](const json& info) {
            ReadFloat(info, "startAlpha", [&](float v) { tween.tweenInfo.startAlpha = v; });
            ReadFloat(info, "endAlpha", [&](float v) { tween.tweenInfo.endAlpha = v; });
        });
    });
    ComponentRegistry::Register<TweenPosition>("TweenPosition", [](TweenPosition& tween, const json& fields, const TemplateContext&) {
        ReadTweenInfo(fields, tween.tweenInfo, [&](const json& info) {
            ReadVector3(info, "start", [&](Vector3 v) { tween.tweenInfo.start = v; });
            ReadVector3(info, "end", [&](Vector3 v) { tween.tweenInfo.end = v; });
        });
    });
    ComponentRegistry::Register<TweenRotation>("TweenRotation", [](TweenRotation& tween, const json& fields, const TemplateContext&) {
        ReadTweenInfo(fields, tween.tweenInfo, [&](const json& info) {
            ReadVector3(info, "start", [&](Vector3 v) { tween.tweenInfo.start = v; });
            // A turn to add, not a rotation to reach: under an unrotated parent, start (0, 0, 30)
            // with end (0, 0, 90) finishes at 120 degrees about z.
            ReadVector3(info, "end", [&](Vector3 v) { tween.tweenInfo.end = v; });
        });
    });
    ComponentRegistry::Register<TweenScale>("TweenScale", [](TweenScale& tween, const json& fields, const TemplateContext&) {
        ReadTweenInfo(fields, tween.tweenInfo, [&](const json& info) {
            // Both scales default to one, so a template that gives only startScale animates from
            // it to the normal size.
            ReadVector3(info, "startScale", [&](Vector3 v) { tween.tweenInfo.startScale = v; });
            ReadVector3(info, "endScale", [&](Vector3 v) { tween.tweenInfo.endScale = v; });
        });
    });
}

void RegisterWidgets() {
    ComponentRegistry::Register<SnapScroll>("SnapScroll", [](SnapScroll& snap, const json& fields, const TemplateContext& context) {
        // The scroll view's fields and the snapping ones sit side by side in the same object; only
        // the scaler settings are nested.
        ReadScrollRectFields(snap, fields, context);
        ReadFloat(fields, "snapSpeed", [&](float v) { snap.snapSpeed = v; });
        ReadFloat(fields, "minVelocityToSnap", [&](float v) { snap.minVelocityToSnap = v; });
        if (const json* scaler = Group(fields, "scaler")) {
            ReadBool(*scaler, "enabled", snap.scaler.enabled);
            // The key is spelled like the member, and templates must use this spelling for the
            // value to be read.
            ReadFloat(*scaler, "threshHold", [&](float v) {
                // Refuses 0, negative values and NaN alike.
                if (!(v > 0.0f)) Fault("threshHold", "must be above 0");
                snap.scaler.threshHold = v;
            });
            ReadFloat(*scaler, "bigScale", [&](float v) { snap.scaler.bigScale = v; });
            ReadFloat(*scaler, "smallScale", [&](float v) { snap.scaler.smallScale = v; });
        }
    });
    ComponentRegistry::Register<SafeAreaFitter>("SafeAreaFitter", [](SafeAreaFitter& fitter, const json& fields, const TemplateContext&) {
        // Each side is read on its own, so a template needs to list only the edges whose defaults
        // it changes.
        ReadSide(fields, "top", fitter.top);
        ReadSide(fields, "bottom", fitter.bottom);
        ReadSide(fields, "left", fitter.left);
        ReadSide(fields, "right", fitter.right);
    });
    ComponentRegistry::Register<ToggleItem>("ToggleItem", [](ToggleItem& item, const json& fields, const TemplateContext& context) {
        // SetLooks takes both looks in one call. If only one key is given, the other look is
        // passed as null; if neither is given, the call is skipped and the item keeps what it has.
        if (Member(fields, "_on") || Member(fields, "_off")) {
            // A look is a whole object, but it is referenced through its RectTransform, from which
            // the entity is then taken.
            const auto on = Member(fields, "_on") ? ReadReference<platform::ui::RectTransform>(fields, "_on", context) : nullptr;
            const auto off = Member(fields, "_off") ? ReadReference<platform::ui::RectTransform>(fields, "_off", context) : nullptr;
            item.SetLooks(on ? on->entity() : nullptr, off ? off->entity() : nullptr);
        }
        // Tested here because ReadReferences cannot show whether the list was absent. A "_titles"
        // that is present but empty hands SetTitles an empty list.
        if (Member(fields, "_titles")) {
            std::vector<platform::ui::Text*> titles;
            for (const auto& title : ReadReferences<platform::ui::Text>(fields, "_titles", context)) titles.push_back(title.Get());
            item.SetTitles(std::move(titles));
        }
    });
    ComponentRegistry::Register<MultipleToggleItem>(
        "MultipleToggleItem", [](MultipleToggleItem& row, const json& fields, const TemplateContext& context) {
            // Unlike the toggle's looks, the title and the content are read without testing Member
            // first, so how an absent one is treated is up to ReadReference.
            platform::engine::Ref<platform::ui::Text> title = ReadReference<platform::ui::Text>(fields, "_title", context);
            platform::engine::Ref<platform::ui::RectTransform> content =
                ReadReference<platform::ui::RectTransform>(fields, "_content", context);
            // Stays null unless "itemTemplate" is read, and Bind then receives null for it.
            std::shared_ptr<const platform::ui::UiTemplate> itemTemplate;
            ReadString(fields, "itemTemplate", [&](const std::string& name) {
                std::string error;
                // The item template is loaded while the row's own fields are being read, so a bad
                // name fails along with the template that uses it. The loader's reason is appended
                // to the fault.
                itemTemplate = platform::ui::UiTemplate::Load(name, error);
                if (!itemTemplate) Fault("itemTemplate", "names a template that does not load: " + error);
            });
            // The three parts are collected first because Bind takes them together.
            row.Bind(title.Get(), std::move(itemTemplate), content.Get());
        });
    ComponentRegistry::Register<BackgroundFader>(
        "BackgroundFader", [](BackgroundFader& fader, const json& fields, const TemplateContext& context) {
            if (Member(fields, "imageBackground"))
                fader.imageBackground = ReadReference<platform::ui::Image>(fields, "imageBackground", context);
        });
    ComponentRegistry::Register<FadeTransition>(
        "FadeTransition", [](FadeTransition& fade, const json& fields, const TemplateContext& context) {
            // SetOverlay takes the canvas group itself and not a reference that may be empty, so
            // the call is made only when the key is present.
            if (Member(fields, "overlay")) fade.SetOverlay(*ReadReference<platform::ui::CanvasGroup>(fields, "overlay", context));
        });
    ComponentRegistry::Register<LocalizedLabel>("LocalizedLabel", [](LocalizedLabel& text, const json& fields, const TemplateContext&) {
        // Set replaces the key and the parameters together, so both start from the label's current
        // values. A template that gives only "key" thereby keeps the existing parameters.
        std::string key = text.key();
        std::vector<std::string> texts = text.parameters();
        ReadString(fields, "key", [&](const std::string& value) { key = value; });
        if (const json* parameters = Member(fields, "parameters")) {
            if (!parameters->is_array()) Fault("parameters", "must list texts");
            // Cleared only once a list is known to be there: the listed texts replace the old ones
            // instead of joining them, and an empty list removes them all.
            texts.clear();
            for (const json& parameter : *parameters) {
                if (!parameter.is_string()) Fault("parameters", "must list texts");
                texts.push_back(parameter.get<std::string>());
            }
        }
        text.Set(std::move(key), std::move(texts));
    });
}

// The field names repeat the members letter for letter, including capitals, leading underscores
// and spellings such as "_cicleTime". They are part of the template format, so renaming a key here
// stops existing templates from setting that field.
void RegisterEffects() {
    ComponentRegistry::Register<CustomGradientEffect>("CustomGradientEffect",
                                                      [](CustomGradientEffect& effect, const json& fields, const TemplateContext&) {
                                                          ReadChoice(fields, "GradientType",
                                                                     {std::pair{"Vertical", CustomGradientEffect::Type::Vertical},
                                                                      std::pair{"Horizontal", CustomGradientEffect::Type::Horizontal}},
                                                                     effect.GradientType);
                                                          ReadFloat(fields, "Offset", [&](float v) { effect.Offset = v; });
                                                          ReadColor(fields, "StartColor", [&](Color c) { effect.StartColor = Bytes(c); });
                                                          ReadColor(fields, "EndColor", [&](Color c) { effect.EndColor = Bytes(c); });
                                                          ReadBool(fields, "AnimateColor", effect.AnimateColor);
                                                      });
    ComponentRegistry::Register<GradientEffectAlpha>("GradientEffectAlpha",
                                                     [](GradientEffectAlpha& effect, const json& fields, const TemplateContext&) {
                                                         // Despite their names, these four fields hold only
                                                         // an alpha, written as a whole number from 0 to 255,
                                                         // and not a colour.
                                                         ReadAlphaByte(fields, "_topLeftColor", effect._topLeftColor);
                                                         ReadAlphaByte(fields, "_topRightColor", effect._topRightColor);
                                                         ReadAlphaByte(fields, "_bottomLeftColor", effect._bottomLeftColor);
                                                         ReadAlphaByte(fields, "_bottomRightColor", effect._bottomRightColor);
                                                         ReadBool(fields, "_multipleLines", effect._multipleLines);
                                                     });
    ComponentRegistry::Register<ImageFillExtension>(
        "ImageFillExtension", [](ImageFillExtension& effect, const json& fields, const TemplateContext&) {
            ReadVector2(fields, "_topLeftOffset", [&](Vector2 v) { effect._topLeftOffset = v; });
            ReadVector2(fields, "_topRightOffset", [&](Vector2 v) { effect._topRightOffset = v; });
            ReadVector2(fields, "_bottomLeftOffset", [&](Vector2 v) { effect._bottomLeftOffset = v; });
            ReadVector2(fields, "_bottomRightOffset", [&](Vector2 v) { effect._bottomRightOffset = v; });
        });
    ComponentRegistry::Register<SetUv2Effect>("SetUv2Effect", [](SetUv2Effect& effect, const json& fields, const TemplateContext&) {
        ReadVector2(fields, "_offset", [&](Vector2 v) { effect._offset = v; });
        ReadVector2(fields, "_tiling", [&](Vector2 v) { effect._tiling = v; });
    });
    ComponentRegistry::Register<VertexColorEffect>("VertexColorEffect",
                                                   [](VertexColorEffect& effect, const json& fields, const TemplateContext&) {
                                                       const json* colors = Member(fields, "_colors");
                                                       if (!colors) return;
                                                       // An empty list is refused, so a template can leave
                                                       // out "_colors" but cannot set it to nothing.
                                                       if (!colors->is_array() || colors->empty())
                                                           Fault("_colors", "must list at least one colour");
                                                       // Gathered apart and moved in at the end, so the
                                                       // template's colours replace the effect's defaults
                                                       // and are not appended to them.
                                                       std::vector<Color> read;
                                                       for (const json& color : *colors) {
                                                           // Wrapped under the list's key for the same reason
                                                           // as in ReadReferences: ReadColor reads a colour by
                                                           // key from an object.
                                                           const json one = {{"_colors", color}};
                                                           ReadColor(one, "_colors", [&](Color c) { read.push_back(c); });
                                                       }
                                                       effect._colors = std::move(read);
                                                   });
    ComponentRegistry::Register<SetUpHighlightAnimation>("SetUpHighlightAnimation",
                                                         [](SetUpHighlightAnimation& effect, const json& fields, const TemplateContext&) {
                                                             ReadVector2(fields, "_direction", [&](Vector2 v) { effect._direction = v; });
                                                             ReadColor(fields, "_color", [&](Color c) { effect._color = c; });
                                                             ReadFloat(fields, "_width", [&](float v) { effect._width = v; });
                                                             ReadFloat(fields, "_cicleTime", [&](float v) { effect._cicleTime = v; });
                                                             ReadFloat(fields, "_timeStep", [&](float v) { effect._timeStep = v; });
                                                             ReadBool(fields, "_fadeOnBothSides", effect._fadeOnBothSides);
                                                         });
    // The two mesh renderers are registered by name alone, with no function to read fields for
    // them.
    ComponentRegistry::Register<UIMeshRenderer>("UIMeshRenderer");
    ComponentRegistry::Register<UISkinnedMeshRenderer>("UISkinnedMeshRenderer");
}

// The three groups register different names and do not use each other's results, so their order
// does not matter.
void RegisterAll() {
    RegisterTweens();
    RegisterWidgets();
    RegisterEffects();
}

}  // namespace

// Only passes on the function's address; the components are registered when the platform runs it.
// Nothing here remembers an earlier call, so the promise that repeated calls do no harm rests on
// how the platform treats the same registrar given twice.
void RegisterViewComponents() { platform::ui::AddUiComponentRegistrar(&RegisterAll); }

}  // namespace torvane::views
