/*
 * Replaces the Android libraries in tests with a bridge that notes calls and plays back prepared
 * results. Install puts it in the place of the current bridge and remembers that one; Uninstall
 * puts it back. A test sets answers and failures first, runs the code, and then reads the calls.
 * One mutex guards calls, answers and failures, so calls may come from several threads.
 */
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/android/AndroidBridge.h"

namespace torvane::testing {

// An Android bridge that records every call in order and answers from a table (nothing for a
// call it has no answer for); a method listed as failing throws, as a missing library would.
// While it lives it is the installed bridge.
class RecordingAndroidBridge : public platform::android::IAndroidBridge {
public:
    // Owns copies of the names, since the views passed to CallStatic may end with the call.
    struct Call {
        std::string className;
        std::string method;
        platform::android::AndroidArguments arguments;
    };

    RecordingAndroidBridge() = default;

    static std::shared_ptr<RecordingAndroidBridge> Install() {
        auto bridge = std::make_shared<RecordingAndroidBridge>();
        bridge->_previous = platform::android::AndroidBridge::Install(bridge);
        bridge->_installed = true;
        return bridge;
    }
    // A second call does nothing. Without the flag it would install the pointer already moved
    // away, which is null. Nested bridges must be removed in reverse order, or an outdated one
    // comes back.
    void Uninstall() {
        if (_installed) platform::android::AndroidBridge::Install(std::move(_previous));
        _installed = false;
    }

    platform::android::AndroidValue CallStatic(std::string_view className, std::string_view method,
                                               const platform::android::AndroidArguments& arguments) override {
        std::lock_guard lock(_mutex);
        // Recorded before the failure check, so a call that throws is still listed.
        _calls.push_back({std::string(className), std::string(method), arguments});
        // Arguments are not part of the key: one answer serves all calls to a method. A failure
        // wins over an answer for the same key.
        const std::string key = std::string(className) + "#" + std::string(method);
        if (_failing.count(key) > 0) throw std::runtime_error("no such Android method: " + std::string(method));
        const auto answer = _answers.find(key);
        return answer == _answers.end() ? platform::android::AndroidValue{} : answer->second;
    }

    void Answer(std::string_view className, std::string_view method, platform::android::AndroidValue value) {
        std::lock_guard lock(_mutex);
        _answers[std::string(className) + "#" + std::string(method)] = std::move(value);
    }
    void Fail(std::string_view className, std::string_view method) {
        std::lock_guard lock(_mutex);
        _failing[std::string(className) + "#" + std::string(method)] = true;
    }

    std::vector<Call> Calls() const {
        std::lock_guard lock(_mutex);
        // Returns a copy, so callers can walk the list while further calls arrive.
        return _calls;
    }
    // The calls to one class, in order.
    std::vector<Call> CallsTo(std::string_view className) const {
        // Takes no lock here: Calls locks by itself, and this mutex cannot be locked twice by one
        // thread.
        std::vector<Call> calls;
        for (auto& call : Calls()) {
            if (call.className == className) calls.push_back(call);
        }
        return calls;
    }
    std::vector<std::string> Methods(std::string_view className) const {
        std::vector<std::string> methods;
        for (const auto& call : CallsTo(className)) methods.push_back(call.method);
        return methods;
    }
    void Clear() {
        std::lock_guard lock(_mutex);
        // Answers and failures stay in force.
        _calls.clear();
    }

private:
    mutable std::mutex _mutex;
    std::vector<Call> _calls;
    std::map<std::string, platform::android::AndroidValue> _answers;
    // The key's presence decides; the value is not read.
    std::map<std::string, bool> _failing;
    std::shared_ptr<platform::android::IAndroidBridge> _previous;
    bool _installed = false;
};

// Installs a recording bridge for one test and removes it at the end.
class ScopedRecordingBridge {
public:
    ScopedRecordingBridge() : _bridge(RecordingAndroidBridge::Install()) {}
    ~ScopedRecordingBridge() { _bridge->Uninstall(); }
    // A copy would share the bridge, and the first one destroyed would uninstall it for both.
    ScopedRecordingBridge(const ScopedRecordingBridge&) = delete;
    ScopedRecordingBridge& operator=(const ScopedRecordingBridge&) = delete;
    RecordingAndroidBridge* operator->() const { return _bridge.get(); }
    RecordingAndroidBridge& operator*() const { return *_bridge; }

private:
    std::shared_ptr<RecordingAndroidBridge> _bridge;
};

}  // namespace torvane::testing
