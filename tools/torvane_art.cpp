// torvane-art: draws the menus' pictures from the game's own data, offscreen, into
// data/ui/sprites: flags as their stripes with their code, cars from their template's body,
// part icons by slot in their rarity's frame, chests in their rarity's colour, profile images,
// tours, and track thumbnails from their race lines. Its output is committed; run it again
// after the configuration changes:
//
//     torvane-art [DATA_FOLDER]
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/core/UniqueId.h"
#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/core/World.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/services/Resources.h"
#include "platform/render/Camera.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/OffscreenContext.h"
#include "platform/render/PngWriter.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Shader.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "simulation/track/BuiltTrack.h"
#include "simulation/track/TrackBuilder.h"

namespace {

using nlohmann::json;
using torvane::platform::engine::Color;
using torvane::platform::engine::Entity;
using torvane::platform::engine::Quaternion;
using torvane::platform::engine::Vector2;
using torvane::platform::engine::Vector3;
namespace engine = torvane::platform::engine;
namespace render = torvane::platform::render;
namespace ui = torvane::platform::ui;

// Takes 0xRRGGBB and gives an opaque colour with channels from 0 to 1: 0x3D8BFF becomes about
// 0.24, 0.55 and 1. Bits above the lowest 24 are ignored.
Color Hex(unsigned rgb) { return Color(((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, 1.0f); }

const Color kInk = Hex(0xFFFFFF);
const Color kShade = Hex(0x101820);

Color RarityColour(const std::string& rarity) {
    static const std::map<std::string, unsigned> colours = {
        {"Common", 0x9AA4B0}, {"Rare", 0x3D8BFF}, {"Epic", 0xA855F7}, {"Legendary", 0xF2B33D}};
    // The match is exact, and a rarity that is not listed gets the grey of Common instead of
    // failing.
    const auto found = colours.find(rarity);
    return Hex(found == colours.end() ? 0x9AA4B0 : found->second);
}

// One picture at a time: a canvas of the picture's size over an optional 3D pass, read back.
class Painter {
public:
    bool Open(std::string& error) {
        _context = render::OffscreenContext::Create(error);
        if (!_context) return false;
        // OpenGL calls act on the current context, so it is made current before the renderer is
        // created.
        _context->MakeCurrent();
        _renderer = std::make_unique<render::GlRenderer>();
        return true;
    }

    ui::RectTransform& Begin(int width, int height, Color background) {
        _width = width;
        _height = height;
        _background = background;
        _canvas = ui::Canvas::Create(width, height);
        return _canvas->root();
    }

    // Writes the picture; `scene` draws before the canvas, in the picture's viewport.
    bool End(const std::filesystem::path& file, const std::function<void(render::Renderer&)>& scene = {}) {
        // The target has the size given to Begin, so one canvas unit comes out as one pixel of the
        // file.
        const auto target = std::make_shared<render::RenderTarget>(_width, _height, "art");
        _renderer->BeginFrame(_width, _height, target);
        _renderer->Clear(_background, true);
        // An empty function tests false here, which is how the flat pictures skip the 3D pass;
        // calling it would throw. The canvas is rendered afterwards, so labels lie over the scene.
        if (scene) scene(*_renderer);
        _canvas->Render(*_renderer);
        const auto image = _renderer->ReadPixels();
        _renderer->EndFrame();
        // The pixels are already in memory, so the canvas can go now, before the file is written.
        // That way a failed write leaves no canvas behind for the next picture.
        engine::Object::DestroyImmediate(_canvas->entity());
        _canvas = nullptr;
        std::filesystem::create_directories(file.parent_path());
        std::string error;
        if (!render::WritePng(file, image, error)) {
            std::cerr << "torvane-art: " << error << "\n";
            return false;
        }
        return true;
    }

private:
    // Declared before the renderer on purpose of order: members are destroyed in reverse, so the
    // renderer goes while its context still exists.
    std::unique_ptr<render::OffscreenContext> _context;
    std::unique_ptr<render::GlRenderer> _renderer;
    // Not owned through this pointer: it is set by Begin, null again after End, and must not be
    // used in between pictures.
    ui::Canvas* _canvas = nullptr;
    int _width = 0;
    int _height = 0;
    Color _background;
};

// Anchors are fractions of the parent, from its bottom left. With both offsets at zero the
// rectangle fills the anchored area exactly, so equal anchors give an empty one until the caller
// sets a size, as Segment does. The caller also adds whatever is to be drawn.
ui::RectTransform& Child(ui::RectTransform& parent, Vector2 anchorMin, Vector2 anchorMax) {
    auto* object = Entity::Create("Art");
    object->transform()->SetParent(parent.transform(), false);
    auto& rect = ui::RectTransform::Of(*object);
    rect.SetAnchors(anchorMin, anchorMax);
    rect.SetOffsetMin({0, 0});
    rect.SetOffsetMax({0, 0});
    return rect;
}

ui::RectTransform& Box(ui::RectTransform& parent, Vector2 anchorMin, Vector2 anchorMax, Color colour) {
    auto& rect = Child(parent, anchorMin, anchorMax);
    rect.entity()->AddComponent<ui::Image>()->SetColor(colour);
    return rect;
}

// The text is centred both ways in the anchored area, so a caller places it by choosing the area
// and need not measure it.
void Label(ui::RectTransform& parent, Vector2 anchorMin, Vector2 anchorMax, const std::string& text, float size, Color colour = kInk) {
    auto* label = Child(parent, anchorMin, anchorMax).entity()->AddComponent<ui::Text>();
    label->SetText(text);
    label->SetFontSize(size);
    label->SetColor(colour);
    label->SetAlignment(ui::HorizontalAlignment::Center, ui::VerticalAlignment::Middle);
}

// A line from a to b (canvas units from the bottom left) of that width.
void Segment(ui::RectTransform& parent, Vector2 a, Vector2 b, float width, Color colour) {
    // Both anchors sit in the parent's bottom left corner, which makes the positions below plain
    // canvas units.
    auto& rect = Child(parent, {0, 0}, {0, 0});
    rect.entity()->AddComponent<ui::Image>()->SetColor(colour);
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    rect.SetPivot({0.5f, 0.5f});
    // The extra width adds half a width at each end, so that segments meeting at an angle overlap
    // instead of leaving a notch. From (0, 0) to (30, 40) at width 4 the box is 54 long and
    // centred on (15, 20).
    rect.SetSizeDelta({std::sqrt(dx * dx + dy * dy) + width, width});
    rect.SetAnchoredPosition({(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f});
    // Turns radians into degrees. For the segment from (0, 0) to (30, 40) this is about 53
    // degrees; atan2 also copes with vertical segments, where dx is 0.
    rect.transform()->SetLocalRotation(Quaternion::Euler(0.0f, 0.0f, std::atan2(dy, dx) * 57.29578f));
}

json ReadJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    // A missing, empty or malformed file makes parse throw, and nothing in main catches it, so the
    // tool stops there instead of drawing from partial data.
    return json::parse(in);
}

std::filesystem::path SpriteFile(const std::filesystem::path& data, const std::string& path) {
    // The path may hold folders of its own: "Rankings/Trophies" becomes
    // ui/sprites/Rankings/Trophies.png under the data folder. Painter::End creates the folders.
    return data / "ui" / "sprites" / (path + ".png");
}

// Stripes across (rows) or along (columns), weighted, then the code in a corner.
struct FlagLook {
    bool columns = false;
    // Colour and weight, from the top down for rows and from the left for columns. Only the ratio
    // of the weights counts, as DrawFlag divides by their sum.
    std::vector<std::pair<unsigned, float>> stripes;
    // A square in the middle (a disc, a diamond, a cross), none when 0.
    unsigned emblem = 0;
    // A canton in the upper left, none when 0.
    unsigned canton = 0;
};

FlagLook LookOf(const std::string& code) {
    static const std::map<std::string, FlagLook> looks = {
        {"DE", {false, {{0x000000, 1}, {0xDD0000, 1}, {0xFFCE00, 1}}}},
        {"ES", {false, {{0xAA151B, 1}, {0xF1BF00, 2}, {0xAA151B, 1}}}},
        {"FR", {true, {{0x0055A4, 1}, {0xFFFFFF, 1}, {0xEF4135, 1}}}},
        {"IT", {true, {{0x008C45, 1}, {0xF4F5F0, 1}, {0xCD212A, 1}}}},
        {"GB", {false, {{0x012169, 1}}, 0xC8102E}},
        {"PT", {true, {{0x006600, 2}, {0xFF0000, 3}}}},
        {"PL", {false, {{0xFFFFFF, 1}, {0xDC143C, 1}}}},
        {"NG", {true, {{0x008751, 1}, {0xFFFFFF, 1}, {0x008751, 1}}}},
        {"EG", {false, {{0xCE1126, 1}, {0xFFFFFF, 1}, {0x000000, 1}}}},
        {"IN", {false, {{0xFF9933, 1}, {0xFFFFFF, 1}, {0x138808, 1}}}},
        {"TR", {false, {{0xE30A17, 1}}, 0xFFFFFF}},
        {"BR", {false, {{0x009C3B, 1}}, 0xFFDF00}},
        {"MX", {true, {{0x006847, 1}, {0xFFFFFF, 1}, {0xCE1126, 1}}}},
        {"AR", {false, {{0x74ACDF, 1}, {0xFFFFFF, 1}, {0x74ACDF, 1}}}},
        {"CL", {false, {{0xFFFFFF, 1}, {0xD52B1E, 1}}, 0, 0x0039A6}},
        {"JP", {false, {{0xFFFFFF, 1}}, 0xBC002D}},
        {"KR", {false, {{0xFFFFFF, 1}}, 0xCD2E3A}},
        {"AU", {false, {{0x00008B, 1}}, 0, 0x012169}},
        {"ID", {false, {{0xFF0000, 1}, {0xFFFFFF, 1}}}},
        {"US",
         {false, {{0xB22234, 1}, {0xFFFFFF, 1}, {0xB22234, 1}, {0xFFFFFF, 1}, {0xB22234, 1}, {0xFFFFFF, 1}, {0xB22234, 1}}, 0, 0x3C3B6E}},
        {"CA", {true, {{0xD52B1E, 1}, {0xFFFFFF, 2}, {0xD52B1E, 1}}, 0xD52B1E}},
        {"PR", {false, {{0xED0000, 1}, {0xFFFFFF, 1}, {0xED0000, 1}, {0xFFFFFF, 1}, {0xED0000, 1}}, 0, 0x0050F0}},
    };
    // Codes are compared exactly, so a lower-case code counts as unknown and gets the grey field.
    const auto found = looks.find(code);
    if (found != looks.end()) return found->second;
    // Any other code: a plain grey field with a chequer.
    return {false, {{0x6B7785, 1}}, 0x3A4350};
}

bool DrawFlag(Painter& painter, const std::filesystem::path& file, const std::string& code) {
    const FlagLook look = LookOf(code);
    auto& root = painter.Begin(96, 64, kShade);
    float total = 0.0f;
    for (const auto& stripe : look.stripes) total += stripe.second;
    float at = 0.0f;
    // Running sums turn weights into edges from 0 to 1. For ES the weights 1, 2, 1 add up to 4, so
    // the cuts fall at 0.25 and 0.75.
    for (const auto& [colour, weight] : look.stripes) {
        const float from = at / total;
        at += weight;
        const float to = at / total;
        if (look.columns) {
            Box(root, {from, 0}, {to, 1}, Hex(colour));
        } else {
            // Anchors count upwards but rows are listed from the top, hence the flip: the first ES
            // stripe, 0 to 0.25, is placed from 0.75 to 1.
            Box(root, {0, 1 - to}, {1, 1 - from}, Hex(colour));
        }
    }
    // The canton and emblem are added after the stripes and the tag after them all, so that each
    // covers what lies below it.
    if (look.canton) Box(root, {0, 0.5f}, {0.42f, 1}, Hex(look.canton));
    if (look.emblem) Box(root, {0.38f, 0.28f}, {0.62f, 0.72f}, Hex(look.emblem));
    auto& tag = Box(root, {0.6f, 0}, {1, 0.36f}, Color(0.06f, 0.08f, 0.1f, 0.85f));
    // The label's parent is the tag, so the full range of anchors here means the tag's corner and
    // not the whole flag.
    Label(tag, {0, 0}, {1, 1}, code, 16);
    return painter.End(file);
}

// The template's collider as the race draws it: a body on the axle line, the cabin, the wheels.
bool DrawCar(Painter& painter, const std::filesystem::path& file, const json& carTemplate, const std::string& name, Color paint) {
    auto& root = painter.Begin(160, 96, Hex(0x1B2636));
    Label(root, {0, 0}, {1, 0.26f}, name, 15);
    // Reads a three-number array; at() throws when an element is missing, so a short vector ends
    // the run.
    const auto vec = [](const json& v) { return Vector3(v.at(0).get<float>(), v.at(1).get<float>(), v.at(2).get<float>()); };
    const Vector3 size = vec(carTemplate.at("collider").at("size"));
    const Vector3 centre = vec(carTemplate.at("collider").at("center"));
    std::vector<Vector3> wheels;
    for (const auto& [wheelName, wheel] : carTemplate.at("wheels").items()) wheels.push_back(vec(wheel.at("position")));
    // The function captures locals by reference, which holds because End calls it before returning
    // and does not keep it.
    return painter.End(file, [&](render::Renderer& renderer) {
        const auto cube = render::Mesh::Cube();
        render::Material body(render::Shader::Lit());
        body.SetColor(paint);
        render::Material glass(render::Shader::Lit());
        glass.SetColor(Hex(0x1F2A38));
        render::Material tyre(render::Shader::Lit());
        tyre.SetColor(Hex(0x141416));
        // From above, over the viewer's right shoulder.
        for (render::Material* material : {&body, &glass, &tyre}) material->SetVector("_LightDirection", {-0.45f, -1.0f, -0.55f, 0.0f});
        Entity* eye = Entity::Create("ArtCamera");
        auto* camera = eye->AddComponent<render::Camera>();
        camera->fieldOfView = 32.0f;
        eye->transform()->SetPosition({5.2f, 3.2f, 5.6f});
        eye->transform()->SetRotation(Quaternion::Euler(24.0f, 223.0f, 0.0f));
        // The aspect ratio must match the size given to Begin, or the car comes out stretched.
        const auto viewProjection = camera->ProjectionMatrix(160.0f / 96.0f) * camera->worldToCameraMatrix();
        constexpr float kWheelRadius = 0.35f;
        const float bodyHeight = size.y * 0.55f;
        // Starts from the collider's underside, adds part of a wheel radius, half the body and the
        // same 0.25 lift as the wheels get. With size.y 1 and centre.y 0.5 the body is 0.55 high
        // and centred at 0.21 + 0.275 + 0.25 = 0.735, so it spans 0.46 to 1.01.
        const Vector3 bodyCentre(centre.x, centre.y - size.y * 0.5f + kWheelRadius * 0.6f + bodyHeight * 0.5f + 0.25f, centre.z);
        renderer.DrawMesh(cube, body, engine::Matrix4x4::TRS(bodyCentre, Quaternion::Identity(), {size.x, bodyHeight, size.z}),
                          viewProjection);
        const Vector3 cabinSize(size.x * 0.8f, size.y * 0.4f, size.z * 0.45f);
        // Half a body and half a cabin above the body's centre, so the cabin rests on the roof at
        // whatever height the collider gives. It is shifted 8% of the length towards negative z.
        const Vector3 cabin(centre.x, bodyCentre.y + bodyHeight * 0.5f + cabinSize.y * 0.5f, centre.z - size.z * 0.08f);
        renderer.DrawMesh(cube, glass, engine::Matrix4x4::TRS(cabin, Quaternion::Identity(), cabinSize), viewProjection);
        for (const Vector3& hub : wheels) {
            renderer.DrawMesh(cube, tyre,
                              engine::Matrix4x4::TRS({hub.x, kWheelRadius + 0.25f, hub.z}, Quaternion::Identity(),
                                                     {0.3f, kWheelRadius * 2.0f, kWheelRadius * 2.0f}),
                              viewProjection);
        }
        // A camera is created for each car, so it is removed here; otherwise one would be left in
        // the world for every car drawn.
        engine::Object::DestroyImmediate(eye);
    });
}

bool DrawPart(Painter& painter, const std::filesystem::path& file, const std::string& slot, const std::string& name,
              const std::string& rarity) {
    auto& root = painter.Begin(96, 96, kShade);
    // The full square is laid down first and the dark one over it, so the rarity's colour shows
    // only as a border of 8% on each side, about 7.7 of the 96 units.
    Box(root, {0, 0}, {1, 1}, RarityColour(rarity));
    auto& inside = Box(root, {0.08f, 0.08f}, {0.92f, 0.92f}, Hex(0x1B2636));
    Label(inside, {0, 0.52f}, {1, 0.95f}, slot, 13, RarityColour(rarity));
    Label(inside, {0, 0.06f}, {1, 0.5f}, name, 11);
    return painter.End(file);
}

// Opened, the lid stands above the body and the inside glows.
bool DrawChest(Painter& painter, const std::filesystem::path& file, const std::string& name, unsigned colour, bool opened) {
    auto& root = painter.Begin(96, 96, Hex(0x1B2636));
    Box(root, {0.18f, 0.3f}, {0.82f, 0.62f}, Hex(colour));
    const Color body = Hex(colour);
    // The lid is the chest's colour at three quarters of its brightness, so it stands apart from
    // the body in any colour.
    const Color lid(body.r * 0.75f, body.g * 0.75f, body.b * 0.75f, 1.0f);
    if (opened) {
        // The glow overlaps the body's top edge at 0.62 and ends at 0.64; the raised lid starts at
        // 0.76, which leaves a gap between them.
        Box(root, {0.22f, 0.56f}, {0.78f, 0.64f}, Hex(0xFFE9A8));
        Box(root, {0.14f, 0.76f}, {0.86f, 0.92f}, lid);
    } else {
        // The closed lid starts at 0.62, exactly where the body ends, and the clasp is drawn last
        // so that it lies across that seam.
        Box(root, {0.14f, 0.62f}, {0.86f, 0.78f}, lid);
        Box(root, {0.44f, 0.5f}, {0.56f, 0.68f}, Hex(0xF5E6B8));
    }
    Label(root, {0, 0}, {1, 0.26f}, name, 11);
    return painter.End(file);
}

bool DrawBadge(Painter& painter, const std::filesystem::path& file, int size, unsigned colour, const std::string& mark,
               const std::string& caption) {
    auto& root = painter.Begin(size, size, Hex(colour));
    // Text sizes follow the picture's size, so one layout serves them all: the mark is about 35
    // units high at 96 and 92 at 256. An empty mark leaves just the caption, as the tour
    // backgrounds use it.
    Label(root, {0, 0.3f}, {1, 1}, mark, size * 0.36f);
    Label(root, {0, 0}, {1, 0.32f}, caption, size * 0.11f);
    return painter.End(file);
}

bool DrawTrack(Painter& painter, const std::filesystem::path& file, const std::string& title, const std::vector<Vector3>& line) {
    constexpr int kWidth = 160;
    constexpr int kHeight = 96;
    auto& root = painter.Begin(kWidth, kHeight, Hex(0x24402C));
    Label(root, {0, 0}, {1, 0.22f}, title, 12);
    // With fewer than two points there is no line to draw, and the picture keeps only its title.
    if (line.size() >= 2) {
        float minX = line[0].x, maxX = line[0].x, minZ = line[0].z, maxZ = line[0].z;
        for (const Vector3& p : line) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minZ = std::min(minZ, p.z);
            maxZ = std::max(maxZ, p.z);
        }
        // Fit the line in the space above the title, keeping its shape.
        const float areaW = kWidth - 16.0f;
        const float areaH = kHeight * 0.78f - 10.0f;
        const float scale = std::min(areaW / std::max(maxX - minX, 1.0f), areaH / std::max(maxZ - minZ, 1.0f));
        // The room left over is split evenly to centre the line. At that scale 288 becomes about
        // 93.4, so the drawing starts at 8 + 50.6 / 2, about 33.3.
        const float offsetX = 8.0f + (areaW - (maxX - minX) * scale) * 0.5f;
        const float offsetY = kHeight * 0.22f + 5.0f + (areaH - (maxZ - minZ) * scale) * 0.5f;
        const auto at = [&](const Vector3& p) { return Vector2{offsetX + (p.x - minX) * scale, offsetY + (p.z - minZ) * scale}; };
        // Thins long lines, which keeps a pass below 320 segments: 1000 points give a step of 6
        // and 167 segments. Lines under 320 points keep every point.
        const std::size_t step = std::max<std::size_t>(1, line.size() / 160);
        // The condition amounts to i < line.size(), and the modulo on the far end closes the loop.
        // With 1000 points and a step of 6 the last segment runs from point 996 to point 2, a
        // little past the start.
        for (std::size_t i = 0; i + step < line.size() + step; i += step) {
            const Vector3& from = line[i % line.size()];
            const Vector3& to = line[(i + step) % line.size()];
            Segment(root, at(from), at(to), 4.0f, Hex(0x3A3F47));
        }
        // A second pass, because in a single one each dark segment would cover the end of the
        // bright segment before it.
        for (std::size_t i = 0; i + step < line.size() + step; i += step) {
            Segment(root, at(line[i % line.size()]), at(line[(i + step) % line.size()]), 1.5f, Hex(0xF2C14E));
        }
        auto& start = Box(root, {0, 0}, {0, 0}, kInk);
        // The anchors coincide, so the marker has no size until it is set here. It is added last
        // to lie over both passes.
        start.SetSizeDelta({6, 6});
        start.SetAnchoredPosition(at(line.front()));
    }
    return painter.End(file);
}

// The rankings' trophy tab: a cup on its stand, in the track pictures' size.
bool DrawTrophyTab(Painter& painter, const std::filesystem::path& file) {
    auto& root = painter.Begin(160, 96, Hex(0x2A3442));
    const Color gold = Hex(0xF2C14E);
    const Color deep = Hex(0xB8862B);
    Box(root, {0.33f, 0.62f}, {0.40f, 0.82f}, deep);
    Box(root, {0.60f, 0.62f}, {0.67f, 0.82f}, deep);
    // The cup comes after its two handles and overlaps them by 0.02 on each side, so it hides
    // their inner edges.
    Box(root, {0.38f, 0.50f}, {0.62f, 0.88f}, gold);
    Box(root, {0.47f, 0.38f}, {0.53f, 0.50f}, deep);
    Box(root, {0.40f, 0.28f}, {0.60f, 0.38f}, gold);
    Label(root, {0, 0}, {1, 0.24f}, "TROPHIES", 12);
    return painter.End(file);
}

// The table is an object keyed by id. Both a missing id and an entry without a name give the
// fallback, but a name that is not a string makes get throw.
std::string NameIn(const json& table, const std::string& id, const std::string& fallback) {
    const auto found = table.find(id);
    return found != table.end() && found->contains("name") ? found->at("name").get<std::string>() : fallback;
}

std::string RarityIn(const json& table, const std::string& id) {
    const auto found = table.find(id);
    return found != table.end() && found->contains("rarity") ? found->at("rarity").get<std::string>() : "Common";
}

}  // namespace

int main(int argc, char** argv) {
    // One optional folder is accepted; anything starting with a dash gets the usage text and
    // status 2, which sets wrong arguments apart from the status 1 of failed drawing.
    if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
        std::cerr << "usage: torvane-art [DATA_FOLDER]   draws the game's pictures under DATA_FOLDER/ui/sprites\n";
        return 2;
    }
    const std::filesystem::path data = argc > 1 ? argv[1] : TORVANE_SOURCE_DIR "/data";
    // Set before any loading, as TrackBuilder::Load is given only an id and no folder.
    engine::Resources::SetDataFolder(data);
    Painter painter;
    std::string error;
    if (!painter.Open(error)) {
        std::cerr << "torvane-art: no offscreen OpenGL context: " << error << "\n";
        return 1;
    }
    const json config = ReadJson(data / "ConfigDatabase.json");
    const json carTemplate = ReadJson(data / "CarTemplates" / "RaceCar.json");
    int written = 0;
    bool ok = true;
    // Counts successes and remembers any failure. One picture that cannot be written does not stop
    // the others, but it makes the exit status 1.
    const auto wrote = [&](bool done) {
        ok = ok && done;
        written += done ? 1 : 0;
    };

