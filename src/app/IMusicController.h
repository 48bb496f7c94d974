#pragma once

namespace torvane::app {

// The menu music, switched by the navigator's state.
class IMusicController {
public:
    virtual ~IMusicController() = default;
    virtual void OnStateChanged(int state) = 0;
};

// While the client has no audio output.
class SilentMusicController final : public IMusicController {
public:
    void OnStateChanged(int) override {}
};

}  // namespace torvane::app
