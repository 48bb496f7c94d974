/*
 * Keeps the crowd shader's globals as function statics handed out by reference, so callers read
 * and write the same two values.
 */
#include "presentation/audience/AudienceShaderGlobals.h"

namespace torvane {

platform::engine::Vector4& AudienceShaderGlobals::Time() {
    static platform::engine::Vector4 time;
    return time;
}

int& AudienceShaderGlobals::LoopCustomAnimation() {
    static int loop = 0;
    return loop;
}

void AudienceShaderGlobals::SetTime(float seconds) { Time() = {seconds / 20.0f, seconds, seconds * 2.0f, seconds * 3.0f}; }

}  // namespace torvane
