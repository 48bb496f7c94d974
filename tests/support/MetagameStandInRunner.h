#pragma once

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "config/database/ConfigDatabase.h"
#include "metagame/standin/MetagameStandIn.h"

namespace torvane::testing {

// The configuration the stand-in and the tests read: the built-in files, loaded once per call.
inline std::shared_ptr<ConfigDatabase> LoadBuiltInConfig() {
    auto database = ConfigDatabase::LoadFromResources("ConfigDatabase.json");
    if (!database || !database->LoadLocal().IsCompletedSuccessfully()) throw std::runtime_error("the built-in configuration does not load");
    return database;
}

// A real stand-in metagame server on 127.0.0.1 and a free port, served from its own thread
// until the runner goes. Header-only, so only the test programs that use it link the metagame.
class MetagameStandInRunner {
public:
    explicit MetagameStandInRunner(standin::StandInSettings settings = {}, std::shared_ptr<ConfigDatabase> config = nullptr)
        : _standIn(config ? std::move(config) : LoadBuiltInConfig(), std::move(settings)) {
        std::string error;
        if (!_standIn.Start(error)) throw std::runtime_error("the stand-in does not start: " + error);
        _thread = std::thread([this] { _standIn.Run(); });
    }
    ~MetagameStandInRunner() {
        _standIn.Stop();
        _thread.join();
    }
    MetagameStandInRunner(const MetagameStandInRunner&) = delete;
    MetagameStandInRunner& operator=(const MetagameStandInRunner&) = delete;

    standin::MetagameStandIn& StandIn() { return _standIn; }
    int Port() const { return _standIn.Port(); }

private:
    standin::MetagameStandIn _standIn;
    std::thread _thread;
};

}  // namespace torvane::testing
