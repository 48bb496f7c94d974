#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/engine/core/Event.h"
#include "views/AView.h"
#include "views/AViewController.h"
#include "views/IMenuAudioPlayer.h"

namespace torvane::platform::ui {
class Text;
}

namespace torvane::views {

struct ConfirmationPopUpModel {
    std::string Title;
    std::string Msg;
    std::string Yes;
    std::string No;
};

struct ErrorPopUpModel {
    std::string Title;
    std::string ErrorCode;
    std::string Message;
};

struct InfoPopUpModel {
    std::string Title;
    std::string Message;
};

// The yes/no question: its buttons raise OnResult(true) and OnResult(false).
class ConfirmationPopUpView final : public AView<ConfirmationPopUpModel> {
public:
    static constexpr std::string_view kClassName = "ConfirmationPopUpView";
    void Setup(const ConfirmationPopUpModel& model) override;
    void Present(bool) override { Show(); }
    void Dismiss() override { Hide(); }
    void YesClicked() { OnResult.Invoke(true); }
    void NoClicked() { OnResult.Invoke(false); }

    platform::engine::Event<bool> OnResult;

protected:
    void OnAttached() override;
};

// An error with its code; its button raises OnConfirm.
class ErrorPopUpView final : public AView<ErrorPopUpModel> {
public:
    static constexpr std::string_view kClassName = "ErrorPopUpView";
    void Setup(const ErrorPopUpModel& model) override;
    void Present(bool) override { Show(); }
    void Dismiss() override { Hide(); }
    void Confirm() { OnConfirm.Invoke(); }

    platform::engine::Event<> OnConfirm;

protected:
    void OnAttached() override {
        OnClick("_ok", [this] { Confirm(); });
    }
};

// A notice; its button raises OnConfirm.
class InfoPopUpView final : public AView<InfoPopUpModel> {
public:
    static constexpr std::string_view kClassName = "InfoPopUpView";
    void Setup(const InfoPopUpModel& model) override;
    void Present(bool) override { Show(); }
    void Dismiss() override { Hide(); }
    void Confirm() { OnConfirm.Invoke(); }

    platform::engine::Event<> OnConfirm;

protected:
    void OnAttached() override {
        OnClick("_ok", [this] { Confirm(); });
    }
};

class IConfirmationPopUpController : public virtual IViewController {
public:
    virtual void Setup(IMenuAudioPlayer* sounds, std::string title, std::string msg, std::string yes, std::string no,
                       std::function<void(bool)> result) = 0;
};

class IErrorPopUpController : public virtual IViewController {
public:
    virtual void Setup(IMenuAudioPlayer* sounds, std::string title, std::string errorCode, std::string message,
                       std::function<void()> result) = 0;
};

class IInfoPopUpController : public virtual IViewController {
public:
    virtual void Setup(IMenuAudioPlayer* sounds, std::string title, std::string message, std::function<void()> result) = 0;
};

// Each of these pop-ups closes itself, not whichever pop-up is on top: a callback that opens
// another pop-up keeps it on screen. The labels show the texts given, as the callers localised
// them. A missing sound player plays nothing.
class ConfirmationPopUpController final : public AViewController<ConfirmationPopUpView, ConfirmationPopUpModel>,
                                          public IConfirmationPopUpController {
public:
    explicit ConfirmationPopUpController(UIContext& uiContext) : AViewController(uiContext) {}
    // Plays the click for yes and the back sound for no, closes, then calls Result.
    void Setup(IMenuAudioPlayer* sounds, std::string title, std::string msg, std::string yes, std::string no,
               std::function<void(bool)> result) override;

    std::function<void(bool)> Result;

protected:
    void ResgisterViewEvents() override;
    void UnresgisterViewEvents() override {}

private:
    IMenuAudioPlayer* _sounds = nullptr;
};

class ErrorPopUpController final : public AViewController<ErrorPopUpView, ErrorPopUpModel>, public IErrorPopUpController {
public:
    explicit ErrorPopUpController(UIContext& uiContext) : AViewController(uiContext) {}
    // Calls Closed, then closes; no sound.
    void Setup(IMenuAudioPlayer* sounds, std::string title, std::string errorCode, std::string message,
               std::function<void()> result) override;

    std::function<void()> Closed;

protected:
    void ResgisterViewEvents() override;
    void UnresgisterViewEvents() override {}
};

class InfoPopUpController final : public AViewController<InfoPopUpView, InfoPopUpModel>, public IInfoPopUpController {
public:
    explicit InfoPopUpController(UIContext& uiContext) : AViewController(uiContext) {}
    // Plays the click, calls Closed, then closes.
    void Setup(IMenuAudioPlayer* sounds, std::string title, std::string message, std::function<void()> result) override;

    std::function<void()> Closed;

protected:
    void ResgisterViewEvents() override;
    void UnresgisterViewEvents() override {}

private:
    IMenuAudioPlayer* _sounds = nullptr;
};

}  // namespace torvane::views
