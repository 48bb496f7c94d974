/*
 * Draws a race's track, stands and cars under one sun, sky and fog model. The constructor builds
 * the meshes and materials and adds entities for the trackside art and the crowds, which the
 * destructor removes again. Draw renders one view from front to back of its layers: road, art,
 * ground, cars, other renderers, crowds. CapturePoses keeps the cars' poses of this frame and the
 * last, which DrawMotionVectors needs, so it has to run first in each frame. Draw and
 * DrawMotionVectors both get a box-built car's shapes from ForEachCarPart.
 */
#include "presentation/scene/RaceScene.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/render/Frustum.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/particles/ParticleView.h"
#include "presentation/audience/AudienceShaderGlobals.h"
#include "presentation/audience/AudienceStands.h"
#include "presentation/audience/CrowdRenderer.h"
#include "presentation/cameras/GameCameraController.h"
#include "presentation/cameras/ICamera.h"
#include "presentation/cameras/ICameraLens.h"
#include "presentation/car/CarModel.h"
#include "presentation/car/CarVisual.h"
#include "presentation/scene/TrackMirrors.h"
#include "simulation/car/ICar.h"
#include "simulation/physics/ICarPhysicalBody.h"
#include "simulation/physics/Suspension.h"
#include "simulation/track/Track.h"
#include "simulation/track/TrackRenderer.h"

namespace torvane {

using platform::engine::Color;
using platform::engine::Entity;
using platform::engine::Matrix4x4;
using platform::engine::Quaternion;
using platform::engine::Vector3;
using platform::engine::Vector4;
using platform::render::Material;
using platform::render::Mesh;
using platform::render::Shader;

namespace {

// The same sums as RaceScene::Shade.
constexpr const char* kSceneFragment = R"(#version 330 core
in vec4 colour;
in vec3 normal;
in float depth;
uniform vec4 _Color;
uniform vec4 _SunDirection;
uniform vec4 _SkyColour;
uniform vec4 _Lighting;
out vec4 fragment;
void main() {
    vec3 n = normalize(normal);
    float sun = max(dot(n, -_SunDirection.xyz), 0.0);
    float hemisphere = mix(_Lighting.y, _Lighting.x, n.y * 0.5 + 0.5);
    vec3 lit = (colour * _Color).rgb * min(hemisphere + _Lighting.z * sun, 1.0);
    float fog = 1.0 - exp(-max(depth, 0.0) * _Lighting.w);
    fragment = vec4(mix(lit, _SkyColour.rgb, fog), 1.0);
}
)";

// Made on the first call and shared by all the Lit materials. The fragment stage reads colour,
// normal and depth, so CarModel's vertex shader must go on writing outputs of those names and
// types.
const std::shared_ptr<const Shader>& SceneShader() {
    static const auto shader = std::make_shared<const Shader>("RaceScene", CarModel::kLitVertexShader, kSceneFragment);
    return shader;
}

// The lighting goes into the material here, once; Draw does not set it again.
Material Lit(Color color) {
    Material material(SceneShader());
    material.opaque = true;
    material.SetColor(color);
    RaceScene::SetLighting(material);
    return material;
}

// The same three vectors in the same component order as SetLighting, so that cars with a visual
// match the road. A change to one belongs in the other.
CarModel::SceneLight CarLight() {
    const Vector3 sun = RaceScene::SunDirection.Normalized();
    return {Vector4(sun.x, sun.y, sun.z, 0.0f), Vector4(RaceScene::Sky.r, RaceScene::Sky.g, RaceScene::Sky.b, 1.0f),
            Vector4(RaceScene::SkyLight, RaceScene::GroundLight, RaceScene::SunLight, RaceScene::FogDensity)};
}

// Bots take the palette in the order of their collision bits, the order they were created in.
std::size_t PaletteIndex(const ICar& car) {
    // The lowest set bit's position is the index: 8 gives 3. With seven colours, 128 gives 7 and
    // wraps to 0. Zero is handled apart because countr_zero would return the type's width for it,
    // not a position.
    const auto bit = static_cast<unsigned>(car.BitId());
    return static_cast<std::size_t>(bit == 0 ? 0 : std::countr_zero(bit)) % RaceScene::BotColours.size();
}

}  // namespace

