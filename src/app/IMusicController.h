#pragma once

namespace torvane::app {

// The menu music, switched by the navigator's state.
class IMusicController {
public:
    virtual ~IMusicController() = default;
    virtual void OnStateChanged(int state) = 0;
};

// No music: for shells run without sound (tests).
class SilentMusicController final : public IMusicController {
public:
    void OnStateChanged(int) override {}
};

}  // namespace torvane::app
