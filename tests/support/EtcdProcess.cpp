/*
 * Runs etcd as a child process, rebuilding its command line on each launch from two ports chosen
 * once and a data generation number. The endpoint therefore stays the same across restarts.
 */
#include "support/EtcdProcess.h"

#include <fstream>
#include <sstream>

namespace torvane::testing {

EtcdProcess::EtcdProcess() : _clientPort(FreeLoopbackPort()), _peerPort(FreeLoopbackPort()) { Launch(); }

bool EtcdProcess::Launch() {
    const std::string client = "http://127.0.0.1:" + std::to_string(_clientPort);
    const std::string peer = "http://127.0.0.1:" + std::to_string(_peerPort);
    // Generation 0 uses data0; a wiping restart moves on to data1 and leaves the old directory in
    // place.
    const auto data = _folder.Path() / ("data" + std::to_string(_generation));
    return _process.Start(
        "/usr/bin/etcd",
        {"--name", "test", "--data-dir", data.string(), "--listen-client-urls", client, "--advertise-client-urls", client,
         "--listen-peer-urls", peer, "--initial-advertise-peer-urls", peer, "--initial-cluster", "test=" + peer, "--log-level", "error"},
        _clientPort, _folder.Path() / "etcd.log");
}

bool EtcdProcess::Restart(bool wipe) {
    _process.Stop();
    if (wipe) ++_generation;
    return Launch();
}

std::string EtcdProcess::Log() const {
    // A log that can't be opened yields an empty string.
    std::ifstream in(_folder.Path() / "etcd.log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace torvane::testing
