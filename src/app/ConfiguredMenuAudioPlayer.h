#pragma once

#include <memory>

#include "app/IConfiguredMenuAudioPlayer.h"
#include "platform/engine/core/Ref.h"

namespace torvane {
class MenuAudioPlayer;
namespace platform::engine {
class Entity;
}
}  // namespace torvane

namespace torvane::app {

// The menu audio player the shell is set up with, on an object of its own kept across scene
// loads: it hears the state changes (menu music by state); each copy, on its own object, plays
// the screens' button sounds. Both take the menu collection through the manager.
class ConfiguredMenuAudioPlayer final : public IConfiguredMenuAudioPlayer {
public:
    static constexpr const char* kCollectionAsset = "MenuAudioCollection";

    ConfiguredMenuAudioPlayer();
    ~ConfiguredMenuAudioPlayer() override;
    ConfiguredMenuAudioPlayer(const ConfiguredMenuAudioPlayer&) = delete;
    ConfiguredMenuAudioPlayer& operator=(const ConfiguredMenuAudioPlayer&) = delete;

    void OnStateChanged(int state) override;
    std::unique_ptr<views::IMenuAudioPlayer> CreateCopy() const override;

    MenuAudioPlayer* player() const;
    // A player on a new kept object; the object goes with the returned handle's owner.
    static MenuAudioPlayer* CreatePlayer(const char* name);

private:
    platform::engine::Ref<MenuAudioPlayer> _player;
};

}  // namespace torvane::app