// The track must not be null, as it is dereferenced at once. Members are initialised in the order
// the class declares them, so _track has to stay declared ahead of the members built from it. A
// null trackRoot is allowed and means the track's frame is the world's.
RaceScene::RaceScene(std::shared_ptr<const BuiltTrack> track, const platform::engine::Transform* trackRoot)
    : _track(std::move(track)),
      _trackRoot(trackRoot),
      _meshes(TrackMeshes::Build(*_track)),
      _artDrawer(std::make_unique<SceneArtDrawer>(_track)),
      _cube(Mesh::Cube()),
      _trackMaterial(Lit(Color::White())),
      _wheelMaterial(Lit(Color(0.08f, 0.08f, 0.09f, 1.0f))),
      _glassMaterial(Lit(Color(0.12f, 0.16f, 0.22f, 1.0f))),
      _playerMaterial(Lit(PlayerColour)),
      _botMaterials{Lit(BotColours[0]), Lit(BotColours[1]), Lit(BotColours[2]), Lit(BotColours[3]),
                    Lit(BotColours[4]), Lit(BotColours[5]), Lit(BotColours[6])},
      _motionMaterial(Shader::MotionVector()) {
    // The race's own track object has no art renderer: the scene adds one of its own.
    Entity* art = Entity::Create("TrackArt");
    auto* renderer = art->AddComponent<TrackRenderer>();
    renderer->kit = std::make_shared<ArtKit>(_track->definition.artKit);
    auto* segments = art->AddComponent<Track>();
    segments->segments = _track->definition.segments;
    segments->trackRenderer = renderer;
    renderer->track = segments;
    // The renderer gets a plain pointer to a drawer this scene owns. Draw later reads the drawer's
    // pieces, and the destructor takes the pointer back.
    renderer->SetDrawer(_artDrawer.get());
    _artRenderer = renderer;
    // The stands beside the road, in the track's frame, with their crowds.
    Entity* stands = Entity::Create("Stands");
    // Copied once, at construction, without the scale. Draw, by contrast, reads the root's matrix
    // anew on each call.
    if (trackRoot != nullptr) {
        stands->transform()->SetPosition(trackRoot->position());
        stands->transform()->SetRotation(trackRoot->rotation());
    }
    _crowds = AudienceStands::Load(_track->definition.sceneName, *_track, stands->transform());
    _stands = stands;
}

RaceScene::~RaceScene() {
    // The handles are tested because the world may be gone first: RunSandboxScene resets it while
    // its stage still holds the scene.
    if (Entity* stands = _stands.Get()) platform::engine::Object::Destroy(stands);
    platform::render::ParticleView::Release();
    if (TrackRenderer* renderer = _artRenderer.Get()) {
        // The drawer is a member and is destroyed after this body, so the renderer has to let go
        // of it before then.
        renderer->SetDrawer(nullptr);
        platform::engine::Object::Destroy(renderer->entity());
    }
}

// A normal facing up gets SkyLight, one facing down GroundLight, a level one the mean of both;
// sunlight is added and the sum capped at 1. Fog then blends towards the sky: base 0.5 under light
// 0.8 is 0.4, and with sky 0.9 and fog 0.5 it becomes 0.4 + 0.5 * 0.5 = 0.65. SunDirection is the
// way the light travels, hence the minus sign. A change here has to be made in kSceneFragment too.
Color RaceScene::Shade(Color base, Vector3 normal, float depth) {
    const Vector3 n = normal.Normalized();
    const float sun = std::max(Vector3::Dot(n, -SunDirection.Normalized()), 0.0f);
    const float hemisphere = GroundLight + (SkyLight - GroundLight) * (n.y * 0.5f + 0.5f);
    const float light = std::min(hemisphere + SunLight * sun, 1.0f);
    const float fog = 1.0f - std::exp(-std::max(depth, 0.0f) * FogDensity);
    const auto channel = [&](float value, float sky) { return value * light + (sky - value * light) * fog; };
    return {channel(base.r, Sky.r), channel(base.g, Sky.g), channel(base.b, Sky.b), 1.0f};
}

