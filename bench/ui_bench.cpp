/*
 * Times the user interface stage by stage: layout and draw list alone, whole frames through
 * OpenGL, the layout of a tagged label and the bake of a skinned mesh. Two builders fill an
 * emptied world with a screen of widgets and hand back pointers to the few parts that a benchmark
 * changes. Each screen benchmark then alters a label on every pass, so that a frame has something
 * new to lay out. The world is one global state, so the builders reset it first and the benchmarks
 * that fill it reset it again at the end.
 */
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
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RecycledListView.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UiTemplate.h"

namespace {

using torvane::platform::engine::Color;
using torvane::platform::engine::Entity;
using torvane::platform::engine::Vector2;
namespace render = torvane::platform::render;
namespace ui = torvane::platform::ui;

// Makes an entity under parent and gives it a rectangle. The anchors are fractions of the parent
// and the offsets are distances from them, so equal anchors turn the offsets into plain corners:
// {x, y} and {x + 108, y + 32} make a tile of 108 by 32. Anchors from 0 to 1 stretch with the
// parent, less the offsets.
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
    // At 140 wide and 12 apart the 100 cards need 15212 units of width, far more than the view's
    // 1240, so most of them lie outside the mask.
    view.entity()->AddComponent<ui::RectMask>();
    auto* scroll = view.entity()->AddComponent<ui::ScrollRect>();
    scroll->vertical = false;
    ui::RectTransform& content = Child(view, "Content", {0, 0}, {0, 1}, {0, 0}, {0, 0});
    // The content is made without width. The pivot on the left edge makes added width go to the
    // right, so that the first card stays at the start of the view.
    content.SetPivot({0, 0.5f});
    auto* row = content.entity()->AddComponent<ui::HorizontalLayoutGroup>();
    row->paddingLeft = row->paddingRight = row->paddingTop = row->paddingBottom = 12;
    row->spacing = 12;
    // The cards are made with a height of 0, so the row has to set it: 340 less the padding of 12
    // above and below leaves 316.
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
        // Eleven columns and nine rows: tile 98 has column 10 and row 8, thus x 1160 and y 314.
        // Its far corner at 1268, 346 stays on the screen and below the scroll view, which starts
        // at 360.
        const float x = static_cast<float>(i % 11) * 114.0f + 20.0f;
        const float y = static_cast<float>(i / 11) * 38.0f + 10.0f;
        ui::RectTransform& tile = Child(root, "Tile", {0, 0}, {0, 0}, {x, y}, {x + 108, y + 32});
        tile.entity()->AddComponent<ui::Image>()->SetColor({0.2f, 0.3f, 0.4f, 1});
        auto* label = Child(tile, "Label", {0, 0}, {1, 1}, {6, 0}, {-6, 0}).entity()->AddComponent<ui::Text>();
        label->SetFontSize(18);
        label->SetText("Item " + std::to_string(i) + " <color=#FF9900>+" + std::to_string(i * 7) + "</color>");
        // Overwritten on each pass, so the caller gets the last tile's label.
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
    // Four vertices make a quad; the batch is read once after the loop, as the last frame left it.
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
        // The renderer and the target live in this inner scope, so they are released while the
        // context still exists.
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
            // Without this wait the pass would time little more than the handing over of commands,
            // and drawing could pile up into later frames.
            glFinish();
        }
        state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
        torvane::platform::engine::World::Reset();
    }
}
// Wall-clock time, because the software renderer can draw on threads of its own, whose work the
// CPU time of the benchmark's thread leaves out.
BENCHMARK(BM_Screen500FrameOffscreen)->Unit(benchmark::kMillisecond)->UseRealTime();

// The menus' pictures packed into one atlas: a framed panel for nine-slicing, an icon, a ring.
std::shared_ptr<ui::SpriteAtlas> MenuAtlas() {
    // The first colour is the frame and the loop paints the inside, pixels 4 to 27, leaving a
    // border of 4 on every side. Pack gets the same 4 as the slice border, so keep the two in
    // step.
    render::PixelImage panel(32, 32, {40, 60, 80, 255});
    for (int y = 4; y < 28; ++y) {
        for (int x = 4; x < 28; ++x) panel.Set(x, y, {24, 34, 46, 255});
    }
    std::string error;
    return ui::SpriteAtlas::Pack("Menu",
                                 {{"Panel", std::move(panel), {4, 4, 4, 4}},
                                  {"Icon", render::PixelImage(24, 24, {230, 180, 50, 255}), {}},
                                  {"Ring", render::PixelImage(64, 64, {90, 200, 255, 255}), {}}},
                                 error);
}