    for (const auto& flag : config.at("flags")) {
        wrote(DrawFlag(painter, SpriteFile(data, flag.at("spritePath")), flag.at("countryCode")));
    }

    const json cars = ReadJson(data / "Metagame" / "CarConfig.json");
    static const unsigned kPaints[] = {0xE8542A, 0x2F9E5B, 0x3D8BFF, 0xF2B33D, 0xA855F7, 0xE23D6B, 0x2EC4C4, 0x9AA4B0};
    // Paint goes by place in the list and starts over after the eighth car, so inserting a car in
    // the middle repaints those after it.
    std::size_t carIndex = 0;
    for (const auto& car : config.at("cars")) {
        const std::string id = car.at("id");
        wrote(DrawCar(painter, SpriteFile(data, car.at("icon")), carTemplate, NameIn(cars, id, "Car"),
                      Hex(kPaints[carIndex++ % std::size(kPaints)])));
    }

    // The first string is the list's key in the configuration and the second its file under
    // Metagame. The key must also be in slotNames below, as both lookups use at(), which throws
    // when it is absent.
    const std::pair<const char*, const char*> slots[] = {
        {"carEngines", "CarEngineConfig.json"},
        {"carIntakes", "CarIntakeConfig.json"},
        {"carBrakingSystems", "CarBrakingSystemConfig.json"},
        {"carGerboxes", "CarGearboxConfig.json"},
        {"carSteeringSystems", "CarSteeringSystemConfig.json"},
        {"carSuspensions", "CarSuspensionConfig.json"},
    };
    const std::map<std::string, std::string> slotNames = {{"carEngines", "ENGINE"},           {"carIntakes", "INTAKE"},
                                                          {"carBrakingSystems", "BRAKES"},    {"carGerboxes", "GEARBOX"},
                                                          {"carSteeringSystems", "STEERING"}, {"carSuspensions", "SUSPENSION"}};
    for (const auto& [key, file] : slots) {
        const json parts = ReadJson(data / "Metagame" / file);
        for (const auto& part : config.at(key)) {
            const std::string id = part.at("id");
            wrote(DrawPart(painter, SpriteFile(data, part.at("icon")), slotNames.at(key), NameIn(parts, id, "Part"), RarityIn(parts, id)));
        }
    }

