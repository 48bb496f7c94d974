/*
 * Teaches the component registry to build UI components from the JSON fields of a view template.
 * Each type is registered under the name templates use, with a reader that checks the fields and
 * passes them to the component's setters or members. Readers apply fields in their own fixed
 * order, not in the order the JSON lists them, and several depend on that. Wrong values end in an
 * exception or in Fault, with a message naming the field. RegisterUiComponents installs the
 * built-in set once, and AddUiComponentRegistrar runs further registrars after it.
 */
#include "platform/ui/UiComponents.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/core/ComponentRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/RatioFitter.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RecycledListView.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/SpriteMask.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "platform/ui/UiAnimation.h"
#include "platform/ui/UiFields.h"
#include "platform/ui/UiTemplate.h"
#include "platform/ui/VerticalLayoutGroup.h"

namespace torvane::platform::ui {

namespace {

using engine::ComponentRegistry;
using engine::TemplateContext;
using nlohmann::json;
using namespace fields;

// Works for any group type with the four integer padding members. All the checks come before the
// first assignment, so a refused list leaves the group's padding as it was. The list [4, 6, 10, 0]
// gives left 4, right 6, top 10 and bottom 0.
template <class Group>
void ReadPadding(const json& fields, Group& group) {
    const json* padding = Member(fields, "padding");
    if (!padding) return;
    if (!padding->is_array() || padding->size() != 4) Fault("padding", "must be four whole numbers: left, right, top, bottom");
    for (const auto& side : *padding) {
        // A number written with a fraction, even 4.0, is parsed as floating point and refused
        // here.
        if (!side.is_number_integer()) Fault("padding", "must be four whole numbers: left, right, top, bottom");
    }
    group.paddingLeft = (*padding)[0].get<int>();
    group.paddingRight = (*padding)[1].get<int>();
    group.paddingTop = (*padding)[2].get<int>();
    group.paddingBottom = (*padding)[3].get<int>();
}

// The fields that Image and Text share. The colour goes through SetColor, while raycastTarget is a
// plain member and is written in place.
void ReadGraphic(Graphic& graphic, const json& fields) {
    ReadColor(fields, "color", [&](engine::Color color) { graphic.SetColor(color); });
    ReadBool(fields, "raycastTarget", graphic.raycastTarget);
}

// Looks the name up by exact, case-sensitive comparison. A missing property arrives as null and
// fails like an unknown name, since only strings are compared. The caller's text for the entry
// opens the message, so the faulty track can be found by its index.
UiAnimation::Property ReadProperty(const json& value, const std::string& where) {
    static const std::pair<const char*, UiAnimation::Property> kProperties[] = {
        {"alpha", UiAnimation::Property::Alpha},          {"scale", UiAnimation::Property::Scale},
        {"scale.x", UiAnimation::Property::ScaleX},       {"scale.y", UiAnimation::Property::ScaleY},
        {"position.x", UiAnimation::Property::PositionX}, {"position.y", UiAnimation::Property::PositionY},
        {"width", UiAnimation::Property::Width},          {"height", UiAnimation::Property::Height},
        {"rotation", UiAnimation::Property::Rotation}};
    std::string allowed;
    for (const auto& [name, property] : kProperties) {
        if (value.is_string() && value.get<std::string>() == name) return property;
        // The list of names is gathered while searching, so by the time the loop runs out it holds
        // every allowed name. The comma is put in only once there is a name before it.
        allowed += (allowed.empty() ? "" : ", ") + std::string(name);
    }
    throw std::invalid_argument(where + ".\"property\" must be one of " + allowed);
}

// Fills the settings first, then the two lists. A list that is present replaces the component's
// whole list, and one that is absent leaves it alone. Entries are checked one at a time, and
// messages carry the entry's index, counted from 0.
void ReadAnimation(UiAnimation& animation, const json& fields, const TemplateContext& context) {
    ReadFloat(fields, "duration", [&](float v) { animation.duration = v; });
    ReadBool(fields, "loop", animation.loop);
    ReadBool(fields, "playOnEnable", animation.playOnEnable);
    ReadBool(fields, "unscaledTime", animation.unscaledTime);
    if (const json* tracks = Member(fields, "tracks")) {
        if (!tracks->is_array()) Fault("tracks", "must be a list of {\"target\", \"property\", \"keys\"}");
        animation.tracks.clear();
        for (std::size_t i = 0; i < tracks->size(); ++i) {
            const json& entry = (*tracks)[i];
            const std::string where = "\"tracks\"[" + std::to_string(i) + "]";
            if (!entry.is_object()) throw std::invalid_argument(where + " must be {\"target\", \"property\", \"keys\"}");
            UiAnimation::Track track;
            const std::string path = entry.value("target", std::string());
            // The path is resolved while the template is being read, so the target has to be
            // findable through the context by now. A path that leads nowhere is an error here
            // rather than a track that silently does nothing during play.
            track.target = context.Find(path);
            if (!track.target) throw std::invalid_argument(where + ".\"target\" names no object of the template: \"" + path + "\"");
            track.property = ReadProperty(entry.value("property", json()), where);
            // A missing field becomes null, so absent, non-list and empty keys are all refused by
            // the same test. A track that passes has at least one key for its curve.
            const json keys = entry.value("keys", json());
            if (!keys.is_array() || keys.empty()) throw std::invalid_argument(where + ".\"keys\" must list [time, value] pairs");
            std::vector<engine::Keyframe> points;
            for (const json& key : keys) {
                // The size is tested before key[0] and key[1] are touched, and the types before
                // the conversion to float. [0.5, 1] passes, while [0.5], [0.5, "1"] and [-0.5, 1]
                // do not. Order between pairs is not checked, because Curve sorts them by time.
                if (!key.is_array() || key.size() != 2 || !key[0].is_number() || !key[1].is_number() || key[0].get<float>() < 0.0f)
                    throw std::invalid_argument(where + ".\"keys\" must list [time, value] pairs, times 0 or more");
                points.emplace_back(key[0].get<float>(), key[1].get<float>());
            }
            // Left out, smooth counts as false and the keys are joined by straight lines.
            const json smooth = entry.value("smooth", json(false));
            if (!smooth.is_boolean()) throw std::invalid_argument(where + ".\"smooth\" must be true or false");
            // Curve works out the tangents from the neighbouring keys, so it needs the full list
            // of points and comes after the loop.
            track.curve = UiAnimation::Curve(points, smooth.get<bool>());
            animation.tracks.push_back(std::move(track));
        }
    }
    if (const json* events = Member(fields, "events")) {
        if (!events->is_array()) Fault("events", "must be a list of {\"time\", \"name\"}");
        animation.events.clear();
        for (std::size_t i = 0; i < events->size(); ++i) {
            const json& entry = (*events)[i];
            // The order of the tests matters: value turns a missing field into null, which fails
            // the type test, whereas entry["time"] on a const object requires the key to exist.
            // Only entries known to hold both fields get as far as the indexing.
            if (!entry.is_object() || !entry.value("time", json()).is_number() || !entry.value("name", json()).is_string() ||
                entry["time"].get<float>() < 0.0f) {
                throw std::invalid_argument("\"events\"[" + std::to_string(i) + "] must be {\"time\": 0 or more, \"name\": text}");
            }
            // Events keep the order of the template and need not be sorted by time. RaiseEvents
            // scans the whole list each time, so two events reached in the same frame are raised
            // in list order.
            animation.events.push_back({entry["time"].get<float>(), entry["name"].get<std::string>()});
        }
    }
}

}  // namespace

// Defined outside the unnamed namespace, unlike the other readers, so code beyond this one can
// call it for a ScrollRect too. The registration below passes it as the reader directly.
void fields::ReadScrollRectFields(ScrollRect& scroll, const json& fields, const engine::TemplateContext& context) {
    // Tested for presence first, so a template that doesn't mention content keeps the reference
    // the component already has instead of having it assigned.
    if (Member(fields, "content")) scroll.content = ReadReference<RectTransform>(fields, "content", context);
    if (Member(fields, "viewport")) scroll.viewport = ReadReference<RectTransform>(fields, "viewport", context);
    ReadBool(fields, "horizontal", scroll.horizontal);
    ReadBool(fields, "vertical", scroll.vertical);
    ReadChoice(fields, "movementType",
               {std::pair{"Unrestricted", ScrollRect::MovementType::Unrestricted}, std::pair{"Elastic", ScrollRect::MovementType::Elastic},
                std::pair{"Clamped", ScrollRect::MovementType::Clamped}},
               scroll.movementType);
    ReadFloat(fields, "elasticity", [&](float v) { scroll.elasticity = v; });
    ReadBool(fields, "inertia", scroll.inertia);
    ReadFloat(fields, "decelerationRate", [&](float v) { scroll.decelerationRate = v; });
    ReadFloat(fields, "scrollSensitivity", [&](float v) { scroll.scrollSensitivity = v; });
}

namespace {

// Ties each template name to a component type and its reader. The string is what templates write,
// so renaming one breaks the templates that use it. Where a component has only a getter and a
// setter for a value, the reader copies the present value to a local, lets the field change it and
// sets it back.
void RegisterAll() {
    ComponentRegistry::Register<RectTransform>("RectTransform", [](RectTransform& rect, const json& fields, const TemplateContext&) {
        // Anchors and pivot are set before position and size, and the offsets after both. When a
        // template gives sizeDelta as well as offsets, the offset setters are the last to run.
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
        // The sprite is looked up by name while the fields are read, so the sprites a template
        // names should be available before it is built.
        ReadString(fields, "sprite", [&](const std::string& name) { image.SetSprite(Sprites::Find(name)); });
        // Starts from the present type, so the SetType call below changes nothing unless
        // ReadChoice stored another value. The fill settings that follow work the same way.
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
        // SetAlignment takes both directions at once, so both locals start from the present
        // values. With a text that is Left and Top, a template giving only "vertical": "Bottom"
        // ends in SetAlignment(Left, Bottom).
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
        // Read before isOn, because SetIsOnWithoutNotify shows or hides the graphic the toggle
        // holds at that moment.
        if (Member(fields, "graphic")) toggle.graphic = ReadReference<Graphic>(fields, "graphic", context);
        bool on = toggle.isOn();
        ReadBool(fields, "isOn", on);
        // Set before the group is joined. An active toggle joins inside SetGroup, and Join turns
        // it off if another is already on. Joining first and switching on silently afterwards
        // would skip that check and could leave two toggles on.
        toggle.SetIsOnWithoutNotify(on);
        if (Member(fields, "group")) toggle.SetGroup(ReadReference<ToggleGroup>(fields, "group", context).Get());
    });
    ComponentRegistry::Register<ToggleGroup>("ToggleGroup", [](ToggleGroup& group, const json& fields, const TemplateContext&) {
        ReadBool(fields, "allowSwitchOff", group.allowSwitchOff);
    });
    ComponentRegistry::Register<Slider>("Slider", [](Slider& slider, const json& fields, const TemplateContext& context) {
        ReadBool(fields, "interactable", slider.interactable);
        ReadBool(fields, "wholeNumbers", slider.wholeNumbers);
        if (Member(fields, "fillRect")) slider.fillRect = ReadReference<RectTransform>(fields, "fillRect", context);
        if (Member(fields, "handleRect")) slider.handleRect = ReadReference<RectTransform>(fields, "handleRect", context);
        // SetRange needs both ends, so each local starts from the present one. If the range is 0
        // to 1 and the template gives only a maxValue of 10, the call is SetRange(0, 10).
        float minValue = slider.minValue();
        float maxValue = slider.maxValue();
        ReadFloat(fields, "minValue", [&](float v) { minValue = v; });
        ReadFloat(fields, "maxValue", [&](float v) { maxValue = v; });
        slider.SetRange(minValue, maxValue);
        // Comes last, when wholeNumbers and the range already are the template's, so the value is
        // not set against the old limits.
        ReadFloat(fields, "value", [&](float v) { slider.SetValueWithoutNotify(v); });
    });
    ComponentRegistry::Register<InputField>("InputField", [](InputField& field, const json& fields, const TemplateContext& context) {
        ReadBool(fields, "interactable", field.interactable);
        if (const json* limit = Member(fields, "characterLimit")) {
            // The type is tested before the conversion, so text or 8.5 is refused without being
            // converted. 0 is accepted, -1 is not.
            if (!limit->is_number_integer() || limit->get<int>() < 0) Fault("characterLimit", "must be a whole number, 0 or more");
            field.characterLimit = limit->get<int>();
        }
        if (Member(fields, "textComponent")) field.textComponent = ReadReference<Text>(fields, "textComponent", context);
        if (Member(fields, "placeholder")) field.placeholder = ReadReference<Graphic>(fields, "placeholder", context);
        // Set after the limit, the text component and the placeholder, so the setter runs on a
        // field that already has them.
        ReadString(fields, "text", [&](const std::string& text) { field.SetTextWithoutNotify(text); });
    });
    ComponentRegistry::Register<CanvasGroup>("CanvasGroup", [](CanvasGroup& group, const json& fields, const TemplateContext&) {
        ReadFloat(fields, "alpha", [&](float alpha) { group.SetAlpha(alpha); });
        ReadBool(fields, "interactable", group.interactable);
        ReadBool(fields, "blocksRaycasts", group.blocksRaycasts);
    });
    // Registered without a reader: no fields are read for it here.
    ComponentRegistry::Register<RectMask>("RectMask");
    ComponentRegistry::Register<SpriteMask>("SpriteMask", [](SpriteMask& mask, const json& fields, const TemplateContext&) {
        ReadString(fields, "sprite", [&](const std::string& name) { mask.sprite = Sprites::Find(name); });
    });
    ComponentRegistry::Register<ScrollRect>("ScrollRect", fields::ReadScrollRectFields);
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
    // Reads fewer fields than the row above: neither childAlignment nor childControlHeight is
    // taken for a column.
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
    ComponentRegistry::Register<RecycledListView>("RecycledListView",
                                                  [](RecycledListView& list, const json& fields, const TemplateContext& context) {
                                                      ReadString(fields, "rowTemplate", [&](const std::string& name) {
                                                          std::string error;
                                                          // Loads the row's template at once, while the
                                                          // enclosing template is still being read. A failed
                                                          // load therefore shows up here as a fault of this
                                                          // field, with the loader's own error text appended,
                                                          // and not when the first row is needed.
                                                          list.rowTemplate = UiTemplate::Load(name, error);
                                                          if (!list.rowTemplate)
                                                              Fault("rowTemplate", "names a template that does not load: " + error);
                                                      });
                                                      ReadFloat(fields, "rowHeight", [&](float height) {
                                                          // Written as a negated comparison so that NaN is
                                                          // refused along with 0 and negative heights; a test
                                                          // for height <= 0 would let NaN through.
                                                          if (!(height > 0.0f)) Fault("rowHeight", "must be above 0");
                                                          list.rowHeight = height;
                                                      });
                                                      ReadFloat(fields, "spacing", [&](float v) { list.spacing = v; });
                                                      if (Member(fields, "scrollRect"))
                                                          list.scrollRect = ReadReference<ScrollRect>(fields, "scrollRect", context);
                                                  });
    ComponentRegistry::Register<UiAnimation>("UiAnimation", ReadAnimation);
    ComponentRegistry::Register<GridLayoutGroup>("GridLayoutGroup", [](GridLayoutGroup& grid, const json& fields, const TemplateContext&) {
        ReadPadding(fields, grid);
        ReadVector2(fields, "cellSize", [&](engine::Vector2 v) { grid.cellSize = v; });
        // A pair here, unlike the single number that rows and columns take under the same field
        // name.
        ReadVector2(fields, "spacing", [&](engine::Vector2 v) { grid.spacing = v; });
        ReadChoice(fields, "constraint",
                   {std::pair{"Flexible", GridLayoutGroup::Constraint::Flexible},
                    std::pair{"FixedColumnCount", GridLayoutGroup::Constraint::FixedColumnCount},
                    std::pair{"FixedRowCount", GridLayoutGroup::Constraint::FixedRowCount}},
                   grid.constraint);
        ReadInt(fields, "constraintCount", [&](int count) {
            // Checked before the assignment, so 0 or a negative count never reaches the grid from
            // a template. The count is read whatever the constraint is, including Flexible.
            if (count < 1) Fault("constraintCount", "must be 1 or more");
            grid.constraintCount = count;
        });
    });
    ComponentRegistry::Register<RatioFitter>("RatioFitter", [](RatioFitter& fitter, const json& fields, const TemplateContext&) {
        ReadChoice(fields, "aspectMode",
                   {std::pair{"None", RatioFitter::AspectMode::None},
                    std::pair{"WidthControlsHeight", RatioFitter::AspectMode::WidthControlsHeight},
                    std::pair{"HeightControlsWidth", RatioFitter::AspectMode::HeightControlsWidth},
                    std::pair{"FitInParent", RatioFitter::AspectMode::FitInParent},
                    std::pair{"EnvelopeParent", RatioFitter::AspectMode::EnvelopeParent}},
                   fitter.aspectMode);
        ReadFloat(fields, "aspectRatio", [&](float ratio) {
            // The same negated form as for rowHeight: 1.5 passes, while 0, negative numbers and
            // NaN are refused.
            if (!(ratio > 0.0f)) Fault("aspectRatio", "must be above 0");
            fitter.aspectRatio = ratio;
        });
    });
    ComponentRegistry::Register<ContentSizeFitter>("ContentSizeFitter",
                                                   [](ContentSizeFitter& fitter, const json& fields, const TemplateContext&) {
                                                       ReadBool(fields, "fitWidth", fitter.fitWidth);
                                                       ReadBool(fields, "fitHeight", fitter.fitHeight);
                                                   });
}

}  // namespace

// The comma expression runs RegisterAll and then yields true to initialise a local static, which
// C++ does once, even with several threads calling. If RegisterAll throws, the static stays
// uninitialised and the next call tries again.
void RegisterUiComponents() {
    // Registered types outlive world resets, so once per run is enough.
    static const bool registered = (RegisterAll(), true);
    (void)registered;
}

// Runs an extra registrar once per program run, however often it is added. The built-in components
// are registered first, so the registrar can count on them being there. That step happens even
// when the registrar is null, which is otherwise ignored.
void AddUiComponentRegistrar(UiComponentRegistrar registrar) {
    static std::vector<UiComponentRegistrar> added;
    RegisterUiComponents();
    if (!registrar || std::find(added.begin(), added.end(), registrar) != added.end()) return;
    // Recorded before it runs, so a registrar that adds itself again from inside its own call is
    // found in the list and not run a second time.
    added.push_back(registrar);
    registrar();
}

}  // namespace torvane::platform::ui