// 500 widgets on 1280 x 720 from one atlas: a sliced background, a grid of 120 chest tiles
// (sliced panel, icon, radial timer, label: 480 widgets) and a rankings list of 200 rows
// recycled in a 600-high viewport (11 rows of the shipped rank row in view).
struct AtlasScreen {
    ui::Canvas* canvas = nullptr;
    ui::Text* counter = nullptr;
    ui::ScrollRect* list = nullptr;
    ui::RecycledListView* rows = nullptr;
    std::vector<ui::Image*> timers;
};

// Builds the screen from the sprites called Panel, Icon and Ring, the names MenuAtlas packs, so a
// new name has to change in both places.
AtlasScreen BuildAtlasScreen(const ui::SpriteAtlas& atlas) {
    torvane::platform::engine::World::Reset();
    AtlasScreen screen;
    screen.canvas = ui::Canvas::Create(1280, 720);
    ui::RectTransform& root = screen.canvas->root();
    auto* background = root.entity()->AddComponent<ui::Image>();
    background->SetSprite(atlas.Find("Panel"));
    background->SetType(ui::Image::Type::Sliced);

    ui::RectTransform& tiles = Child(root, "Chests", {0, 0}, {0.6f, 1}, {10, 10}, {-10, -10});
    auto* grid = tiles.entity()->AddComponent<ui::GridLayoutGroup>();
    grid->cellSize = {74, 52};
    grid->spacing = {4, 4};
    for (int i = 0; i < 120; ++i) {
        ui::RectTransform& tile = Child(tiles, "Tile", {0, 1}, {0, 1}, {0, 0}, {1, 1});
        auto* frame = tile.entity()->AddComponent<ui::Image>();
        frame->SetSprite(atlas.Find("Panel"));
        frame->SetType(ui::Image::Type::Sliced);
        Child(tile, "Icon", {0, 0.5f}, {0, 0.5f}, {4, -12}, {28, 12}).entity()->AddComponent<ui::Image>()->SetSprite(atlas.Find("Icon"));
        auto* timer = Child(tile, "Timer", {1, 1}, {1, 1}, {-22, -22}, {-4, -4}).entity()->AddComponent<ui::Image>();
        timer->SetSprite(atlas.Find("Ring"));
        timer->SetType(ui::Image::Type::Filled);
        timer->SetFillMethod(ui::Image::FillMethod::Radial360);
        timer->SetFillAmount(static_cast<float>(i % 10) / 10.0f);
        screen.timers.push_back(timer);
        auto* label = Child(tile, "Label", {0, 0}, {1, 0.4f}, {30, 0}, {0, 0}).entity()->AddComponent<ui::Text>();
        label->SetFontSize(14);
        label->SetText("0" + std::to_string(i % 6) + ":" + std::to_string(10 + i % 50));
        screen.counter = label;
    }

    ui::RectTransform& view = Child(root, "Rankings", {0.6f, 0}, {1, 1}, {10, 60}, {-10, -60});
    view.entity()->AddComponent<ui::RectMask>();
    screen.list = view.entity()->AddComponent<ui::ScrollRect>();
    screen.list->horizontal = false;
    ui::RectTransform& content = Child(view, "Content", {0, 1}, {1, 1}, {0, 0}, {0, 0});
    // With the pivot on the top edge the content grows downwards, and a positive y moves it up to
    // bring later rows into view.
    content.SetPivot({0.5f, 1});
    screen.list->content = &content;
    screen.rows = view.entity()->AddComponent<ui::RecycledListView>();
    screen.rows->rowTemplate = ui::UiTemplate::LoadOrThrow("RankItem");
    screen.rows->rowHeight = 54;
    screen.rows->spacing = 4;
    // Writes all three texts each time, because a reused row still shows the item it had before.
    // Index 0 gives place 1 and 5000 trophies, index 199 gives place 200 and 1020.
    screen.rows->bindRow = [](const ui::UiInstance& row, int index) {
        row.Get<ui::Text>("_place").SetText(std::to_string(index + 1));
        row.Get<ui::Text>("_name").SetText("Driver " + std::to_string(index + 1));
        row.Get<ui::Text>("_trophies").SetText(std::to_string(5000 - index * 20));
    };
    screen.rows->SetItemCount(200);
    return screen;
}

