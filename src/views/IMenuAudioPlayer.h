#pragma once

namespace torvane::views {

// The menu's button sounds, as the common pop-ups play them: a forward action clicks, a back
// or cancel action plays the back sound.
class IMenuAudioPlayer {
public:
    virtual ~IMenuAudioPlayer() = default;
    virtual void ButtonClick() = 0;
    virtual void ButtonBack() = 0;
};

}  // namespace torvane::views