    const json chests = ReadJson(data / "Metagame" / "ChestConfig.json");
    const std::map<std::string, unsigned> chestColours = {{"Daily", 0x2EC4C4},   {"Free", 0x2F9E5B},   {"Wooden", 0x8B5A2B},
                                                          {"Silver", 0xB8C2CC},  {"Golden", 0xF2B33D}, {"Magic", 0xA855F7},
                                                          {"Tutorial", 0x3D8BFF}};
    // A chest's rarity is the first word of its name.
    for (const auto& chest : config.at("chests")) {
        const std::string name = NameIn(chests, chest.at("id"), "Chest");
        // Without a space, find gives npos and substr keeps the whole name. "Golden Chest" looks
        // up "Golden", while the fallback name "Chest" matches nothing and gets the brown of
        // Wooden.
        const auto colour = chestColours.find(name.substr(0, name.find(' ')));
        const unsigned shade = colour == chestColours.end() ? 0x8B5A2B : colour->second;
        wrote(DrawChest(painter, SpriteFile(data, chest.at("icon")), name, shade, false));
        wrote(DrawChest(painter, SpriteFile(data, chest.at("iconOpenned")), name, shade, true));
    }

    static const unsigned kBadges[] = {0xC8102E, 0x3D8BFF, 0xF2B33D, 0x6B7785, 0x8B5A2B, 0x222831, 0x3A3F47, 0xA855F7};
    std::size_t badge = 0;
    for (const auto& image : config.at("profileImages")) {
        const std::string path = image.at("spritePath");
        // When there is no slash, npos + 1 wraps to 0 and the whole path is kept. A path such as
        // "a/red_fox" gives the caption "red fox" and the mark "R".
        std::string caption = path.substr(path.rfind('/') + 1);
        std::replace(caption.begin(), caption.end(), '_', ' ');
        // The cast to unsigned char is needed because toupper is undefined for negative values,
        // which a plain char can hold for bytes outside ASCII.
        std::string mark(1, static_cast<char>(std::toupper(static_cast<unsigned char>(caption[0]))));
        wrote(DrawBadge(painter, SpriteFile(data, path), 96, kBadges[badge++ % std::size(kBadges)], mark, caption));
    }

