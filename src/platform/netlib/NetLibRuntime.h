#pragma once

#include <vector>

namespace torvane::platform::netlib {

class NetClient;
class NetServer;
class LegacyClient;
class LegacySimpleServer;

// The library's per-frame pump, called late in each frame on the main thread: every live
// server first, then every live client. A program holds one client and one server; tests may
// hold several, and the pump serves them all in the order they were made.
class NetLibRuntime {
public:
    static void Pump();
    // The two halves of Pump, for a caller that measures them apart.
    static void PumpServers();
    static void PumpClients();

    static void Add(NetClient* client);
    static void Remove(NetClient* client);
    static void Add(NetServer* server);
    static void Remove(NetServer* server);
    // The older layer's clients are pumped with the library's clients.
    static void Add(LegacyClient* client);
    static void Remove(LegacyClient* client);
};

}  // namespace torvane::platform::netlib
