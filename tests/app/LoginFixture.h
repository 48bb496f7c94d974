#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/App.h"
#include "app/ShellFixture.h"
#include "metagame/tutorial/TutorialProfile.h"
#include "platform/engine/core/MainLoop.h"
#include "platform/engine/core/Object.h"
#include "platform/ui/CanvasGroup.h"
#include "support/MetagameStandInRunner.h"
#include "views/popups/ConnectingController.h"
#include "views/tutorial/TutorialBlockerController.h"

namespace torvane::app::testing {

using Clock = std::chrono::steady_clock;
using Progress = views::ConnectingModel::State;
using State = GameContext::State;

// The client as a new user starts it, against a real stand-in on loopback, with retries a
// little faster than the player's 2 s so that the tests stay short.
class Login : public ShellWorld {
protected:
    void SetUp() override {
        ShellWorld::SetUp();
        settings.playersFile = home.Path() / "players.json";
    }
    void TearDown() override {
        app.reset();
        server.reset();
        ShellWorld::TearDown();
    }

    void StartServer(int port = 0) {
        settings.port = port;
        server = std::make_unique<torvane::testing::MetagameStandInRunner>(settings);
    }
    AppOptions Options() const {
        AppOptions options;
        options.metagameAddress = "127.0.0.1:" + std::to_string(port());
        options.retryDelaySeconds = 0.05;
        options.logoSeconds = 0.0;
        return options;
    }
    int port() const { return server ? server->Port() : closedPort; }
    void StartApp(AppOptions options) {
        app = std::make_unique<App>(std::move(options));
        app->Start();
    }

    // Runs frames until the condition holds; answers whether it did within the time.
    bool RunUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = std::chrono::seconds(15)) {
        const auto deadline = Clock::now() + limit;
        while (!condition()) {
            if (Clock::now() > deadline) return false;
            Frame();
        }
        return true;
    }
    void RunFor(std::chrono::milliseconds span) {
        const auto end = Clock::now() + span;
        while (Clock::now() < end) Frame();
    }
    void Frame() {
        platform::engine::MainLoop::RunFrame(0.016);
        if (const auto* connecting = app ? app->Connecting() : nullptr) {
            seen.insert({connecting->Model().ConnectionState(), connecting->Model().Progress()});
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    bool AtHome() const { return app->navigator().CurrentState() == static_cast<int>(State::Home) && app->navigator().State().Active(); }
    // The fades of the shell's overlay over that many frames of 10 ms, in order: seconds and
    // whether it rose to opaque (out) or fell to clear (in).
    struct Fade {
        bool out = false;
        double seconds = 0.0;
    };
    std::vector<Fade> RecordFades(int frames) {
        constexpr double kStep = 0.01;
        platform::ui::CanvasGroup* overlay = nullptr;
        for (auto* group : platform::engine::Object::FindAllOfType<platform::ui::CanvasGroup>(true)) {
            if (group->entity()->name() == "Fade") overlay = group;
        }
        std::vector<Fade> fades;
        if (!overlay) return fades;
        float previous = 0.0f;
        for (int frame = 0; frame < frames; ++frame) {
            platform::engine::MainLoop::RunFrame(kStep);
            const float alpha = overlay->entity()->activeInHierarchy() ? overlay->alpha() : 0.0f;
            // A fade out starts again from clear, a fade in steps down from opaque.
            const bool restart = alpha < previous - 0.5f;
            const bool out = alpha > previous || restart;
            if (alpha != previous) {
                if (fades.empty() || fades.back().out != out || restart) fades.push_back({out, 0.0});
                fades.back().seconds += kStep;
            }
            previous = alpha;
        }
        return fades;
    }
    bool Saw(Progress state, float progress) const { return seen.count({state, progress}) > 0; }
    // A new player at home is led by a tutorial blocker, no other pop-up.
    bool NoPopUpButATutorial() const {
        return !app->popUpManager().IsShowing() || (app->popUpManager().Count() == 1 && TopPopUp<views::TutorialBlockerController>());
    }
    // Every tutorial step done on this device before the client starts: no tutorial leads the
    // player where a test walks on its own.
    static void FinishTutorials() { TutorialProfile().SkipAll(); }
    template <class T>
    T* TopPopUp() const {
        return dynamic_cast<T*>(app->popUpManager().Top());
    }

    standin::StandInSettings settings;
    std::unique_ptr<torvane::testing::MetagameStandInRunner> server;
    std::unique_ptr<App> app;
    int closedPort = 0;
    std::set<std::pair<Progress, float>> seen;
};

}  // namespace torvane::app::testing