    const json tours = ReadJson(data / "Metagame" / "TourConfig.json");
    static const unsigned kTours[] = {0x2F9E5B, 0x3D8BFF, 0xE8542A, 0xA855F7};
    std::size_t tourIndex = 0;
    for (const auto& tour : config.at("tours")) {
        const std::string id = tour.at("id");
        const std::string name = NameIn(tours, id, "Tour");
        // The increment here also numbers the icon below: the first tour takes colour 0 and is
        // then marked "1". Moving it would shift one against the other.
        const unsigned colour = kTours[tourIndex++ % std::size(kTours)];
        wrote(DrawBadge(painter, SpriteFile(data, tour.at("icon")), 128, colour, std::to_string(tourIndex), name));
        wrote(DrawBadge(painter, SpriteFile(data, tour.at("background")), 256, colour, "", name));
    }

    // Copied into a list of its own so that the tutorial track can go through the same loop as the
    // rest.
    std::vector<json> tracks(config.at("tracks").begin(), config.at("tracks").end());
    tracks.push_back(config.at("tutorialTrack"));
    for (const auto& track : tracks) {
        const auto id = torvane::UniqueId::Parse(track.at("id").get<std::string>());
        const auto built = torvane::TrackBuilder::Load(id);
        // Holds a copy of the points, so the drawing does not depend on the built track. It stays
        // empty when loading fails; otherwise the ideal path is used, or the centre path when
        // there is none.
        std::vector<Vector3> line;
        if (built)
            line = !built.track->race.idealPathVectors.empty() ? built.track->race.idealPathVectors : built.track->race.centerPathVectors;
        // Only a warning: the picture is still written with its title alone, and this by itself
        // leaves the exit status unchanged.
        if (line.empty()) std::cerr << "torvane-art: track " << id.ToString() << " has no race line: " << built.error << "\n";
        wrote(DrawTrack(painter, SpriteFile(data, track.at("thumbnail")), track.at("trackTitle"), line));
        // Clears the world after each track, so that nothing left in it by one load is there for
        // the next. It comes after the drawing, which needs its canvas entity.
        engine::World::Reset();
    }

    wrote(DrawTrophyTab(painter, SpriteFile(data, "Rankings/Trophies")));

    std::cout << "torvane-art: wrote " << written << " pictures under " << (data / "ui" / "sprites").string() << "\n";
    return ok ? 0 : 1;
}
