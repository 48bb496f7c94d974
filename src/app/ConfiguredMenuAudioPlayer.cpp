/*
 * Gives the shell one player that hears the state changes, and the screens separate copies for
 * their button sounds. Each player sits on an entity of its own that outlives scene loads, which
 * is why both wrappers destroy that entity themselves in their destructors. They hold the player
 * through a Ref, and their calls do nothing once it is gone.
 */
#include "app/ConfiguredMenuAudioPlayer.h"

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Object.h"
#include "presentation/audio/MenuAudioPlayer.h"

namespace torvane::app {

namespace {

void DestroyObjectOf(MenuAudioPlayer* player) {
    if (player != nullptr) platform::engine::Object::DestroyImmediate(player->entity());
}

// A copy for the screens: the button sounds on a player of its own.
class MenuAudioPlayerCopy final : public views::IMenuAudioPlayer {
public:
    MenuAudioPlayerCopy() : _player(ConfiguredMenuAudioPlayer::CreatePlayer("MenuAudioPlayerCopy")) {}
    ~MenuAudioPlayerCopy() override { DestroyObjectOf(_player.Get()); }
    MenuAudioPlayerCopy(const MenuAudioPlayerCopy&) = delete;
    MenuAudioPlayerCopy& operator=(const MenuAudioPlayerCopy&) = delete;

    void ButtonClick() override {
        if (auto* player = _player.Get()) player->ButtonClick();
    }
    void ButtonBack() override {
        if (auto* player = _player.Get()) player->ButtonBack();
    }

private:
    platform::engine::Ref<MenuAudioPlayer> _player;
};

}  // namespace

MenuAudioPlayer* ConfiguredMenuAudioPlayer::CreatePlayer(const char* name) {
    auto* object = platform::engine::Entity::Create(name);
    platform::engine::Object::KeepAcrossSceneLoads(object);
    // The object stays inactive while the component is added and given its collection, so that the
    // collection is assigned before the player becomes active.
    object->SetActive(false);
    auto* player = object->AddComponent<MenuAudioPlayer>();
    player->audioCollection = AudioCollection::LoadAsset<MenuAudioCollection>(kCollectionAsset);
    object->SetActive(true);
    return player;
}

ConfiguredMenuAudioPlayer::ConfiguredMenuAudioPlayer() : _player(CreatePlayer("MenuAudioPlayerConfigured")) {}

ConfiguredMenuAudioPlayer::~ConfiguredMenuAudioPlayer() { DestroyObjectOf(_player.Get()); }

void ConfiguredMenuAudioPlayer::OnStateChanged(int state) {
    if (auto* player = _player.Get()) player->OnStateChanged(state);
}

// Each call makes a further entity with its own player; destroying the returned copy destroys that
// entity too.
std::unique_ptr<views::IMenuAudioPlayer> ConfiguredMenuAudioPlayer::CreateCopy() const { return std::make_unique<MenuAudioPlayerCopy>(); }

MenuAudioPlayer* ConfiguredMenuAudioPlayer::player() const { return _player.Get(); }

}  // namespace torvane::app
