/*
 * Passes each message, under one mutex, to the installed sink or, when there is none, to stderr.
 * The level functions all go through Write, and SetSink swaps under the same mutex, so a message
 * never meets a half-replaced sink.
 */
#include "platform/engine/Debug.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace torvane::platform::engine {

namespace {

// A function-local static is built on first use, so logging works even from another file's static
// initialiser.
std::mutex& SinkMutex() {
    static std::mutex mutex;
    return mutex;
}

LogSink& CurrentSink() {
    static LogSink sink;
    return sink;
}

const char* LevelName(LogType type) {
    switch (type) {
        case LogType::Log: return "info";
        case LogType::Warning: return "warning";
        case LogType::Error: return "error";
    }
    return "info";
}

}  // namespace

void Debug::Log(std::string_view message) { Write(LogType::Log, message); }
void Debug::LogWarning(std::string_view message) { Write(LogType::Warning, message); }
void Debug::LogError(std::string_view message) { Write(LogType::Error, message); }

void Debug::Write(LogType type, std::string_view message) {
    std::lock_guard lock(SinkMutex());
    // The sink runs with the non-recursive mutex held, so it must not log through Debug or call
    // SetSink itself.
    if (CurrentSink()) {
        CurrentSink()(type, message);
        return;
    }
    // The precision bounds the read, because a string_view need not end in a null.
    std::fprintf(stderr, "[%s] %.*s\n", LevelName(type), static_cast<int>(message.size()), message.data());
}

LogSink Debug::SetSink(LogSink sink) {
    std::lock_guard lock(SinkMutex());
    return std::exchange(CurrentSink(), std::move(sink));
}

}  // namespace torvane::platform::engine
