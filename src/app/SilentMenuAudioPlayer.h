#pragma once

#include "views/IMenuAudioPlayer.h"

namespace torvane::app {

// The menu's sounds while the client has no audio output: every sound is a no-op.
class SilentMenuAudioPlayer final : public views::IMenuAudioPlayer {
public:
    void ButtonClick() override {}
    void ButtonBack() override {}
};

}  // namespace torvane::app
