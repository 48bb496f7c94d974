#pragma once

#include <array>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>

#include "platform/engine/core/Ref.h"
#include "platform/engine/math/Color.h"
#include "platform/engine/math/Vector3.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "presentation/scene/SceneArtDrawer.h"
#include "presentation/scene/TrackMeshes.h"
#include "simulation/track/BuiltTrack.h"

namespace torvane {

class AudienceManager;
class GameCameraController;
class ICar;
class TrackRenderer;
class TrackMirrors;

// A race as it is drawn: the sky, the ground, the track's road, kerbs, walls and art (of these
// only the blocks and pieces that may be in view), and the cars in their colours, all in one
// light: a car with a visual through the visual's own renderers, one without as lit boxes on
// four wheels that steer with the car and ride its suspension. The art comes through the
// track renderer's batches, made on an object of the scene's own.
class RaceScene {
public:
    static constexpr platform::engine::Color Sky{0.53f, 0.74f, 0.92f, 1.0f};
    // The way the sunlight travels.
    static constexpr platform::engine::Vector3 SunDirection{-0.35f, -1.0f, 0.45f};
    // Light from the sky on a face turned up and on one turned down, and the sun's share on a
    // face turned to it; fog toward the sky's colour per metre from the camera.
    static constexpr float SkyLight = 0.62f;
    static constexpr float GroundLight = 0.38f;
    static constexpr float SunLight = 0.45f;
    static constexpr float FogDensity = 0.0022f;
    static constexpr float WheelRadius = 0.34f;
    static constexpr float WheelWidth = 0.28f;
    // The player's car is always this one; the others take the palette by their collision bit.
    static constexpr platform::engine::Color PlayerColour{0.95f, 0.42f, 0.05f, 1.0f};
    static constexpr std::array<platform::engine::Color, 7> BotColours{{
        {0.12f, 0.35f, 0.85f, 1.0f},
        {0.1f, 0.65f, 0.25f, 1.0f},
        {0.8f, 0.1f, 0.5f, 1.0f},
        {0.95f, 0.85f, 0.1f, 1.0f},
        {0.5f, 0.2f, 0.8f, 1.0f},
        {0.1f, 0.75f, 0.8f, 1.0f},
        {0.92f, 0.92f, 0.92f, 1.0f},
    }};

    // trackRoot: where the race put the track (its pose moves the road), none for the origin.
    RaceScene(std::shared_ptr<const BuiltTrack> track, const platform::engine::Transform* trackRoot = nullptr);
    ~RaceScene();
    RaceScene(const RaceScene&) = delete;
    RaceScene& operator=(const RaceScene&) = delete;

    // Draws the frame as the camera sees it; player: the car drawn in the player's colour.
    void Draw(platform::render::Renderer& renderer, const platform::render::Camera& camera, std::span<ICar* const> cars,
              const ICar* player) const;

    // Keeps where each car is now, and where it was at the last call: once a frame, before
    // the frame is drawn, so that the motion vectors know how far the cars moved.
    void CapturePoses(std::span<ICar* const> cars);
    // The cars' screen motion since the last frame through the motion-vector shader (the
    // track stands still and moves with the camera alone).
    void DrawMotionVectors(platform::render::Renderer& renderer, std::span<ICar* const> cars,
                           const platform::engine::Matrix4x4& viewProjection, const platform::engine::Matrix4x4& previousViewProjection);

    // A surface's colour on screen: its base colour under the sky and the sun, then fogged by
    // its depth in metres.
    static platform::engine::Color Shade(platform::engine::Color base, platform::engine::Vector3 normal, float depth);
    static platform::engine::Color ColourOf(const ICar& car, bool player);
    // The scene's sky, sun and fog on a material of a shader that lights as the scene's does.
    static void SetLighting(platform::render::Material& material);
    // The wet or polished stretches of the road from the track scene's folder ("Surfaces.json").
    void LoadSurfaces(const std::string& sceneFolder);
    const TrackMirrors* Mirrors() const { return _mirrors.get(); }
    const TrackMeshes& Meshes() const { return _meshes; }
    const SceneArtDrawer& ArtDrawer() const { return *_artDrawer; }
    // The crowd of each stand beside the road.
    const std::vector<AudienceManager*>& Crowds() const { return _crowds; }

private:
    void DrawCar(platform::render::Renderer& renderer, const ICar& car, bool player,
                 const platform::engine::Matrix4x4& viewProjection) const;
    // Each box of the car (body, cabin, wheels) with its world matrix and paint.
    template <class Emit>
    void ForEachCarPart(const ICar& car, bool player, Emit&& emit) const;

    std::shared_ptr<const BuiltTrack> _track;
    platform::engine::Ref<const platform::engine::Transform> _trackRoot;
    TrackMeshes _meshes;
    std::unique_ptr<SceneArtDrawer> _artDrawer;
    platform::engine::Ref<TrackRenderer> _artRenderer;
    platform::engine::Ref<platform::engine::Entity> _stands;
    std::vector<AudienceManager*> _crowds;
    std::shared_ptr<const platform::render::Mesh> _cube;
    platform::render::Material _trackMaterial;
    platform::render::Material _wheelMaterial;
    platform::render::Material _glassMaterial;
    platform::render::Material _playerMaterial;
    std::array<platform::render::Material, BotColours.size()> _botMaterials;
    platform::render::Material _motionMaterial;
    std::unordered_map<const ICar*, platform::engine::Matrix4x4> _poses;
    std::unordered_map<const ICar*, platform::engine::Matrix4x4> _previousPoses;
    std::unique_ptr<TrackMirrors> _mirrors;
};

// Puts the render camera where the race's active gameplay camera is, with its lens's field of
// view; the aspect follows the viewport it draws into.
void FollowGameCamera(const GameCameraController& cameras, platform::render::Camera& camera);

}  // namespace torvane
