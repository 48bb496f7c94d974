#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "driving/input/InputCalibrationData.h"
#include "metagame/client/IMetagameClient.h"
#include "platform/console/DebugConsole.h"
#include "platform/engine/core/Event.h"

namespace torvane {

class TorvaneNotifications;

namespace app {
// The application's; opaque here, for the panels that the application registers from above.
class GameContext;
}  // namespace app

namespace views {
class UIContext;
}

// The client's hook into the debug console. The client hands it its live services (the
// metagame client at every connection attempt; the game and UI contexts, the notification
// rules and the input calibration once after the first login), and any layer above registers
// panels here that the console draws while it is attached. It offers no option of its own.
// The services are not owned: the client keeps them alive while they are set. Main thread only.
class DebugPanelOptions {
public:
    // (sender, property name)
    using PropertyChangedEvent = platform::engine::Event<DebugPanelOptions&, const std::string&>;
    using PanelId = std::uint64_t;

    // The one instance, made on first use.
    static DebugPanelOptions& Current();

    DebugPanelOptions() = default;
    DebugPanelOptions(const DebugPanelOptions&) = delete;
    DebugPanelOptions& operator=(const DebugPanelOptions&) = delete;

    PropertyChangedEvent PropertyChanged;
    void OnPropertyChanged(const std::string& propertyName);

    // Each setter raises PropertyChanged with the property's name.
    void SetGameContext(app::GameContext* gameContext);
    void SetUIContext(views::UIContext* uiContext);
    void SetNotifications(TorvaneNotifications* notifications);
    void SetMetagameClient(std::shared_ptr<MetagameClient::IMetagameClient> metagameClient);
    // Keeps the calibration and sets its left-right data up again: run-time changes to the
    // working copy are dropped.
    void SetInputCurveData(std::shared_ptr<InputCalibrationData> data);

    // For the panels' options.
    app::GameContext* gameContext() const { return _gameContext; }
    views::UIContext* uiContext() const { return _uiContext; }
    TorvaneNotifications* notifications() const { return _notifications; }
    const std::shared_ptr<MetagameClient::IMetagameClient>& metagameClient() const { return _metagameClient; }
    const std::shared_ptr<InputCalibrationData>& inputData() const { return _inputData; }

    // A panel drawn by the attached console (now, or once one is attached), in the order added.
    PanelId AddPanel(std::string title, platform::console::DebugConsole::DrawPanel draw);
    void RemovePanel(PanelId id);
    // The console that draws the panels, or none (null); the caller keeps it alive while attached.
    void AttachConsole(platform::console::DebugConsole* console);

private:
    struct Panel {
        PanelId id = 0;
        std::string title;
        platform::console::DebugConsole::DrawPanel draw;
        platform::console::DebugConsole::PanelId consoleId = 0;
    };

    void Show(Panel& panel);

    app::GameContext* _gameContext = nullptr;
    views::UIContext* _uiContext = nullptr;
    TorvaneNotifications* _notifications = nullptr;
    std::shared_ptr<MetagameClient::IMetagameClient> _metagameClient;
    std::shared_ptr<InputCalibrationData> _inputData;

    platform::console::DebugConsole* _console = nullptr;
    std::vector<Panel> _panels;
    PanelId _lastId = 0;
};

}  // namespace torvane
