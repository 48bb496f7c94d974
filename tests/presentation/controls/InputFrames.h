#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/engine/core/MainLoop.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/World.h"
#include "platform/engine/input/Input.h"

namespace torvane::testing {

// A fresh world whose frames take the input records queued before them, as the window's owner
// does at the start of each frame.
class InputFramesTest : public ::testing::Test {
protected:
    using Kind = platform::engine::InputRecord::Kind;

    void SetUp() override {
        platform::engine::World::Reset();
        platform::engine::Input::Reset();
        _subscription = platform::engine::MainLoop::earlyUpdate().Subscribe(
            [] { platform::engine::Input::BeginFrame(platform::engine::Time::deltaTime()); });
    }
    void TearDown() override {
        for (auto id : _frameWork) platform::engine::Input::frameBegun().Unsubscribe(id);
        platform::engine::MainLoop::earlyUpdate().Unsubscribe(_subscription);
        platform::engine::Input::Reset();
        platform::engine::World::Reset();
    }

    static void Frames(int count) {
        for (int i = 0; i < count; ++i) platform::engine::MainLoop::RunFrame(0.02);
    }
    static void Key(const char* name, bool down) { platform::engine::Input::Push({down ? Kind::KeyDown : Kind::KeyUp, name, 0, {}, 0.0f}); }
    static void Pointer(Kind kind, int id, Vector2 position) { platform::engine::Input::Push({kind, "", id, position, 0.0f}); }

    // Work run each frame once its input is in place, as the controls' view runs its panels.
    void OnEachFrame(std::function<void()> work) { _frameWork.push_back(platform::engine::Input::frameBegun().Subscribe(std::move(work))); }

private:
    platform::engine::Event<>::Subscription _subscription = 0;
    std::vector<platform::engine::Event<>::Subscription> _frameWork;
};

}  // namespace torvane::testing
