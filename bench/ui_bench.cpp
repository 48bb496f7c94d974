#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/core/World.h"
#include "platform/render/Gl.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/OffscreenContext.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextLayout.h"

namespace {

using torvane::platform::engine::Color;
using torvane::platform::engine::Entity;
using torvane::platform::engine::Vector2;
namespace render = torvane::platform::render;
namespace ui = torvane::platform::ui;

ui::RectTransform& Child(ui::RectTransform& parent, const char* name, Vector2 anchorMin, Vector2 anchorMax, Vector2 offsetMin,
                         Vector2 offsetMax) {
    auto* object = Entity::Create(name);
    object->transform()->SetParent(parent.transform(), false);
    ui::RectTransform& rect = ui::RectTransform::Of(*object);
    rect.SetAnchors(anchorMin, anchorMax);
    rect.SetOffsetMin(offsetMin);
    rect.SetOffsetMax(offsetMax);
    return rect;
}

// A menu-like screen of 500 widgets on 1280 x 720: a background, a scroll view of 100 cards
// (image, picture, label: 300 widgets) in a row, and a grid of 99 labelled tiles (198).
ui::Canvas* BuildScreen(ui::Text*& counter) {
    torvane::platform::engine::World::Reset();
    ui::Canvas* canvas = ui::Canvas::Create(1280, 720);
    ui::RectTransform& root = canvas->root();
    root.entity()->AddComponent<ui::Image>()->SetColor({0.06f, 0.09f, 0.12f, 1});
    ui::RectTransform& view = Child(root, "Cards", {0, 0.5f}, {1, 1}, {20, 0}, {-20, -20});
    view.entity()->AddComponent<ui::Image>()->SetColor({0.1f, 0.14f, 0.18f, 1});
    view.entity()->AddComponent<ui::RectMask>();
    auto* scroll = view.entity()->AddComponent<ui::ScrollRect>();
    scroll->vertical = false;
    ui::RectTransform& content = Child(view, "Content", {0, 0}, {0, 1}, {0, 0}, {0, 0});
    content.SetPivot({0, 0.5f});
    auto* row = content.entity()->AddComponent<ui::HorizontalLayoutGroup>();
    row->paddingLeft = row->paddingRight = row->paddingTop = row->paddingBottom = 12;
    row->spacing = 12;
    row->childControlHeight = true;
    content.entity()->AddComponent<ui::ContentSizeFitter>();
    scroll->content = &content;
    for (int i = 0; i < 100; ++i) {
        ui::RectTransform& card = Child(content, "Card", {0, 1}, {0, 1}, {0, 0}, {140, 0});
        card.entity()->AddComponent<ui::Image>()->SetColor({0.17f, 0.25f, 0.34f, 1});
        Child(card, "Picture", {0, 0.3f}, {1, 1}, {10, 0}, {-10, -10}).entity()->AddComponent<ui::Image>()->SetColor({0.9f, 0.7f, 0.2f, 1});
        auto* label = Child(card, "Label", {0, 0}, {1, 0.3f}, {0, 0}, {0, 0}).entity()->AddComponent<ui::Text>();
        label->SetFontSize(22);
        label->SetText("Car " + std::to_string(i + 1) + "\n<size=-6>Level 3</size>");
    }
    for (int i = 0; i < 99; ++i) {
        const float x = static_cast<float>(i % 11) * 114.0f + 20.0f;
        const float y = static_cast<float>(i / 11) * 38.0f + 10.0f;
        ui::RectTransform& tile = Child(root, "Tile", {0, 0}, {0, 0}, {x, y}, {x + 108, y + 32});
        tile.entity()->AddComponent<ui::Image>()->SetColor({0.2f, 0.3f, 0.4f, 1});
        auto* label = Child(tile, "Label", {0, 0}, {1, 1}, {6, 0}, {-6, 0}).entity()->AddComponent<ui::Text>();
        label->SetFontSize(18);
        label->SetText("Item " + std::to_string(i) + " <color=#FF9900>+" + std::to_string(i * 7) + "</color>");
        counter = label;
    }
    return canvas;
}

// Layout and the draw list of one frame, with one label changing each frame as a counter does.
void BM_Screen500LayoutAndDrawList(benchmark::State& state) {
    ui::Text* counter = nullptr;
    ui::Canvas* canvas = BuildScreen(counter);
    render::Batch2D batch;
    int frame = 0;
    for (auto _ : state) {
        counter->SetText(std::to_string(++frame));
        canvas->UpdateLayout();
        canvas->BuildDrawList(batch);
        benchmark::DoNotOptimize(batch.vertices().data());
    }
    state.counters["quads"] = static_cast<double>(batch.vertices().size() / 4);
    torvane::platform::engine::World::Reset();
}
BENCHMARK(BM_Screen500LayoutAndDrawList)->Unit(benchmark::kMicrosecond);

// The same screen drawn offscreen at 1280 x 720 on Mesa's software renderer, to the end of
// the GPU's work.
void BM_Screen500FrameOffscreen(benchmark::State& state) {
    std::string error;
    auto context = render::OffscreenContext::Create(error);
    if (!context) {
        state.SkipWithError(error.c_str());
        return;
    }
    {
        render::GlRenderer renderer;
        auto target = std::make_shared<render::RenderTarget>(1280, 720);
        ui::Text* counter = nullptr;
        ui::Canvas* canvas = BuildScreen(counter);
        int frame = 0;
        // Shaders compile and the font atlas goes up on the first frames; time the steady ones.
        for (int warmUp = 0; warmUp < 3; ++warmUp) {
            renderer.BeginFrame(1280, 720, target);
            canvas->Render(renderer);
            renderer.EndFrame();
            glFinish();
        }
        for (auto _ : state) {
            counter->SetText(std::to_string(++frame));
            renderer.BeginFrame(1280, 720, target);
            renderer.Clear(Color::Black(), true);
            canvas->Render(renderer);
            renderer.EndFrame();
            glFinish();
        }
        state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
        torvane::platform::engine::World::Reset();
    }
}
BENCHMARK(BM_Screen500FrameOffscreen)->Unit(benchmark::kMillisecond)->UseRealTime();

// Layout of a 200-character label with size, colour and sprite tags.
void BM_TextLayout200WithTags(benchmark::State& state) {
    const auto font = ui::Font::Default();
    if (!font) {
        state.SkipWithError("no font");
        return;
    }
    std::string text = "Upgrade <color=#FF9900>Viper</color> to level 7 for 1 250 <sprite name=SoftCurrency>\n<size=-10>";
    while (text.size() < 190) text += "faster, lighter ";
    text += "</size>";
    text.resize(200, '!');
    ui::TextLayout layout;
    ui::TextStyle style;
    style.fontSize = 32;
    for (auto _ : state) {
        layout.Layout(*font, text, style, {0, 0, 600, 200});
        benchmark::DoNotOptimize(layout.quads().data());
    }
    state.counters["quads"] = static_cast<double>(layout.quads().size());
}
BENCHMARK(BM_TextLayout200WithTags)->Unit(benchmark::kMicrosecond);

// One frame's bake of a menu-sized skinned model: a strip of 2048 vertices on 16 bones, each
// vertex between two of them, as UISkinnedMeshRenderer does every frame.
void BM_SkinnedBake2048(benchmark::State& state) {
    using torvane::platform::engine::Matrix4x4;
    using torvane::platform::engine::Vector3;
    constexpr int kBones = 16;
    constexpr int kColumns = 1024;
    auto mesh = std::make_shared<render::Mesh>("Strip");
    std::vector<Vector3> positions;
    std::vector<std::uint32_t> indices;
    auto skinned = std::make_shared<render::SkinnedMesh>();
    for (int column = 0; column < kColumns; ++column) {
        const float x = static_cast<float>(column) * 0.1f;
        positions.push_back({x, -1, 0});
        positions.push_back({x, 1, 0});
        const float along = static_cast<float>(column) / kColumns * (kBones - 1);
        const auto bone = static_cast<std::uint32_t>(along);
        const float share = along - static_cast<float>(bone);
        const render::BoneWeight weight{{bone, bone + 1, 0, 0}, {1.0f - share, share, 0, 0}};
        skinned->boneWeights.insert(skinned->boneWeights.end(), {weight, weight});
        if (column > 0) {
            const auto base = static_cast<std::uint32_t>(column * 2 - 2);
            indices.insert(indices.end(), {base, base + 1, base + 3, base, base + 3, base + 2});
        }
    }
    mesh->SetPositions(std::move(positions));
    mesh->SetNormals(std::vector<Vector3>(kColumns * 2, Vector3::Back()));
    mesh->SetIndices(std::move(indices));
    skinned->mesh = mesh;
    auto* model = Entity::Create("Model");
    auto* renderer = model->AddComponent<render::SkinnedMeshRenderer>();
    renderer->sharedMesh = skinned;
    torvane::platform::engine::Transform* parent = model->transform();
    for (int i = 0; i < kBones; ++i) {
        auto* bone = Entity::Create("Bone")->transform();
        bone->SetParent(parent, false);
        bone->SetLocalPosition({i == 0 ? 0.0f : static_cast<float>(kColumns) * 0.1f / (kBones - 1), 0, 0});
        bone->SetLocalEulerAngles({0, 0, 5});
        renderer->bones.push_back(bone);
        skinned->bindPoses.push_back(
            Matrix4x4::Translate({-static_cast<float>(i) * static_cast<float>(kColumns) * 0.1f / (kBones - 1), 0, 0}));
        parent = bone;
    }
    render::Mesh baked;
    for (auto _ : state) {
        renderer->BakeMesh(baked);
        benchmark::DoNotOptimize(baked.positions().data());
    }
    state.counters["vertices"] = static_cast<double>(baked.positions().size());
    torvane::platform::engine::World::Reset();
}
BENCHMARK(BM_SkinnedBake2048)->Unit(benchmark::kMicrosecond);

}  // namespace
