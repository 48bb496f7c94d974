#pragma once

#include <memory>

#include "foundation/tasks/Task.h"
#include "metagame/client/ErrorResponse.h"
#include "metagame/responses/OpenChestResponse.h"
#include "screens/chests/IChestControllers.h"
#include "screens/chests/OpenChestPopUpView.h"
#include "views/AScreenController.h"
#include "views/ShortLivedMessageViewController.h"
#include "views/tutorial/TutorialOverlay.h"

namespace torvane::screens {

// The pop-up of a slot chest that cannot open yet: start unlocking it, or open it at once for
// the gems its time left costs. One open request at a time: a press while one is out does
// nothing. While the open-chest tutorial is unfinished it leads the player to open now, and an
// open that succeeds finishes it. It closes itself, never the pop-up over it. Made shared: its
// request holds it weakly.
class OpenChestPopUpController final : public views::AScreenController<OpenChestPopUpView, OpenChestPopUpModel>,
                                       public IOpenChestPopUpController,
                                       public std::enable_shared_from_this<OpenChestPopUpController> {
public:
    using AScreenController::AScreenController;

    // Longer unlocks ask to be allowed to tell the player when the chest is ready.
    static constexpr std::int32_t NotifyAfterSeconds = 5;

    void Setup(views::IScreenContext& context, int slot, ChestLinks links) override {
        _slot = slot;
        _links = std::move(links);
        SetupScreen(context);
    }
    void Present(bool wasOnScreen) override;
    void Dismiss() override;
    bool TutorialShown() const { return _tutorial.Shown(); }

    void OpenNow();
    void StartUnlocking();
    void Close();
    bool Opening() const { return _opening; }

protected:
    void ResgisterViewEvents() override;
    void UnresgisterViewEvents() override {}
    OpenChestPopUpModel BuildModel() override;

private:
    using OpenResult = std::pair<MetagameClient::ErrorResponsePtr, std::shared_ptr<OpenChestResponse>>;
    static Task<void> Open(std::weak_ptr<OpenChestPopUpController> self, std::shared_ptr<ChestData::Item> chest, Task<OpenResult> request);

    int _slot = 0;
    ChestLinks _links;
    bool _opening = false;
    bool _closed = false;
    bool _showChestTutorial = false;
    std::shared_ptr<views::ShortLivedMessageViewController> _message;
    views::TutorialOverlay _tutorial;
};

}  // namespace torvane::screens
