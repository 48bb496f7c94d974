#pragma once

#include <functional>

namespace torvane {

// How the editor runs the game. Outside the editor the mode is never acted on.
class EditorRunMode {
public:
    enum class Mode {
        None = 1,
        Offline = 2,
        Local = 4,
        Staging = 8,
        Production = 16,
        OfflineServerScene = 32,
    };

    static void ModeAction(const std::function<void()>&) {}
};

constexpr EditorRunMode::Mode operator|(EditorRunMode::Mode a, EditorRunMode::Mode b) {
    return static_cast<EditorRunMode::Mode>(static_cast<int>(a) | static_cast<int>(b));
}

constexpr EditorRunMode::Mode operator&(EditorRunMode::Mode a, EditorRunMode::Mode b) {
    return static_cast<EditorRunMode::Mode>(static_cast<int>(a) & static_cast<int>(b));
}

}  // namespace torvane
