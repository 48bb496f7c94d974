#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/engine/core/World.h"
#include "platform/engine/services/Resources.h"
#include "platform/ui/UiTemplate.h"
#include "views/ViewComponents.h"

namespace torvane::views {
namespace {

namespace engine = platform::engine;

// The templates may carry the views' own components too, so they are checked with those known.
TEST(ShippedUiTemplates, EveryTemplateUnderDataLoads) {
    engine::World::Reset();
    RegisterViewComponents();
    const auto folder = engine::Resources::DataFolder() / "ui";
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    int checked = 0;
    for (const auto& file : std::filesystem::directory_iterator(folder)) {
        if (file.path().extension() != ".json") continue;
        std::string error;
        EXPECT_TRUE(platform::ui::UiTemplate::Load(file.path().stem().string(), error)) << error;
        ++checked;
    }
    EXPECT_GT(checked, 0);
    engine::World::Reset();
}

}  // namespace
}  // namespace torvane::views
