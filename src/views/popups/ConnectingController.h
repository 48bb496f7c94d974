#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/core/Event.h"
#include "views/AView.h"
#include "views/AViewController.h"

namespace torvane::views {

// The login's progress, 0 to 1, and its state; setting either raises its event.
class ConnectingModel {
public:
    enum class State { Connecting = 0, Done = 1, Fail = 2 };

    float Progress() const { return _progress; }
    void SetProgress(float progress) {
        _progress = progress;
        ProgressChanged.Invoke(progress);
    }
    State ConnectionState() const { return _connectionState; }
    void SetConnectionState(State state) {
        _connectionState = state;
        connectionStateChanged.Invoke(state);
    }

    platform::engine::Event<float> ProgressChanged;
    platform::engine::Event<State> connectionStateChanged;

private:
    float _progress = 0.0f;
    State _connectionState = State::Connecting;
};

// A progress bar and a label with the localised text of the state.
class ConnectingView final : public AView<std::shared_ptr<ConnectingModel>> {
public:
    struct LocalizationKeys {
        std::string Connecting = "connecting.connecting";
        std::string Done = "connecting.done";
        std::string Fail = "connecting.fail";
    };

    static constexpr std::string_view kClassName = "ConnectingView";

    void Setup(const std::shared_ptr<ConnectingModel>& model) override;
    void Present(bool wasOnScreen) override;
    void Dismiss() override;

    // The key shown for a state: any value but Done and Fail shows the Connecting key.
    const std::string& KeyFor(ConnectingModel::State state) const;
    float ShownProgress() const;
    std::string ShownText() const;

    LocalizationKeys _localizationKeys;

private:
    void Unsubscribe();
    void ShowState(ConnectingModel::State state);
    void ShowProgress(float progress);

    std::shared_ptr<ConnectingModel> _model;
    platform::engine::Event<float>::Subscription _progressId = 0;
    platform::engine::Event<ConnectingModel::State>::Subscription _stateId = 0;
};

class IConnectingController : public virtual IViewController {
public:
    virtual void Setup() = 0;
    virtual void UpdateProgress(float progress) = 0;
    virtual void UpdateState(ConnectingModel::State state) = 0;
    virtual const ConnectingModel& Model() const = 0;
};

// Presented directly by the login around each connection, outside the pop-up stack.
class ConnectingController final : public AViewController<ConnectingView, std::shared_ptr<ConnectingModel>>, public IConnectingController {
public:
    explicit ConnectingController(UIContext& uiContext) : AViewController(uiContext) {}
    // A new model at progress 0 in the Connecting state.
    void Setup() override;
    void UpdateProgress(float progress) override { _model->SetProgress(progress); }
    void UpdateState(ConnectingModel::State state) override { _model->SetConnectionState(state); }
    const ConnectingModel& Model() const override { return *_model; }

protected:
    void ResgisterViewEvents() override {}
    void UnresgisterViewEvents() override {}

private:
    std::shared_ptr<ConnectingModel> _model = std::make_shared<ConnectingModel>();
};

}  // namespace torvane::views
