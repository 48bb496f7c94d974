/*
 * Picks a port once and starts the server on it; a restart reuses that port, so the endpoint stays
 * the same.
 */
#include "support/NatsProcess.h"

namespace torvane::testing {

NatsProcess::NatsProcess() : _port(FreeLoopbackPort()) { Launch(); }

bool NatsProcess::Launch() {
    return _process.Start("/usr/sbin/nats-server", {"-a", "127.0.0.1", "-p", std::to_string(_port)}, _port, _folder.Path() / "nats.log");
}

bool NatsProcess::Restart() {
    _process.Stop();
    return Launch();
}

}  // namespace torvane::testing
