#pragma once

#include <memory>

#include "views/IMenuAudioPlayer.h"

namespace torvane::app {

// The menu audio player the client is set up with: it hears every state change, and the
// screens play their button sounds on a copy of it, which hears none.
class IConfiguredMenuAudioPlayer {
public:
    virtual ~IConfiguredMenuAudioPlayer() = default;
    virtual void OnStateChanged(int state) = 0;
    virtual std::unique_ptr<views::IMenuAudioPlayer> CreateCopy() const = 0;
};

}  // namespace torvane::app
