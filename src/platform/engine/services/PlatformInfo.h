#pragma once

namespace torvane::platform::engine {

enum class RuntimePlatform { Android, IPhone, LinuxPlayer, LinuxServer, Editor };

// The platform this process reports. The desktop client is a LinuxPlayer (the default); the
// dedicated server sets LinuxServer at start-up, tools may pose as another platform.
class PlatformInfo {
public:
    static RuntimePlatform Platform();
    static void SetPlatform(RuntimePlatform platform);

    static bool IsEditor() { return Platform() == RuntimePlatform::Editor; }
};

}  // namespace torvane::platform::engine
