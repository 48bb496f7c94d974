#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "platform/engine/core/World.h"
#include "platform/engine/services/PreferenceStore.h"
#include "platform/engine/services/Resources.h"
#include "platform/ui/Canvas.h"
#include "screens/ScreenContextStub.h"
#include "views/ResourcePoolViewLoader.h"
#include "views/UIContext.h"

namespace torvane::bench {

// A screen's bench: a fresh world with the shipped data, preferences in a file of its own, a
// 1280x720 canvas and the view pool on it; a bench's own context overrides what its screen reads.
class ScreenBench : public screens::testing::ScreenContextStub {
public:
    explicit ScreenBench(const std::string& name)
        : _prefs(std::filesystem::temp_directory_path() / ("torvane-" + name + "-bench-" + std::to_string(::getpid()) + ".json")) {
        platform::engine::World::Reset();
        platform::engine::Resources::SetDataFolder(TORVANE_SOURCE_DIR "/data");
        platform::engine::PreferenceStore::UseFile(_prefs);
        canvas = platform::ui::Canvas::Create(1280, 720);
        loader = std::make_unique<views::ResourcePoolViewLoader>(&canvas->root());
        ui = std::make_unique<views::UIContext>(*loader, nav, stack);
    }
    ~ScreenBench() override {
        platform::engine::World::Reset();
        platform::engine::PreferenceStore::Reset();
        std::filesystem::remove(_prefs);
    }

    platform::ui::Canvas* canvas = nullptr;
    std::unique_ptr<views::ResourcePoolViewLoader> loader;
    std::unique_ptr<views::UIContext> ui;

private:
    std::filesystem::path _prefs;
};

}  // namespace torvane::bench
