/*
 * Draws the cheat buttons and follows each request to its outcome. A pressed button starts a
 * request on the provider and hands the task to Send, which keeps a status line in _lastCheat for
 * Draw to show last. With several requests open, the line tells of whichever was sent or answered
 * latest.
 */
#include "debug/CheatsPanel.h"

#include "foundation/core/Logger.h"
#include "platform/console/PanelBuilder.h"

namespace torvane {

CheatsPanel::CheatsPanel(ProviderSource source, DebugPanelOptions& options) : _source(std::move(source)), _options(options) {
    // The callback holds a bare this, so the destructor has to remove the panel.
    _panel = _options.AddPanel("Cheats", [this](platform::console::PanelBuilder& panel) { Draw(panel); });
}

CheatsPanel::~CheatsPanel() {
    *_alive = false;
    _options.RemovePanel(_panel);
}

void CheatsPanel::Draw(platform::console::PanelBuilder& panel) {
    const auto cheats = _source ? _source() : nullptr;
    if (!cheats) {
        panel.Text("Offline: cheats need the metagame server");
        return;
    }
    if (panel.Button("Get currency")) Send("Get currency", cheats->GetCurrency());
    if (panel.Button("Get items")) Send("Get items", cheats->GetItems());
    panel.IntField("Position", _position, 1, 8);
    panel.IntField("Tour", _tour, 1, 99);
    // Drawn after the two fields, so a press sends the numbers as they stand in this same draw.
    if (panel.Button("Simulate race")) Send("Simulate race", cheats->SimulateMatch(_position, _tour));
    if (!_lastCheat.empty()) panel.Text(_lastCheat);
}

void CheatsPanel::Send(const std::string& name, const Task<MetagameClient::ErrorResponsePtr>& request) {
    _lastCheat = name + ": sent";
    // The continuation shares the flag's ownership, so it can still read it once the panel is
    // gone.
    request.ContinueWith([this, alive = _alive, name](const Task<MetagameClient::ErrorResponsePtr>& done) {
        // Must come before any member is touched.
        if (!*alive) return;
        // Result is read only after this test; a task that failed or was cancelled has no reply to
        // look at.
        if (!done.IsCompletedSuccessfully()) {
            _lastCheat = name + ": not answered";
        } else if (const auto& error = done.Result()) {
            _lastCheat = name + ": refused, " + error->ToString();
        } else {
            _lastCheat = name + ": done";
        }
        Logger::LogInfo("App: cheat {0}", _lastCheat);
    });
}

}  // namespace torvane
