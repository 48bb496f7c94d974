#pragma once

#include <filesystem>
#include <string>

#include "support/ServiceProcess.h"
#include "support/TempFolder.h"

namespace torvane::testing {

// A single-member etcd on 127.0.0.1 with free ports and its data in a temporary folder.
class EtcdProcess {
public:
    EtcdProcess();

    bool Started() const { return _process.Running(); }
    // "http://127.0.0.1:<port>"
    std::string Endpoint() const { return "http://127.0.0.1:" + std::to_string(_clientPort); }
    // Stops and starts again on the same ports; with wipe, its data is gone (leases included).
    bool Restart(bool wipe);
    void Stop() { _process.Stop(); }
    std::string Log() const;

private:
    bool Launch();

    TempFolder _folder;
    int _clientPort;
    int _peerPort;
    int _generation = 0;
    ServiceProcess _process;
};

}  // namespace torvane::testing