// The sun is normalised here because the fragment shader uses it as it comes. The shader also
// relies on the packing of _Lighting: x sky, y ground, z sun, w fog density.
void RaceScene::SetLighting(Material& material) {
    const Vector3 sun = SunDirection.Normalized();
    material.SetVector("_SunDirection", Vector4(sun.x, sun.y, sun.z, 0.0f));
    material.SetVector("_SkyColour", Vector4(Sky.r, Sky.g, Sky.b, 1.0f));
    material.SetVector("_Lighting", Vector4(SkyLight, GroundLight, SunLight, FogDensity));
}

// Optional: while there are no mirrors, Draw narrows no view to a reflected area.
void RaceScene::LoadSurfaces(const std::string& sceneFolder) { _mirrors = TrackMirrors::Load(sceneFolder, *_track, _trackRoot.Get()); }

// Uses the same index as the box cars' materials, so a bot has one colour whether or not it has a
// visual.
Color RaceScene::ColourOf(const ICar& car, bool player) { return player ? PlayerColour : BotColours[PaletteIndex(car)]; }

void RaceScene::Draw(platform::render::Renderer& renderer, const platform::render::Camera& camera, std::span<ICar* const> cars,
                     const ICar* player) const {
    const int width = renderer.frameWidth();
    const int height = renderer.frameHeight();
    const platform::render::PixelRect viewport = camera.PixelViewport(width, height);
    // Leaves before any renderer state changes, and before the aspect ratio would divide by a zero
    // height.
    if (viewport.width <= 0 || viewport.height <= 0) return;
    renderer.SetViewport(viewport);
    renderer.Clear(Sky, true);
    const float aspect = static_cast<float>(viewport.width) / static_cast<float>(viewport.height);
    const Matrix4x4 viewProjection = camera.ProjectionMatrix(aspect) * camera.worldToCameraMatrix();
    // The particles' quads turn to this view when they are next built.
    platform::render::ParticleView::Override({camera.transform()->position(), camera.transform()->up()});

    const platform::engine::Transform* root = _trackRoot.Get();
    const Matrix4x4 trackModel = root ? root->localToWorldMatrix() : Matrix4x4::Identity();
    // A strip's reflection shows only through the strip: what lies outside it is left out.
    const auto reflected = _mirrors ? _mirrors->ReflectedArea(camera, viewProjection) : std::nullopt;
    const platform::render::Frustum frustum(viewProjection, reflected.value_or(platform::render::Frustum::ScreenArea{}));
    for (const auto& block : _meshes.blocks) {
        if (frustum.MayShow(block->bounds(), trackModel)) renderer.DrawMesh(block, _trackMaterial, trackModel, viewProjection);
    }
    for (const SceneArtDrawer::Piece& piece : _artDrawer->Pieces()) {
        // Pieces are placed in the track's frame, so their own matrix applies first and the
        // track's second.
        const Matrix4x4 model = trackModel * piece.model;
        if (piece.mesh && frustum.MayShow(piece.mesh->bounds(), model))
            renderer.DrawMesh(piece.mesh, *piece.material, model, viewProjection);
    }
    // The ground after the road and the art, which hide much of it, so the GL shades less of
    // it; before anything blended, which must lie over it.
    renderer.DrawMesh(_meshes.ground, _trackMaterial, trackModel, viewProjection);
    // A car with a visual is not drawn in this loop; it only receives its colour and light here.
    // DrawRenderers below does the drawing, so the loop has to come first for the look to count in
    // this frame.
    for (const ICar* car : cars) {
        if (car == nullptr || !car->IsAlive()) continue;
        // A car with a visual is drawn by the visual's own renderers, in the car's colour.
        if (CarVisual* visual = CarVisual::Showing(*car)) visual->SetLook(ColourOf(*car, car == player), CarLight());
        else DrawCar(renderer, *car, car == player, viewProjection);
    }
    // What else the world holds (racers' badges, wet road), over the road and the cars.
    platform::render::DrawRenderers(renderer, viewProjection, camera.cullingMask, frustum);
    // The crowds sit on the default layer.
    if ((camera.cullingMask & 1u) != 0) {
        AudienceShaderGlobals::SetTime(platform::engine::Time::time());
        CrowdRenderer::DrawAll(renderer, viewProjection, frustum);
    }
    // Back to the whole frame, so that what is drawn next is not confined to this camera's
    // viewport.
    renderer.SetViewport({0, 0, width, height});
}

