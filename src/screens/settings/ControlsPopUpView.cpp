/*
 * Shows the settings pop-up and turns its input into events. OnAttached binds the parts and
 * subscribes to them, and Setup rebuilds the control items and assist rows and writes the model's
 * values. Changes by the player go out as whole numbers through the On...Changed events, while the
 * Update methods write values in. Sensitivity exists on two scales, the setting's own and the
 * slider's, and UiValue converts from the first to the second.
 */
#include "screens/settings/ControlsPopUpView.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/core/Transform.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "views/ViewBinder.h"

namespace torvane::screens {

using platform::ui::UiInstance;
using platform::ui::UiTemplate;

namespace {

// Instantiates a piece under parent with a neutral local transform and switches it on, so that
// position, rotation, scale and active state saved in the template do not matter.
UiInstance Placed(const UiTemplate& piece, platform::ui::RectTransform* parent) {
    UiInstance made = piece.Instantiate(parent);
    auto& transform = *made.root()->transform();
    transform.SetLocalPosition({});
    transform.SetLocalRotation(platform::engine::Quaternion::Identity());
    transform.SetLocalScale({1.0f, 1.0f, 1.0f});
    made.root()->SetActive(true);
    return made;
}

// To the nearest whole number, halves to even; what is not a number gives 0.
int Rounded(float value) {
    if (!std::isfinite(value)) return 0;
    // Limited before the cast, because converting a float outside the range of int is undefined:
    // 3.0e9 gives 1000000. With the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    return static_cast<int>(std::nearbyint(std::clamp(value, -1.0e6f, 1.0e6f)));
}

}  // namespace

void ControlsPopUpView::OnAttached() {
    // These entities are needed just during this call: the first is the parent of the quality
    // toggle, and the others are handed to the tabs controller.
    platform::engine::Entity* quality = nullptr;
    platform::engine::Entity* generalSelected = nullptr;
    platform::engine::Entity* generalUnselected = nullptr;
    platform::engine::Entity* controlsSelected = nullptr;
    platform::engine::Entity* controlsUnselected = nullptr;
    views::ViewBinder(instance())
        .Bind("_musicSlider", _musicSlider)
        .Bind("_sfxSlider", _sfxSlider)
        .Bind("_musicVolumeText", _musicVolumeText)
        .Bind("_sfxVolumeText", _sfxVolumeText)
        .Bind("_qualityToggle", quality)
        .Bind("_sensitivitySlider", _sensitivitySlider)
        .Bind("_sensitivityText", _sensitivityText)
        .Bind("_sensitivityGroup", _sensitivityGroup)
        .Bind("_controlsScroll", _controlsScroll)
        .Bind("_controlsPanel", _controlsPanel)
        .Bind("_generalPanel", _generalPanel)
        .Bind("_controlsContent", _controlsContent)
        .Bind("_assistsContent", _assistsContent)
        .Bind("_resetAllButton", _resetAllButton)
        .Bind("_gameVersionInfo", _gameVersionInfo)
        .Bind("_generalSelected", generalSelected)
        .Bind("_generalUnselected", generalUnselected)
        .Bind("_controlsSelected", controlsSelected)
        .Bind("_controlsUnselected", controlsUnselected)
        .Check();
    _controlTemplate = UiTemplate::LoadOrThrow(ControlItem::kTemplateName);
    _assistRowTemplate = UiTemplate::LoadOrThrow(kAssistRowTemplate);
    _toggleTemplate = UiTemplate::LoadOrThrow(kToggleTemplate);
    _qualityToggle = &views::ToggleItem::On(Placed(*_toggleTemplate, &platform::ui::RectTransform::Of(*quality)));
    _qualityToggle->Setup({"settings.quality.high", false});
    _qualityToggle->EventToggle.Subscribe([this] { OnToggleQuality.Invoke(); });
    _tabsController = instance().root()->AddComponent<ControlsTabController>();
    _tabsController->Bind(generalSelected, generalUnselected, controlsSelected, controlsUnselected);
    _tabsController->GeneralTabClicked.Subscribe([this] { GeneralTabClicked.Invoke(); });
    _tabsController->ControlsTabClicked.Subscribe([this] { ControlsTabClicked.Invoke(); });
    // A tab click goes to the tabs controller first, and the view's own tab event follows from the
    // controller's event subscribed above.
    OnClick("_generalTab", [this] { _tabsController->GeneralTabClick(); });
    OnClick("_controlsTab", [this] { _tabsController->ControlsTabClick(); });
    OnClick("_resetAllButton", [this] { ResetAll(); });
    OnClick("_confirmButton", [this] { Confirm(); });
    _musicSlider->onValueChanged.Subscribe([this](float value) { MusicVolumeSliderChanged(value); });
    _sfxSlider->onValueChanged.Subscribe([this](float value) { SfxVolumeSliderChanged(value); });
    _sensitivitySlider->onValueChanged.Subscribe([this](float value) { SensitivitySliderChanged(value); });
    _sensitivityText->onEndEdit.Subscribe([this](const std::string& text) { SensitivityInputFieldChanged(text); });
}

// Can be called again: it removes the earlier items and rows before building new ones. OnAttached
// must have run, since it loads the templates and binds the parts used here.
void ControlsPopUpView::Setup(const ControlsPopUpModel& model) {
    _gameVersionInfo->SetText(model.GameVersionInfo);

    // Out of the carousel at once, so that it counts only the new items before the old are gone.
    for (auto* item : _controlItems) {
        item->entity()->transform()->SetParent(nullptr, false);
        platform::engine::Object::Destroy(item->entity());
    }
    _controlItems.clear();
    std::vector<ControlDescription> shown;
    if (model.Descriptions) {
        for (const auto& description : model.Descriptions->Descriptions()) {
            // Walks the descriptions rather than ActiveControls, so the items keep display order
            // and an active scheme without a description gets no item.
            if (std::find(model.ActiveControls.begin(), model.ActiveControls.end(), description.type) != model.ActiveControls.end())
                shown.push_back(description);
        }
    }
    for (std::size_t i = 0; i < shown.size(); ++i) {
        ControlItem& item = ControlItem::On(Placed(*_controlTemplate, _controlsContent));
        item.Setup(shown[i]);
        item.SetSelected(false);
        // i is the item's place among those shown, which is what ScrollTo expects. With three
        // descriptions of which the first and third are active, the third scheme has index 1.
        item.EventControlSelected.Subscribe([this, i](ControlType type) {
            ControlSetTo(type);
            ScrollTo(i);
        });
        _controlItems.push_back(&item);
    }

    // The rows are destroyed before the list is emptied, and the new ones are added in the model's
    // order.
    for (auto* row : _assistToggles) platform::engine::Object::Destroy(row->entity());
    _assistToggles.clear();
    for (std::size_t i = 0; i < model.Assists.size(); ++i) {
        const UiInstance made = Placed(*_assistRowTemplate, _assistsContent);
        auto* row = made.root()->AddComponent<views::MultipleToggleItem>();
        row->Bind(&made.Get<platform::ui::Text>("_title"), _toggleTemplate, &platform::ui::RectTransform::Of(made.Object("_content")));
        row->Setup(model.Assists[i]);
        // The row's index goes out with the level, so a listener can tell which entry of Assists
        // was pressed.
        row->OnTogglePressed.Subscribe([this, i](int level) { OnToggleAssist.Invoke(static_cast<int>(i), level); });
        _assistToggles.push_back(row);
    }

    // The range has to be set before UpdateSelectedControl, because UiValue reads the slider's
    // ends to place the sensitivity.
    _sensitivitySlider->SetRange(model.MinUiSensitivity, model.MaxUiSensitivity);
    UpdateSelectedControl(model.SelectedControlType, model.HasSensitivity, model.MinSensitivity, model.MaxSensitivity, model.Sensitivity);
    // Stays 0 when no item has the selected scheme, so the carousel then goes to the first place.
    std::size_t selected = 0;
    for (std::size_t i = 0; i < _controlItems.size(); ++i) {
        if (_controlItems[i]->Type == model.SelectedControlType) {
            selected = i;
            break;
        }
    }
    ScrollTo(selected);
    UpdateMusicVolumeSlider(model.MusicVolume);
    UpdateSfxVolumeSlider(model.SfxVolume);
    UpdateQualityToggle(model.Quality);
    _resetAllButton->SetActive(model.CanResetAll);
}

// Every presentation starts on the general tab, whichever was open before. Panels and tab looks
// are held by different objects, so both are set.
void ControlsPopUpView::Present(bool) {
    Show();
    ShowGeneralPanel();
    _tabsController->SelectGeneralTab();
}

void ControlsPopUpView::ShowGeneralPanel() {
    _generalPanel->SetActive(true);
    _controlsPanel->SetActive(false);
}

void ControlsPopUpView::ShowControlsPanel() {
    _generalPanel->SetActive(false);
    _controlsPanel->SetActive(true);
}

void ControlsPopUpView::ScrollTo(std::size_t index) { _controlsScroll->SnapToTarget(static_cast<int>(index), false); }

// Marks the items by type, so a scheme without an item leaves them all unselected. Without
// sensitivity the group is hidden and its last value stays as it was.
void ControlsPopUpView::UpdateSelectedControl(ControlType selected, bool hasSensitivity, float minSensitivity, float maxSensitivity,
                                              float sensitivity) {
    for (auto* item : _controlItems) item->SetSelected(item->Type == selected);
    _sensitivityGroup->SetActive(hasSensitivity);
    if (hasSensitivity) UpdateSensitivity(sensitivity, minSensitivity, maxSensitivity);
}

// Maps value from min..max onto the slider's range and rounds it. On a slider from 0 to 100, the
// value 0.75 in 0.5..1.5 has t = 0.25 and gives 25. Values outside the range end at the nearer end
// of the slider.
int ControlsPopUpView::UiValue(float value, float min, float max) const {
    const float span = max - min;
    // An empty or non-finite range gives the slider's low end instead of a division by zero. A
    // value that is not a number passes through clamp unchanged, so t is tested again below.
    const float t = std::isfinite(span) && span != 0.0f ? std::clamp((value - min) / span, 0.0f, 1.0f) : 0.0f;
    const float low = _sensitivitySlider->minValue();
    return Rounded(low + (_sensitivitySlider->maxValue() - low) * (std::isfinite(t) ? t : 0.0f));
}

// Written without notice, so that showing a value never reports it back.
void ControlsPopUpView::UpdateSensitivity(float newSensitivity, float min, float max) {
    // Kept as the last value shown, on the slider's scale; SensitivityInputFieldChanged falls back
    // to it when the typed text is no number.
    _uiSensitivityInitValue = UiValue(newSensitivity, min, max);
    _sensitivityText->SetTextWithoutNotify(std::to_string(_uiSensitivityInitValue));
    _sensitivitySlider->SetValueWithoutNotify(static_cast<float>(_uiSensitivityInitValue));
}

void ControlsPopUpView::UpdateAssistsToggle(const std::vector<views::MultipleToggleItemModel>& assists) {
    // Entries are matched by position, and the shorter list sets the end, so a length that differs
    // from the rows built by Setup is harmless to the indexing.
    for (std::size_t i = 0; i < _assistToggles.size() && i < assists.size(); ++i) _assistToggles[i]->SetEnabled(assists[i]);
}

void ControlsPopUpView::UpdateMusicVolumeSlider(int volume) {
    _musicVolumeText->SetText(std::to_string(volume));
    // The slider is set without notice, so OnMusicVolumeChanged is not raised for a value that
    // came from outside.
    _musicSlider->SetValueWithoutNotify(static_cast<float>(volume));
}

void ControlsPopUpView::UpdateSfxVolumeSlider(int volume) {
    _sfxVolumeText->SetText(std::to_string(volume));
    _sfxSlider->SetValueWithoutNotify(static_cast<float>(volume));
}

void ControlsPopUpView::UpdateQualityToggle(IDeviceSettings::Quality value) {
    // The toggle has two states: High is on, and any other quality is off.
    _qualityToggle->Set(value == IDeviceSettings::Quality::High);
}

void ControlsPopUpView::MusicVolumeSliderChanged(float volume) { OnMusicVolumeChanged.Invoke(Rounded(volume)); }

void ControlsPopUpView::SfxVolumeSliderChanged(float volume) { OnSfxVolumeChanged.Invoke(Rounded(volume)); }

// Reports the slider's scale, not the setting's own; 49.6 goes out as 50.
void ControlsPopUpView::SensitivitySliderChanged(float value) { OnSensitivityChanged.Invoke(Rounded(value)); }

void ControlsPopUpView::SensitivityInputFieldChanged(const std::string& text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be one number that fits an int. "42" gives 42, while "42%", " 42", an
    // empty text or a number too large sends the last value shown. A parsed number goes out as
    // typed, without being limited to the slider's range.
    const bool parsed = error == std::errc() && end == text.data() + text.size() && !text.empty();
    OnSensitivityChanged.Invoke(parsed ? value : _uiSensitivityInitValue);
}

}  // namespace torvane::screens
