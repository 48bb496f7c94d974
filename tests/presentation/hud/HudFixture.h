#pragma once

#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/core/MainLoop.h"
#include "platform/engine/math/Color.h"
#include "platform/engine/services/Resources.h"
#include "platform/ui/Canvas.h"
#include "presentation/cameras/ICamera.h"
#include "presentation/cameras/ICameraLens.h"
#include "presentation/hud/RaceHudView.h"
#include "support/FreshWorld.h"
#include "support/Offscreen.h"

namespace torvane::testing {

// A gameplay camera that stays where it is put, with the car `carDistance` ahead.
class StillCamera final : public ICamera {
public:
    float carDistance = 8.0f;

    void ConfigUpdated(const CameraConfig::Config&) override {}
    void UpdateOrientation(platform::engine::DeviceOrientation) override {}
    float CarCameraDistance() const override { return carDistance; }
    ICameraLens* Camera() const override { return entity()->GetComponent<CameraLens>(); }

protected:
    void SetCarCameraDistance(float) override {}
};

// The full HUD on a 1280 x 720 canvas over the game's own templates, for a race of three
// laps on a 400 m x 100 m oval, ready for the race to drive.
class HudWorld : public FreshWorld {
protected:
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 720;

    void SetUp() override {
        FreshWorld::SetUp();
        platform::engine::Resources::SetDataFolder(TORVANE_SOURCE_DIR "/data");
        RaceHudView::RaceInfo race;
        race.centreLine = Oval();
        race.isCircuit = true;
        race.numberOfLaps = 3;
        hud = RaceHudView::Create(kWidth, kHeight, race, Dependencies());
        canvas = &hud->canvas();
        controllers = hud->Controllers();
    }
    void TearDown() override {
        platform::engine::Resources::SetDataFolder({});
        FreshWorld::TearDown();
    }

    virtual RaceHudView::Dependencies Dependencies() { return {}; }

    // A 400 m x 100 m loop around the origin, 40 points.
    static std::vector<platform::engine::Vector3> Oval() {
        std::vector<platform::engine::Vector3> points;
        for (int i = 0; i < 40; ++i) {
            const float angle = static_cast<float>(i) / 40.0f * 6.2831853f;
            points.push_back({200.0f * std::cos(angle), 0.0f, 50.0f * std::sin(angle)});
        }
        return points;
    }

    static void Frames(int count, float seconds = 1.0f / 60.0f) {
        for (int i = 0; i < count; ++i) platform::engine::MainLoop::RunFrame(seconds);
    }

    // The canvas drawn over a plain background.
    platform::render::PixelImage Draw(platform::engine::Color background = {0.32f, 0.42f, 0.3f, 1.0f}) {
        if (!offscreen) offscreen = Offscreen::Make(kWidth, kHeight);
        if (!offscreen) return {};
        offscreen->BeginFrame();
        offscreen->renderer().Clear(background, true);
        hud->Draw(offscreen->renderer());
        return offscreen->EndFrame();
    }

    platform::ui::Canvas* canvas = nullptr;
    RaceHudView* hud = nullptr;
    IRaceScreens::HudControllers controllers;
    std::unique_ptr<Offscreen> offscreen;
};

}  // namespace torvane::testing
