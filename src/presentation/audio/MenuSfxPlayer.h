#pragma once

#include <memory>

#include "platform/engine/core/Event.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/core/ScriptBehaviour.h"

namespace torvane {

namespace platform::audio {
class AudioSource;
}
namespace platform::ui {
class Button;
}

enum class MenuButtonSfx { None = 0, Naive = 1 };

// Plays a plain button's sound.
class IMenuSfxPlayer {
public:
    virtual ~IMenuSfxPlayer() = default;
    virtual void PlayButton(MenuButtonSfx sfx) = 0;
};

// The front every plain button plays its click through: silent until the shell installs its
// player. The installer keeps the player alive while installed.
class MenuSfxPlayer {
public:
    static void SetPlayer(IMenuSfxPlayer* player);
    static IMenuSfxPlayer* Player();
    static void PlayButton(MenuButtonSfx sfx);
};

// Next to a button: its clicks play `_sfx` through the front.
class ButtonSfxPlayer final : public platform::engine::ScriptBehaviour {
public:
    MenuButtonSfx _sfx = MenuButtonSfx::Naive;
    // Set before the component wakes; the button of the same object when none is set.
    platform::ui::Button* _button = nullptr;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    platform::engine::Ref<platform::ui::Button> _subscribed;
    platform::engine::Event<>::Subscription _click = 0;
};

// The shell's player: the naive click on an engine source; any other sound plays nothing.
class SceneMenuSfxPlayer final : public platform::engine::ScriptBehaviour, public IMenuSfxPlayer {
public:
    platform::audio::AudioSource* _naiveButton = nullptr;

    void PlayButton(MenuButtonSfx sfx) override;

protected:
    // Uninstalls itself, so that the front never plays through a destroyed player.
    void OnDestroy() override;
};

}  // namespace torvane