void RaceScene::DrawCar(platform::render::Renderer& renderer, const ICar& car, bool player, const Matrix4x4& viewProjection) const {
    ForEachCarPart(car, player,
                   [&](const Matrix4x4& model, const Material& paint) { renderer.DrawMesh(_cube, paint, model, viewProjection); });
}

namespace {

// Where a car is drawn: its visual follows the physics between steps, so the visual's pose,
// not the body's, is what moves on the screen from frame to frame.
Matrix4x4 DrawnPose(const ICar& car) {
    if (const CarVisual* visual = CarVisual::Showing(car)) return visual->transform()->localToWorldMatrix();
    return car.Body().localToWorldMatrix();
}

}  // namespace

// Call it once per frame. The swap turns the last call's poses into the previous ones, and the
// clear drops those from two calls ago. A second call in the same frame would put this frame's
// poses in both maps, and the cars would seem to stand still. A null or dead car is left out, so
// one that returns counts as newly seen.
void RaceScene::CapturePoses(std::span<ICar* const> cars) {
    std::swap(_poses, _previousPoses);
    _poses.clear();
    for (const ICar* car : cars) {
        if (car != nullptr && car->IsAlive()) _poses[car] = DrawnPose(*car);
    }
}

// Expects CapturePoses to have run for this frame; a car without a captured pose is skipped.
void RaceScene::DrawMotionVectors(platform::render::Renderer& renderer, std::span<ICar* const> cars, const Matrix4x4& viewProjection,
                                  const Matrix4x4& previousViewProjection) {
    _motionMaterial.SetMatrix("_PreviousVP", previousViewProjection);
    for (const ICar* car : cars) {
        const auto now = _poses.find(car);
        if (car == nullptr || now == _poses.end()) continue;
        const auto before = _previousPoses.find(car);
        // A car seen for the first time has no motion of its own yet.
        _motionMaterial.SetFloat("_HasLastWorldMatrix", before == _previousPoses.end() ? 0.0f : 1.0f);
        // Takes a point from where the car is drawn now back to where it was. For a car that went
        // from x = 10 to x = 12 this is a shift by -2, so a point at 12.5 maps to 10.5.
        const Matrix4x4 moved = before == _previousPoses.end() ? Matrix4x4::Identity() : before->second * now->second.Inverse();
        // The parts are laid out on the body; take them to where the car is drawn.
        const Matrix4x4 drawn = now->second * car->Body().localToWorldMatrix().Inverse();
        ForEachCarPart(*car, false, [&](const Matrix4x4& model, const Material&) {
            // Set anew for each part, because all parts share the one motion material.
            _motionMaterial.SetMatrix("_PreviousM", moved * drawn * model);
            renderer.DrawMesh(_cube, _motionMaterial, drawn * model, viewProjection);
        });
    }
}

