#include "platform/ui/UiComponents.h"

#include <stdexcept>
#include <string>

#include "platform/engine/core/ComponentRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/VerticalLayoutGroup.h"

namespace torvane::platform::ui {

namespace {

using engine::ComponentRegistry;
using engine::TemplateContext;
using nlohmann::json;

[[noreturn]] void Fault(const char* key, const std::string& what) { throw std::invalid_argument(std::string("\"") + key + "\" " + what); }

const json* Member(const json& fields, const char* key) {
    const auto found = fields.find(key);
    return found == fields.end() ? nullptr : &*found;
}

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

void ReadBool(const json& fields, const char* key, bool& target) {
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

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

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
        if (text.size() == 7 || text.size() == 9) {
            std::uint8_t bytes[4] = {0, 0, 0, 255};
            bool good = text[0] == '#';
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
engine::Ref<T> ReadReference(const json& fields, const char* key, const TemplateContext& context) {
    const json* value = Member(fields, key);
    if (!value) return nullptr;
    if (!value->is_string()) Fault(key, "must be the path of an object of the template");
    engine::Entity* object = context.Find(value->get<std::string>());
    if (!object) Fault(key, "names no object of the template: \"" + value->get<std::string>() + "\"");
    if constexpr (std::is_same_v<T, RectTransform>) {
        return &RectTransform::Of(*object);
    } else {
        T* component = object->GetComponent<T>();
        if (!component) Fault(key, "names \"" + value->get<std::string>() + "\", which has no such component");
        return component;
    }
}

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
    std::string allowed;
    for (const auto& [name, choice] : choices) allowed += (allowed.empty() ? "" : ", ") + std::string(name);
    Fault(key, "must be one of " + allowed);
}

template <class Group>
void ReadPadding(const json& fields, Group& group) {
    const json* padding = Member(fields, "padding");
    if (!padding) return;
    if (!padding->is_array() || padding->size() != 4) Fault("padding", "must be four whole numbers: left, right, top, bottom");
    for (const auto& side : *padding) {
        if (!side.is_number_integer()) Fault("padding", "must be four whole numbers: left, right, top, bottom");
    }
    group.paddingLeft = (*padding)[0].get<int>();
    group.paddingRight = (*padding)[1].get<int>();
    group.paddingTop = (*padding)[2].get<int>();
    group.paddingBottom = (*padding)[3].get<int>();
}

void ReadGraphic(Graphic& graphic, const json& fields) {
    ReadColor(fields, "color", [&](engine::Color color) { graphic.SetColor(color); });
    ReadBool(fields, "raycastTarget", graphic.raycastTarget);
}

void RegisterAll() {
    ComponentRegistry::Register<RectTransform>("RectTransform", [](RectTransform& rect, const json& fields, const TemplateContext&) {
        ReadVector2(fields, "anchorMin", [&](engine::Vector2 v) { rect.SetAnchorMin(v); });
        ReadVector2(fields, "anchorMax", [&](engine::Vector2 v) { rect.SetAnchorMax(v); });
        ReadVector2(fields, "pivot", [&](engine::Vector2 v) { rect.SetPivot(v); });
        ReadVector2(fields, "anchoredPosition", [&](engine::Vector2 v) { rect.SetAnchoredPosition(v); });
        ReadVector2(fields, "sizeDelta", [&](engine::Vector2 v) { rect.SetSizeDelta(v); });
        ReadVector2(fields, "offsetMin", [&](engine::Vector2 v) { rect.SetOffsetMin(v); });
        ReadVector2(fields, "offsetMax", [&](engine::Vector2 v) { rect.SetOffsetMax(v); });
    });
    ComponentRegistry::Register<Image>("Image", [](Image& image, const json& fields, const TemplateContext&) {
        ReadGraphic(image, fields);
        ReadString(fields, "sprite", [&](const std::string& name) { image.SetSprite(Sprites::Find(name)); });
        Image::Type type = image.type();
        ReadChoice(fields, "type",
                   {std::pair{"Simple", Image::Type::Simple}, std::pair{"Filled", Image::Type::Filled},
                    std::pair{"Sliced", Image::Type::Sliced}, std::pair{"Tiled", Image::Type::Tiled}},
                   type);
        image.SetType(type);
        Image::FillMethod method = image.fillMethod();
        ReadChoice(fields, "fillMethod",
                   {std::pair{"Horizontal", Image::FillMethod::Horizontal}, std::pair{"Vertical", Image::FillMethod::Vertical},
                    std::pair{"Radial360", Image::FillMethod::Radial360}},
                   method);
        image.SetFillMethod(method);
        Image::FillOrigin origin = image.fillOrigin();
        ReadChoice(fields, "fillOrigin", {std::pair{"Start", Image::FillOrigin::Start}, std::pair{"End", Image::FillOrigin::End}}, origin);
        image.SetFillOrigin(origin);
        ReadFloat(fields, "fillAmount", [&](float amount) { image.SetFillAmount(amount); });
        bool clockwise = image.fillClockwise();
        ReadBool(fields, "fillClockwise", clockwise);
        image.SetFillClockwise(clockwise);
        bool preserve = image.preserveAspect();
        ReadBool(fields, "preserveAspect", preserve);
        image.SetPreserveAspect(preserve);
    });
    ComponentRegistry::Register<Text>("Text", [](Text& text, const json& fields, const TemplateContext&) {
        ReadGraphic(text, fields);
        ReadString(fields, "text", [&](const std::string& value) { text.SetText(value); });
        ReadFloat(fields, "fontSize", [&](float size) { text.SetFontSize(size); });
        HorizontalAlignment horizontal = text.horizontalAlignment();
        VerticalAlignment vertical = text.verticalAlignment();
        ReadChoice(fields, "horizontal",
                   {std::pair{"Left", HorizontalAlignment::Left}, std::pair{"Center", HorizontalAlignment::Center},
                    std::pair{"Right", HorizontalAlignment::Right}},
                   horizontal);
        ReadChoice(fields, "vertical",
                   {std::pair{"Top", VerticalAlignment::Top}, std::pair{"Middle", VerticalAlignment::Middle},
                    std::pair{"Bottom", VerticalAlignment::Bottom}},
                   vertical);
        text.SetAlignment(horizontal, vertical);
        bool wrap = text.wordWrap();
        ReadBool(fields, "wordWrap", wrap);
        text.SetWordWrap(wrap);
    });
    ComponentRegistry::Register<Button>("Button", [](Button& button, const json& fields, const TemplateContext&) {
        ReadBool(fields, "interactable", button.interactable);
    });
    ComponentRegistry::Register<Toggle>("Toggle", [](Toggle& toggle, const json& fields, const TemplateContext& context) {
        ReadBool(fields, "interactable", toggle.interactable);
        if (Member(fields, "graphic")) toggle.graphic = ReadReference<Graphic>(fields, "graphic", context);
        bool on = toggle.isOn();
        ReadBool(fields, "isOn", on);
        toggle.SetIsOnWithoutNotify(on);
    });
    ComponentRegistry::Register<Slider>("Slider", [](Slider& slider, const json& fields, const TemplateContext& context) {
        ReadBool(fields, "interactable", slider.interactable);
        ReadBool(fields, "wholeNumbers", slider.wholeNumbers);
        if (Member(fields, "fillRect")) slider.fillRect = ReadReference<RectTransform>(fields, "fillRect", context);
        if (Member(fields, "handleRect")) slider.handleRect = ReadReference<RectTransform>(fields, "handleRect", context);
        float minValue = slider.minValue();
        float maxValue = slider.maxValue();
        ReadFloat(fields, "minValue", [&](float v) { minValue = v; });
        ReadFloat(fields, "maxValue", [&](float v) { maxValue = v; });
        slider.SetRange(minValue, maxValue);
        ReadFloat(fields, "value", [&](float v) { slider.SetValueWithoutNotify(v); });
    });
    ComponentRegistry::Register<InputField>("InputField", [](InputField& field, const json& fields, const TemplateContext& context) {
        ReadBool(fields, "interactable", field.interactable);
        if (const json* limit = Member(fields, "characterLimit")) {
            if (!limit->is_number_integer() || limit->get<int>() < 0) Fault("characterLimit", "must be a whole number, 0 or more");
            field.characterLimit = limit->get<int>();
        }
        if (Member(fields, "textComponent")) field.textComponent = ReadReference<Text>(fields, "textComponent", context);
        if (Member(fields, "placeholder")) field.placeholder = ReadReference<Graphic>(fields, "placeholder", context);
        ReadString(fields, "text", [&](const std::string& text) { field.SetTextWithoutNotify(text); });
    });
    ComponentRegistry::Register<CanvasGroup>("CanvasGroup", [](CanvasGroup& group, const json& fields, const TemplateContext&) {
        ReadFloat(fields, "alpha", [&](float alpha) { group.SetAlpha(alpha); });
        ReadBool(fields, "interactable", group.interactable);
        ReadBool(fields, "blocksRaycasts", group.blocksRaycasts);
    });
    ComponentRegistry::Register<RectMask>("RectMask");
    ComponentRegistry::Register<ScrollRect>("ScrollRect", [](ScrollRect& scroll, const json& fields, const TemplateContext& context) {
        if (Member(fields, "content")) scroll.content = ReadReference<RectTransform>(fields, "content", context);
        if (Member(fields, "viewport")) scroll.viewport = ReadReference<RectTransform>(fields, "viewport", context);
        ReadBool(fields, "horizontal", scroll.horizontal);
        ReadBool(fields, "vertical", scroll.vertical);
        ReadChoice(fields, "movementType",
                   {std::pair{"Unrestricted", ScrollRect::MovementType::Unrestricted},
                    std::pair{"Elastic", ScrollRect::MovementType::Elastic}, std::pair{"Clamped", ScrollRect::MovementType::Clamped}},
                   scroll.movementType);
        ReadFloat(fields, "elasticity", [&](float v) { scroll.elasticity = v; });
        ReadBool(fields, "inertia", scroll.inertia);
        ReadFloat(fields, "decelerationRate", [&](float v) { scroll.decelerationRate = v; });
        ReadFloat(fields, "scrollSensitivity", [&](float v) { scroll.scrollSensitivity = v; });
    });
    ComponentRegistry::Register<HorizontalLayoutGroup>("HorizontalLayoutGroup",
                                                       [](HorizontalLayoutGroup& row, const json& fields, const TemplateContext&) {
                                                           ReadPadding(fields, row);
                                                           ReadFloat(fields, "spacing", [&](float v) { row.spacing = v; });
                                                           ReadChoice(fields, "childAlignment",
                                                                      {std::pair{"Top", HorizontalLayoutGroup::ChildAlignment::Top},
                                                                       std::pair{"Middle", HorizontalLayoutGroup::ChildAlignment::Middle},
                                                                       std::pair{"Bottom", HorizontalLayoutGroup::ChildAlignment::Bottom}},
                                                                      row.childAlignment);
                                                           ReadBool(fields, "childControlWidth", row.childControlWidth);
                                                           ReadBool(fields, "childControlHeight", row.childControlHeight);
                                                       });
    ComponentRegistry::Register<VerticalLayoutGroup>("VerticalLayoutGroup",
                                                     [](VerticalLayoutGroup& column, const json& fields, const TemplateContext&) {
                                                         ReadPadding(fields, column);
                                                         ReadFloat(fields, "spacing", [&](float v) { column.spacing = v; });
                                                         ReadBool(fields, "childControlWidth", column.childControlWidth);
                                                     });
    ComponentRegistry::Register<LayoutElement>("LayoutElement", [](LayoutElement& element, const json& fields, const TemplateContext&) {
        ReadFloat(fields, "preferredWidth", [&](float v) { element.preferredWidth = v; });
        ReadFloat(fields, "preferredHeight", [&](float v) { element.preferredHeight = v; });
    });
    ComponentRegistry::Register<ContentSizeFitter>("ContentSizeFitter",
                                                   [](ContentSizeFitter& fitter, const json& fields, const TemplateContext&) {
                                                       ReadBool(fields, "fitWidth", fitter.fitWidth);
                                                       ReadBool(fields, "fitHeight", fitter.fitHeight);
                                                   });
}

}  // namespace

void RegisterUiComponents() {
    // Registered types outlive world resets, so once per run is enough.
    static const bool registered = (RegisterAll(), true);
    (void)registered;
}

}  // namespace torvane::platform::ui
