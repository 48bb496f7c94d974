/*
 * Carries the player's edits out and their results back: a widget callback raises an event,
 * ControlsPopUpViewController applies the value and answers with the matching Update call.
 * Sensitivity leaves here in whole interface units and returns as a real value along with its
 * range. The view also times the test sound: Update adds up frame time, CanPlaySfxTest compares
 * the sum with the cooldown, and ResetSfxTestCooldown starts it again. Confirm and ResetAll raise
 * events and do nothing else, so saving, asking and closing are left to the controller.
 */
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "config/driving/ControlType.h"
#include "platform/engine/core/Event.h"
#include "platform/engine/core/Time.h"
#include "platform/ui/UiTemplate.h"
#include "screens/settings/ControlItem.h"
#include "screens/settings/ControlsPopUpModel.h"
#include "screens/settings/ControlsTabController.h"
#include "views/AView.h"
#include "views/MultipleToggleItem.h"
#include "views/SnapScroll.h"
#include "views/ToggleItem.h"

namespace torvane::platform::ui {
class InputField;
class RectTransform;
class Slider;
class Text;
}  // namespace torvane::platform::ui

namespace torvane::screens {

// The settings pop-up's two panels: on the general one the volumes, the quality, the version
// and Reset all; on the controls one the schemes, the sensitivity and the assists. It turns
// the widgets' callbacks into events for its controller and shows what it is told; it keeps no
// setting of its own.
class ControlsPopUpView final : public views::AView<ControlsPopUpModel> {
public:
    static constexpr std::string_view kClassName = "ControlsPopUpView";
    static constexpr std::string_view kAssistRowTemplate = "AssistRow";
    static constexpr std::string_view kToggleTemplate = "ToggleItem";
    // Seconds between two test sounds. Dragging the effects slider can report many values in a
    // row, and without this gap each of them would start a sound.
    static constexpr float SfxTestCooldown = 0.7f;

    void Setup(const ControlsPopUpModel& model) override;
    void Present(bool wasOnScreen) override;
    void Dismiss() override { Hide(); }

    // When hasSensitivity is false the controller passes 0 for the range and for the value, so
    // those three numbers carry no meaning then.
    void UpdateSelectedControl(ControlType selected, bool hasSensitivity, float minSensitivity, float maxSensitivity, float sensitivity);
    // Takes the sensitivity in the scheme's own range, not in the 0 to 100 of
    // OnSensitivityChanged: with a range of 0.5 to 2.5, a reported 25 comes back here as 1.0.
    void UpdateSensitivity(float newSensitivity, float min, float max);
    // The controller passes the rows of the whole list, even when a single level has changed.
    void UpdateAssistsToggle(const std::vector<views::MultipleToggleItemModel>& assists);
    void UpdateMusicVolumeSlider(int volume);
    void UpdateSfxVolumeSlider(int volume);
    void UpdateQualityToggle(IDeviceSettings::Quality value);
    bool CanPlaySfxTest() const { return _sfxTestCooldown >= SfxTestCooldown; }
    void ResetSfxTestCooldown() { _sfxTestCooldown = 0.0f; }

    void ShowGeneralPanel();
    void ShowControlsPanel();

    // The widgets' own callbacks.
    void MusicVolumeSliderChanged(float volume);
    void SfxVolumeSliderChanged(float volume);
    void SensitivitySliderChanged(float value);
    void SensitivityInputFieldChanged(const std::string& text);
    void Confirm() { OnConfirm.Invoke(); }
    void ResetAll() { OnResetClicked.Invoke(); }
    void ControlSetTo(ControlType control) { OnSelectedControlChanged.Invoke(control); }

    const std::vector<ControlItem*>& ControlItems() const { return _controlItems; }
    const std::vector<views::MultipleToggleItem*>& AssistToggles() const { return _assistToggles; }
    int UiSensitivity() const { return _uiSensitivityInitValue; }

    platform::engine::Event<ControlType> OnSelectedControlChanged;
    // Interface units from 0 to 100; the controller maps them onto the range of the current
    // scheme.
    platform::engine::Event<int> OnSensitivityChanged;
    // The assist's row, then the level within that row, both counted from 0. The controller uses
    // the row as an index into the list the rows were built from, so the rows must keep that
    // order.
    platform::engine::Event<int, int> OnToggleAssist;
    platform::engine::Event<int> OnMusicVolumeChanged;
    platform::engine::Event<int> OnSfxVolumeChanged;
    platform::engine::Event<> OnToggleQuality;
    platform::engine::Event<> OnResetClicked;
    platform::engine::Event<> OnConfirm;
    platform::engine::Event<> GeneralTabClicked;
    platform::engine::Event<> ControlsTabClicked;

protected:
    void OnAttached() override;
    void Update() override { _sfxTestCooldown += platform::engine::Time::deltaTime(); }

private:
    // The slider's value for a value of [min, max]; the slider's minimum when the range is empty.
    int UiValue(float value, float min, float max) const;
    void ScrollTo(std::size_t index);

    std::shared_ptr<const platform::ui::UiTemplate> _controlTemplate;
    std::shared_ptr<const platform::ui::UiTemplate> _assistRowTemplate;
    std::shared_ptr<const platform::ui::UiTemplate> _toggleTemplate;
    platform::ui::Slider* _musicSlider = nullptr;
    platform::ui::Slider* _sfxSlider = nullptr;
    platform::ui::Text* _musicVolumeText = nullptr;
    platform::ui::Text* _sfxVolumeText = nullptr;
    views::ToggleItem* _qualityToggle = nullptr;
    platform::ui::Slider* _sensitivitySlider = nullptr;
    platform::ui::InputField* _sensitivityText = nullptr;
    platform::engine::Entity* _sensitivityGroup = nullptr;
    views::SnapScroll* _controlsScroll = nullptr;
    platform::engine::Entity* _controlsPanel = nullptr;
    platform::engine::Entity* _generalPanel = nullptr;
    platform::ui::RectTransform* _controlsContent = nullptr;
    platform::ui::RectTransform* _assistsContent = nullptr;
    platform::engine::Entity* _resetAllButton = nullptr;
    platform::ui::Text* _gameVersionInfo = nullptr;
    ControlsTabController* _tabsController = nullptr;

    std::vector<ControlItem*> _controlItems;
    std::vector<views::MultipleToggleItem*> _assistToggles;
    int _uiSensitivityInitValue = 0;
    float _sfxTestCooldown = 0.0f;
};

}  // namespace torvane::screens