template <class Emit>
void RaceScene::ForEachCarPart(const ICar& car, bool player, Emit&& emit) const {
    // Emits six boxes: body, cabin and four wheels. Each matrix carries the part's full size as
    // its scale, so it fits a cube of edge 1 centred on its origin, and leads straight to world
    // space. The motion pass ignores the paint, which is why it can pass false for the player.
    const ICarPhysicalBody& body = car.Body();
    const platform::engine::BoxCollider& box = body.Collider();
    const Matrix4x4 pose = body.localToWorldMatrix();
    const Vector3 size = box.Size();
    const Vector3 centre = box.Center();
    const Material& paint = player ? _playerMaterial : _botMaterials[PaletteIndex(car)];

    // The body sits on the wheels' axle line rather than filling the collider down to the road.
    const float bodyHeight = size.y * 0.55f;
    // Measured up from the collider's underside. With a collider 1.0 high centred at 0 and a wheel
    // radius of 0.3, the body's underside is at -0.5 + 0.18 = -0.32, its centre at -0.045 and its
    // top at 0.23. The cabin, 0.4 high, rests on that top with its centre at 0.43.
    const Vector3 bodyCentre(centre.x, centre.y - size.y * 0.5f + WheelRadius * 0.6f + bodyHeight * 0.5f, centre.z);
    emit(pose * Matrix4x4::TRS(bodyCentre, Quaternion::Identity(), Vector3(size.x, bodyHeight, size.z)), paint);
    const Vector3 cabinSize(size.x * 0.8f, size.y * 0.4f, size.z * 0.45f);
    const Vector3 cabinCentre(centre.x, bodyCentre.y + bodyHeight * 0.5f + cabinSize.y * 0.5f, centre.z - size.z * 0.08f);
    emit(pose * Matrix4x4::TRS(cabinCentre, Quaternion::Identity(), cabinSize), _glassMaterial);

    // Wheels hang from their mounts by the spring's length now; the front pair turns with the steering.
    const Vector3 up = body.up();
    const Quaternion rotation = body.Rotation();
    // The steering turn stands on the right, so it applies first, in the car's own frame: the
    // wheels turn about the car's up axis even on a slope or a banked road.
    const Quaternion steered = rotation * Quaternion::AngleAxis(car.SteeringAngle(), Vector3::Up());
    const Vector3 wheelSize(WheelWidth, WheelRadius * 2.0f, WheelRadius * 2.0f);
    const std::pair<const Suspension*, bool> wheels[] = {{&body.RearRightSuspension(), false},
                                                         {&body.RearLeftSuspension(), false},
                                                         {&body.FrontRightSuspension(), true},
                                                         {&body.FrontLeftSuspension(), true}};
    for (const auto& [wheel, front] : wheels) {
        // Puts the wheel's lowest point exactly one spring length below the mount. With length 0.5
        // and radius 0.3 the hub hangs 0.2 down and the wheel reaches 0.3 further. A spring
        // shorter than the radius gives a negative drop and raises the hub above the mount.
        const float drop = wheel->SpringLength() - WheelRadius;
        // The mount is local to the body and goes through the pose; the drop then follows the
        // body's up, not the world's.
        const Vector3 hub = pose.MultiplyPoint3x4(wheel->LocalPosition()) - up * drop;
        emit(Matrix4x4::TRS(hub, front ? steered : rotation, wheelSize), _wheelMaterial);
    }
}

// Without an active camera the render camera keeps its pose, and without a lens it keeps its field
// of view.
void FollowGameCamera(const GameCameraController& cameras, platform::render::Camera& camera) {
    const ICamera* active = cameras.GetActiveCamera();
    if (active == nullptr) return;
    const platform::engine::Transform* from = active->transform();
    platform::engine::Transform* to = camera.transform();
    to->SetPosition(from->position());
    to->SetRotation(from->rotation());
    if (const ICameraLens* lens = active->Camera()) camera.fieldOfView = lens->fieldOfView();
}

}  // namespace torvane
