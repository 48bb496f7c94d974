#pragma once

#include <string>

#include "support/ServiceProcess.h"
#include "support/TempFolder.h"

namespace torvane::testing {

// A NATS server on 127.0.0.1 and a free port.
class NatsProcess {
public:
    NatsProcess();

    bool Started() const { return _process.Running(); }
    // "nats://127.0.0.1:<port>"
    std::string Endpoint() const { return "nats://127.0.0.1:" + std::to_string(_port); }
    bool Restart();
    void Stop() { _process.Stop(); }

private:
    bool Launch();

    TempFolder _folder;
    int _port;
    ServiceProcess _process;
};

}  // namespace torvane::testing
