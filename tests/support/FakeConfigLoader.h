#pragma once

#include <map>
#include <string>
#include <vector>

#include "config/loading/IConfigLoader.h"
#include "foundation/tasks/TaskCompletionSource.h"

namespace torvane::testing {

// A configuration loader whose files a test sets by record type name. It answers at once, or,
// for the names held back, when the test releases them; every request is recorded in order.
class FakeConfigLoader final : public IConfigLoader {
public:
    void SetFile(const std::string& typeName, std::string content, std::string hash) {
        _files[typeName] = {std::move(content), std::move(hash)};
    }
    void HoldBack(const std::string& typeName) { _held[typeName]; }

    using IConfigLoader::Load;
    Task<LoadedConfig> Load(const std::string& typeName) override {
        _requests.push_back(typeName);
        if (auto held = _held.find(typeName); held != _held.end()) return held->second.GetTask();
        return Answer(typeName);
    }

    // Completes a held-back request with its file (or the loader's failure when it has none).
    void Release(const std::string& typeName) {
        auto held = _held.at(typeName);
        _held.erase(typeName);
        const auto answer = Answer(typeName);
        if (answer.IsCompletedSuccessfully()) {
            held.SetResult(answer.Result());
        } else {
            held.SetException(answer.Exception());
        }
    }

    const std::vector<std::string>& Requests() const { return _requests; }

private:
    Task<LoadedConfig> Answer(const std::string& typeName) const {
        const auto file = _files.find(typeName);
        if (file == _files.end())
            return Task<LoadedConfig>::FromException(std::make_exception_ptr(std::runtime_error("no file for " + typeName)));
        return Task<LoadedConfig>::FromResult(file->second);
    }

    std::map<std::string, LoadedConfig> _files;
    std::map<std::string, TaskCompletionSource<LoadedConfig>> _held;
    std::vector<std::string> _requests;
};

}  // namespace torvane::testing