// Layout and the draw list of one frame of the atlas screen while the list scrolls 7 units a
// frame (rows are handed on as they leave) and the timers run.
void BM_AtlasScreen500WithRecycledListLayoutAndDrawList(benchmark::State& state) {
    const auto atlas = MenuAtlas();
    AtlasScreen screen = BuildAtlasScreen(*atlas);
    render::Batch2D batch;
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        screen.counter->SetText(std::to_string(frame));
        // One timer moves per frame, in turn: frame 125 sets timer 5 to 0.25, and each of the 120
        // gets its next value 120 frames later.
        screen.timers[static_cast<std::size_t>(frame) % screen.timers.size()]->SetFillAmount(static_cast<float>(frame % 100) / 100.0f);
        // 200 rows of 54 with gaps of 4 are 11596 high, so the 600-high view reaches the end at
        // 10996. The wrap at 11000 thus covers the whole list: frame 1571 gives 10997 and frame
        // 1572 jumps back to 4.
        screen.list->content->SetAnchoredPosition({0, static_cast<float>((frame * 7) % 11000)});
        screen.canvas->UpdateLayout();
        screen.canvas->BuildDrawList(batch);
        benchmark::DoNotOptimize(batch.vertices().data());
    }
    state.counters["quads"] = static_cast<double>(batch.vertices().size() / 4);
    state.counters["draw_calls"] = static_cast<double>(batch.commands().size());
    // Close to the number of rows in view while recycling works; 200 would mean a row for every
    // item.
    state.counters["rows_made"] = static_cast<double>(screen.rows->rowsMade());
    torvane::platform::engine::World::Reset();
}
BENCHMARK(BM_AtlasScreen500WithRecycledListLayoutAndDrawList)->Unit(benchmark::kMicrosecond);

// The same screen drawn offscreen at 1280 x 720 on Mesa's software renderer, to the end of the
// GPU's work.
void BM_AtlasScreen500WithRecycledListFrameOffscreen(benchmark::State& state) {
    std::string error;
    auto context = render::OffscreenContext::Create(error);
    if (!context) {
        state.SkipWithError(error.c_str());
        return;
    }
    {
        render::GlRenderer renderer;
        auto target = std::make_shared<render::RenderTarget>(1280, 720);
        // Declared before the screen and still alive at the reset below, because the widgets take
        // their sprites from it.
        const auto atlas = MenuAtlas();
        AtlasScreen screen = BuildAtlasScreen(*atlas);
        for (int warmUp = 0; warmUp < 3; ++warmUp) {
            renderer.BeginFrame(1280, 720, target);
            screen.canvas->Render(renderer);
            renderer.EndFrame();
            glFinish();
        }
        int frame = 0;
        for (auto _ : state) {
            ++frame;
            screen.counter->SetText(std::to_string(frame));
            // Only the counter and the list change here; the timers keep their first fill.
            screen.list->content->SetAnchoredPosition({0, static_cast<float>((frame * 7) % 11000)});
            renderer.BeginFrame(1280, 720, target);
            renderer.Clear(Color::Black(), true);
            screen.canvas->Render(renderer);
            renderer.EndFrame();
            glFinish();
        }
        state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
        torvane::platform::engine::World::Reset();
    }
}
BENCHMARK(BM_AtlasScreen500WithRecycledListFrameOffscreen)->Unit(benchmark::kMillisecond)->UseRealTime();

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
    // Fixes the length at 200 characters, tags included. The opening has 95, six repeats of 16
    // make 191 and the closing tag 198, so two exclamation marks fill the rest; a longer text
    // would be cut at its end instead.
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
        // Runs from 0 to just under 15, as the division is by the count of columns and not by the
        // last index. So bone + 1 is at most 15 and a valid index; column 512 gives 7.5, half on
        // bone 7 and half on bone 8.
        const float along = static_cast<float>(column) / kColumns * (kBones - 1);
        const auto bone = static_cast<std::uint32_t>(along);
        const float share = along - static_cast<float>(bone);
        const render::BoneWeight weight{{bone, bone + 1, 0, 0}, {1.0f - share, share, 0, 0}};
        skinned->boneWeights.insert(skinned->boneWeights.end(), {weight, weight});
        // The first column has nothing to its left to join. Column 1 has base 0 and gives the
        // triangles 0, 1, 3 and 0, 3, 2.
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
        // Local to the bone before, so each step is 102.4 / 15, about 6.83, and the chain spans
        // the strip.
        bone->SetLocalPosition({i == 0 ? 0.0f : static_cast<float>(kColumns) * 0.1f / (kBones - 1), 0, 0});
        // The turns add up along the chain, to 80 degrees at the last bone, so the bones really
        // move the vertices away from the flat strip.
        bone->SetLocalEulerAngles({0, 0, 5});
        renderer->bones.push_back(bone);
        // Undoes the bone's place in the straight strip, without the turns: bone i stands at i
        // times 6.83. The entry has to share its index with the entry in bones, as the weights
        // refer to both by number.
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
