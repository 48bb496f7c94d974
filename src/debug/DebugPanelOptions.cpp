/*
 * Holds the client's live services and announces their changes, and keeps the list of debug panels
 * apart from the console that draws them. Panels can thus be added before a console exists and
 * move to another one later. Each has two ids: its own, which lasts, and the console's, which is
 * renewed at every attachment.
 */
#include "debug/DebugPanelOptions.h"

#include <algorithm>

namespace torvane {

DebugPanelOptions& DebugPanelOptions::Current() {
    static DebugPanelOptions instance;
    return instance;
}

void DebugPanelOptions::OnPropertyChanged(const std::string& propertyName) {
    if (!PropertyChanged.empty()) PropertyChanged.Invoke(*this, propertyName);
}

void DebugPanelOptions::SetGameContext(app::GameContext* gameContext) {
    // Stored before the event is raised, so a handler that asks for the context gets the new one.
    // The event comes even if the value is unchanged.
    _gameContext = gameContext;
    OnPropertyChanged("GameContext");
}

void DebugPanelOptions::SetUIContext(views::UIContext* uiContext) {
    _uiContext = uiContext;
    OnPropertyChanged("UIContext");
}

void DebugPanelOptions::SetNotifications(TorvaneNotifications* notifications) {
    _notifications = notifications;
    OnPropertyChanged("Notifications");
}

void DebugPanelOptions::SetMetagameClient(std::shared_ptr<MetagameClient::IMetagameClient> metagameClient) {
    _metagameClient = std::move(metagameClient);
    OnPropertyChanged("MetagameClient");
}

void DebugPanelOptions::SetInputCurveData(std::shared_ptr<InputCalibrationData> data) {
    _inputData = std::move(data);
    // Either the calibration or its left-right data may be null; Setup is then left out.
    if (_inputData && _inputData->LeftRightData()) _inputData->LeftRightData()->Setup();
}

DebugPanelOptions::PanelId DebugPanelOptions::AddPanel(std::string title, platform::console::DebugConsole::DrawPanel draw) {
    // Ids start at 1 and are not reused, so 0 never names a panel.
    _panels.push_back({++_lastId, std::move(title), std::move(draw), 0});
    Show(_panels.back());
    return _lastId;
}

void DebugPanelOptions::RemovePanel(PanelId id) {
    const auto found = std::find_if(_panels.begin(), _panels.end(), [id](const Panel& panel) { return panel.id == id; });
    // An unknown id, or one already removed, does nothing.
    if (found == _panels.end()) return;
    if (_console) _console->RemovePanel(found->consoleId);
    _panels.erase(found);
}

void DebugPanelOptions::AttachConsole(platform::console::DebugConsole* console) {
    if (_console) {
        // The old console's panels are withdrawn first, while consoleId still holds the ids it
        // gave out; Show overwrites them.
        for (Panel& panel : _panels) _console->RemovePanel(panel.consoleId);
    }
    _console = console;
    for (Panel& panel : _panels) Show(panel);
}

void DebugPanelOptions::Show(Panel& panel) {
    // Passes the title and callback without moving them, since a later console needs them again.
    if (_console) panel.consoleId = _console->AddPanel(panel.title, panel.draw);
}

}  // namespace torvane
