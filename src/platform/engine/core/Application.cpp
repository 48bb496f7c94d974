/*
 * Reads and changes the run's state, which lives in the shared engine object rather than in this
 * class. Focus and pause changes are stored and then delivered to components, while a quit is
 * either flagged for the running frame or finished at once.
 */
#include "platform/engine/core/Application.h"

#include "platform/engine/core/Lifecycle.h"

namespace torvane::platform::engine {

namespace detail {
void FinishQuit();
}

bool Application::isPlaying() { return detail::Engine().app.isPlaying; }

bool Application::isFocused() { return detail::Engine().app.focused; }

bool Application::isPaused() { return detail::Engine().app.paused; }

void Application::Quit() {
    auto& engine = detail::Engine();
    // Once play has ended, a further quit does nothing.
    if (!engine.app.isPlaying) {
        return;
    }
    engine.app.quitRequested = true;
    // Inside a frame only the request is left, so objects are not destroyed under the code now
    // running.
    if (!engine.loop.inFrame) {
        detail::FinishQuit();
    }
}

int Application::targetFrameRate() { return detail::Engine().app.targetFrameRate; }

void Application::SetTargetFrameRate(int framesPerSecond) { detail::Engine().app.targetFrameRate = framesPerSecond; }

void Application::SetFocus(bool hasFocus) {
    auto& app = detail::Engine().app;
    if (app.focused == hasFocus) {
        return;
    }
    // Stored before delivery, so a handler that reads isFocused sees the new value and one that
    // sets the same value again returns early.
    app.focused = hasFocus;
    detail::ObjectAccess::DeliverFocus(hasFocus);
}

void Application::SetPaused(bool paused) {
    auto& app = detail::Engine().app;
    if (app.paused == paused) {
        return;
    }
    app.paused = paused;
    detail::ObjectAccess::DeliverPause(paused);
}

}  // namespace torvane::platform::engine
