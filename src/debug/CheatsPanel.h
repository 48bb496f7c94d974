#pragma once

#include <functional>
#include <memory>
#include <string>

#include "debug/CheatsProvider.h"
#include "debug/DebugPanelOptions.h"
#include "foundation/tasks/Task.h"
#include "metagame/client/ErrorResponse.h"

namespace torvane::platform::console {
class PanelBuilder;
}

namespace torvane {

// The testers' "Cheats" panel of the debug console: buttons for the cheat requests and the
// outcome of the last one sent. It asks its source for the provider each time it draws; a null
// provider means cheats cannot be sent now (offline, between logins), and the panel says so.
// The panel is registered while the object lives; an answer that comes after it is gone is
// dropped. Main thread only.
class CheatsPanel {
public:
    using ProviderSource = std::function<std::shared_ptr<CheatsProvider>()>;

    explicit CheatsPanel(ProviderSource source, DebugPanelOptions& options = DebugPanelOptions::Current());
    ~CheatsPanel();
    CheatsPanel(const CheatsPanel&) = delete;
    CheatsPanel& operator=(const CheatsPanel&) = delete;

    void Draw(platform::console::PanelBuilder& panel);
    // Notes the request as sent, then its outcome once it completes.
    void Send(const std::string& name, const Task<MetagameClient::ErrorResponsePtr>& request);
    // "<name>: sent", "done", "refused, <error>" or "not answered"; empty before the first.
    const std::string& LastCheat() const { return _lastCheat; }

private:
    ProviderSource _source;
    DebugPanelOptions& _options;
    DebugPanelOptions::PanelId _panel = 0;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    std::string _lastCheat;
    int _position = 1;
    int _tour = 1;
};

}  // namespace torvane
