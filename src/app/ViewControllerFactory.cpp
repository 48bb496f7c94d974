#include "app/ViewControllerFactory.h"

#include "app/GameContext.h"
#include "views/Navigator.h"
#include "views/PopUpManager.h"
#include "views/tutorial/TutorialBlockerController.h"
#include "views/tutorial/TutorialHandController.h"

namespace torvane::app {

// The separator depends on the text so far, not on the position: "a", "", "b" gives "a, , b",
// while a leading empty part adds no comma.
std::string ViewControllerFactory::StandInWords(std::initializer_list<std::string> parts) {
    std::string joined;
    for (const auto& part : parts) {
        if (!joined.empty()) joined += ", ";
        joined += part;
    }
    return joined;
}

// A mode missing from the member table comes back as its number, so the text is never empty for an
// unknown value.
std::string ViewControllerFactory::ModeName(GameMode mode) {
    for (const auto& [value, name] : EnumNames<GameMode>::Members) {
        if (value == mode) return std::string(name);
    }
    return std::to_string(static_cast<int>(mode));
}

ViewControllerFactory::ViewControllerFactory(GameContext& gameContext, views::UIContext& uiContext)
    : _gameContext(gameContext), _uiContext(uiContext) {
    // The context gets this object's address, so the factory must stay alive and in place for as
    // long as anything reaches it through the context.
    _gameContext.Factory = this;
}

ViewControllerFactory::StandIn ViewControllerFactory::MakeStandIn(std::string name, std::string arguments, ScreenBand band) {
    return std::make_shared<ScreenStandInController>(_uiContext, std::move(name), std::move(arguments), band);
}

// Without a navigator the request is dropped silently. The navigator's result is discarded as
// well, so a caller cannot tell from here whether the state changed.
void ViewControllerFactory::GotoState(NavigatorState state, views::GameStateParam param, float transitionDuration) {
    if (_gameContext.Navigator)
        static_cast<void>(_gameContext.Navigator->GotoState(static_cast<int>(state), std::move(param), transitionDuration, nullptr));
}

ViewControllerFactory::StandIn ViewControllerFactory::MakeMenuStandIn(std::string name, std::string arguments) {
    auto standIn = MakeStandIn(std::move(name), std::move(arguments));
    standIn->SetLinks({{"Back", [this] { GotoState(NavigatorState::Home, nullptr, HomeFade); }}});
    return standIn;
}

ViewControllerFactory::StandIn ViewControllerFactory::MakePopUpStandIn(std::string name, std::string arguments) {
    auto standIn = MakeStandIn(std::move(name), std::move(arguments));
    // The link is handed to the very controller it closes; a shared pointer captured in it could
    // form a cycle that keeps the controller alive for good.
    std::weak_ptr<ScreenStandInController> self = standIn;
    standIn->SetLinks({{"Close", [this, self] {
                            // A press does nothing once the controller is gone or while there is
                            // no pop-up manager. The locked pointer also keeps the controller
                            // alive until Close returns, even if the manager lets go of it
                            // meanwhile.
                            if (const auto open = self.lock(); open && _gameContext.PopUps) _gameContext.PopUps->Close(*open);
                        }}});
    return standIn;
}

std::shared_ptr<views::IMenusBgController> ViewControllerFactory::CreateMenusBg() {
    auto controller = std::make_shared<views::MenusBgController>(_uiContext);
    controller->Setup();
    return controller;
}

// The audio player is read from the context on each call rather than kept by the factory, so each
// pop-up is set up with the one current at that moment. The texts and the callback are moved
// through, which is why they are taken by value.
std::shared_ptr<views::IConfirmationPopUpController> ViewControllerFactory::CreateConfirmationPopUp(std::string title, std::string msg,
                                                                                                    std::string yes, std::string no,
                                                                                                    std::function<void(bool)> result) {
    auto controller = std::make_shared<views::ConfirmationPopUpController>(_uiContext);
    controller->Setup(_gameContext.MenuAudioPlayer, std::move(title), std::move(msg), std::move(yes), std::move(no), std::move(result));
    return controller;
}

std::shared_ptr<views::IErrorPopUpController> ViewControllerFactory::CreateErrorPopUp(std::string title, std::string code,
                                                                                      std::string message, std::function<void()> result) {
    auto controller = std::make_shared<views::ErrorPopUpController>(_uiContext);
    controller->Setup(_gameContext.MenuAudioPlayer, std::move(title), std::move(code), std::move(message), std::move(result));
    return controller;
}

std::shared_ptr<views::IInfoPopUpController> ViewControllerFactory::CreateInfoPopUp(std::string title, std::string message,
                                                                                    std::function<void()> result) {
    auto controller = std::make_shared<views::InfoPopUpController>(_uiContext);
    controller->Setup(_gameContext.MenuAudioPlayer, std::move(title), std::move(message), std::move(result));
    return controller;
}

std::shared_ptr<views::IProcessingPopUpController> ViewControllerFactory::CreateProcessingPopUp() {
    auto controller = std::make_shared<views::ProcessingPopUpController>(_uiContext);
    controller->Setup();
    return controller;
}

std::shared_ptr<views::IConnectingController> ViewControllerFactory::CreateConnectingController() {
    auto controller = std::make_shared<views::ConnectingController>(_uiContext);
    controller->Setup();
    return controller;
}

std::shared_ptr<views::ISplashController> ViewControllerFactory::CreateSplash() {
    auto controller = std::make_shared<views::SplashController>(_uiContext);
    controller->Setup();
    return controller;
}

// Setup gets the address of the whole context, not just its audio player, so the context must
// outlive the controller's use of it. The highlight is passed on as a plain pointer, with no null
// check and no ownership taken here.
std::shared_ptr<views::ITutorialBlockerController> ViewControllerFactory::CreateTutorialBlocker(platform::ui::RectTransform* highlight,
                                                                                                std::function<void()> onPressed,
                                                                                                std::function<void()> onMessagesFinished,
                                                                                                std::vector<std::string> messages) {
    auto controller = std::make_shared<views::TutorialBlockerController>(_uiContext);
    controller->Setup(&_gameContext, highlight, std::move(onPressed), std::move(onMessagesFinished), std::move(messages));
    return controller;
}

std::shared_ptr<views::ITutorialHandController> ViewControllerFactory::CreateTutorialHand() {
    auto controller = std::make_shared<views::TutorialHandController>(_uiContext);
    controller->Setup(&_gameContext);
    return controller;
}

std::shared_ptr<views::IShortLivedMessageViewController> ViewControllerFactory::CreateShortLivedMessage(std::string message) {
    auto controller = std::make_shared<views::ShortLivedMessageViewController>(_uiContext);
    controller->Setup(std::move(message), nullptr);
    return controller;
}

// What an update press does is left entirely to the caller's callback; nothing here opens a store
// page.
std::shared_ptr<views::IForceUpdatePopUpController> ViewControllerFactory::CreateForceUpdateController(
    std::function<void()> onUpdatePress) {
    auto controller = std::make_shared<views::ForceUpdatePopUpController>(_uiContext);
    controller->Setup(_gameContext.MenuAudioPlayer, std::move(onUpdatePress));
    return controller;
}

}  // namespace torvane::app
