#pragma once

namespace torvane::platform::engine {

// The run as a whole: whether it is playing, its focus and pause state, and quitting.
class Application {
public:
    // True from the start of the world until a quit has been carried out.
    static bool isPlaying();
    static bool isFocused();
    static bool isPaused();

    // Ends the run at the end of the current frame (at once outside a frame): every enabled
    // component gets OnApplicationQuit, then every object is destroyed with its disable and
    // destroy calls, and isPlaying turns false.
    static void Quit();

    // -1 (the default) lets MainLoop::Run pace at 60 frames per second.
    static int targetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);

    // Raised by the platform layer when the window gains or loses focus, or the application
    // is sent to the background and back. A change reaches every enabled component on an
    // active object through OnApplicationFocus / OnApplicationPause; a repeat does nothing.
    static void SetFocus(bool hasFocus);
    static void SetPaused(bool paused);
};

}  // namespace torvane::platform::engine
