#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/core/Ref.h"
#include "platform/engine/core/ScriptBehaviour.h"
#include "platform/engine/math/Color.h"
#include "platform/engine/math/Gradient.h"
#include "platform/engine/math/Vector3.h"
#include "platform/render/Mesh.h"
#include "platform/render/Shader.h"

namespace torvane::platform::render {

class MeshRenderer;

// Particles of our own, simulated on the CPU in world space from this object's pose and drawn
// as camera-facing quads (stretched along their motion when `stretch` is set) through one mesh
// renderer of the system's own. Play starts the emission; Stop ends it and lets the living
// particles finish; Clear removes them. What is alive can be read, for tests and tools.
class ParticleSystem final : public engine::ScriptBehaviour {
public:
    struct Particle {
        engine::Vector3 position;
        engine::Vector3 velocity;
        // What the object's own motion lent it at birth: the streak shows the rest.
        engine::Vector3 inherited;
        float age = 0.0f;
        float lifetime = 1.0f;
    };

    // Particles a second while playing.
    float emissionRate = 20.0f;
    // Particles born at once on each Play.
    int burst = 0;
    // Seconds a Play emits before it stops by itself; 0 emits until Stop.
    float duration = 0.0f;
    // Seconds a particle lives, and its speed at birth along the object's forward (m/s).
    float startLifetime = 1.0f;
    float startSpeed = 2.0f;
    // How far birth directions stray from the forward: 0 none, 1 about 45 degrees.
    float spread = 0.3f;
    // Metres: the quad's size at birth and at death.
    float startSize = 0.3f;
    float endSize = 0.6f;
    // m/s² added to each particle's velocity (negative y falls).
    engine::Vector3 gravity;
    // Velocity the object's own motion lends each particle at birth (0 none, 1 all).
    float inheritVelocity = 0.0f;
    // Seconds of motion drawn as the quad's length; 0 draws square quads.
    float stretch = 0.0f;
    engine::Color startColor = engine::Color::White();
    // Over the particle's life, multiplied into the start colour.
    engine::Gradient colorOverLifetime;
    // Most particles alive at once; past it new ones are not born.
    int maxParticles = 200;
    std::uint32_t seed = 1;

    void Play();
    void Stop();
    void Clear();
    // count particles at once, playing or not.
    void Emit(int count);
    bool isPlaying() const { return _playing; }
    int particleCount() const { return static_cast<int>(_particles.size()); }
    const std::vector<Particle>& particles() const { return _particles; }
    // The colour a particle of this age fraction (0 born, 1 dying) is drawn in.
    engine::Color ColorAt(float ageFraction) const;

    // Advances the particles by deltaTime seconds (Update calls it with the frame's).
    void Simulate(float deltaTime);
    // Rebuilds the drawn quads to face a camera at this position with this up axis.
    void BuildQuads(engine::Vector3 cameraPosition, engine::Vector3 cameraUp);
    const std::shared_ptr<Mesh>& mesh() const { return _mesh; }
    // Vertex colour times "_Color" times "_MainTex", faded to a round spot.
    static const std::shared_ptr<const Shader>& ParticleShader();

protected:
    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // The object's axes, taken once for the births of a frame.
    void TakeBasis();
    void Spawn(engine::Vector3 origin, engine::Vector3 motion);
    float Random01();

    std::vector<Particle> _particles;
    std::shared_ptr<Mesh> _mesh;
    engine::Ref<MeshRenderer> _renderer;
    engine::Vector3 _lastPosition;
    engine::Vector3 _forward, _right, _up;
    float _emitDebt = 0.0f;
    float _playTime = 0.0f;
    std::uint32_t _state = 0;
    bool _playing = false;
    bool _hasLastPosition = false;
};

}  // namespace torvane::platform::render
