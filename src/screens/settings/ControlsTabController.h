#pragma once

#include "platform/engine/core/Behaviour.h"
#include "platform/engine/core/Event.h"

namespace torvane::screens {

// The two tabs of the settings, general and controls, each in a selected and an unselected look.
class ControlsTabController final : public platform::engine::Behaviour {
public:
    void Bind(platform::engine::Entity* generalSelected, platform::engine::Entity* generalUnselected,
              platform::engine::Entity* controlsSelected, platform::engine::Entity* controlsUnselected);

    void SelectGeneralTab() { ShowSelected(true); }
    void GeneralTabClick();
    void ControlsTabClick();
    bool GeneralSelected() const;

    platform::engine::Event<> GeneralTabClicked;
    platform::engine::Event<> ControlsTabClicked;

private:
    void ShowSelected(bool general);

    platform::engine::Entity* _generalSelected = nullptr;
    platform::engine::Entity* _generalUnselected = nullptr;
    platform::engine::Entity* _controlsSelected = nullptr;
    platform::engine::Entity* _controlsUnselected = nullptr;
};

}  // namespace torvane::screens
