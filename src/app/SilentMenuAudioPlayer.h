#pragma once

#include <memory>

#include "app/IConfiguredMenuAudioPlayer.h"
#include "views/IMenuAudioPlayer.h"

namespace torvane::app {

// The menu's sounds for shells run without sound (tests): every sound is a no-op.
class SilentMenuAudioPlayer final : public views::IMenuAudioPlayer, public IConfiguredMenuAudioPlayer {
public:
    void ButtonClick() override {}
    void ButtonBack() override {}
    void OnStateChanged(int) override {}
    std::unique_ptr<views::IMenuAudioPlayer> CreateCopy() const override { return std::make_unique<SilentMenuAudioPlayer>(); }
};

}  // namespace torvane::app
