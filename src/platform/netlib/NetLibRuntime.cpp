/*
 * Keeps lists of live endpoints and updates them in the order they were added. NetClient and
 * NetServer add themselves when constructed and remove themselves when destroyed. Pump walks the
 * servers, then the library's clients, then the older layer's. The lists hold plain pointers and
 * own nothing.
 */
#include "platform/netlib/NetLibRuntime.h"

#include <algorithm>

#include "platform/netlib/LegacyClient.h"
#include "platform/netlib/NetClient.h"
#include "platform/netlib/NetServer.h"

namespace torvane::platform::netlib {

namespace {

struct Registry {
    std::vector<NetServer*> servers;
    std::vector<NetClient*> clients;
    std::vector<LegacyClient*> legacyClients;
};

Registry& Live() {
    // Built on first use, so even an endpoint constructed before main finds a registry to join.
    static Registry registry;
    return registry;
}

// Removing an item that is not in the list changes nothing.
template <typename T>
void Erase(std::vector<T*>& list, T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

// A callback may destroy another endpoint while the pump runs, so each is looked up again.
template <typename T>
void UpdateEach(std::vector<T*>& list) {
    // Looping over a copy matters because a callback that adds or removes an endpoint may
    // invalidate the list's iterators.
    const std::vector<T*> snapshot = list;
    for (T* item : snapshot) {
        if (std::find(list.begin(), list.end(), item) != list.end()) item->Update();
    }
}

}  // namespace

void NetLibRuntime::Pump() {
    PumpServers();
    PumpClients();
}

void NetLibRuntime::PumpServers() { UpdateEach(Live().servers); }

void NetLibRuntime::PumpClients() {
    UpdateEach(Live().clients);
    UpdateEach(Live().legacyClients);
}

void NetLibRuntime::Add(NetClient* client) { Live().clients.push_back(client); }
void NetLibRuntime::Remove(NetClient* client) { Erase(Live().clients, client); }
void NetLibRuntime::Add(NetServer* server) { Live().servers.push_back(server); }
void NetLibRuntime::Remove(NetServer* server) { Erase(Live().servers, server); }
void NetLibRuntime::Add(LegacyClient* client) { Live().legacyClients.push_back(client); }
void NetLibRuntime::Remove(LegacyClient* client) { Erase(Live().legacyClients, client); }

}  // namespace torvane::platform::netlib
