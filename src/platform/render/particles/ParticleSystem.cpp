/*
 * Simulates particles in world space and draws them as quads through a separate entity made in
 * Awake. Each Update ages and moves the living, removes the dead and then adds births; LateUpdate
 * rebuilds the whole mesh to face the current view. Births read the axes TakeBasis stored, so it
 * has to run before Spawn. The random state carries on from birth to birth, so the same seed and
 * the same steps give the same particles.
 */
#include "platform/render/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/Transform.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/particles/ParticleView.h"

namespace torvane::platform::render {

using engine::Color;
using engine::Vector2;
using engine::Vector3;

namespace {

constexpr const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 inPosition;
layout(location = 2) in vec2 inUv;
layout(location = 3) in vec4 inColour;
uniform mat4 _ModelViewProjection;
out vec2 uv;
out vec4 colour;
void main() {
    gl_Position = _ModelViewProjection * vec4(inPosition, 1.0);
    uv = inUv;
    colour = inColour;
}
)";

// A soft round spot; what is all but clear leaves the depth alone, so a quad's corners hide
// nothing behind them.
constexpr const char* kFragment = R"(#version 330 core
in vec2 uv;
in vec4 colour;
uniform vec4 _Color;
uniform sampler2D _MainTex;
out vec4 fragment;
void main() {
    vec2 offset = uv * 2.0 - 1.0;
    float spot = clamp(1.0 - dot(offset, offset), 0.0, 1.0);
    vec4 result = colour * _Color * texture(_MainTex, uv) * vec4(1.0, 1.0, 1.0, spot);
    if (result.a < 0.02) discard;
    fragment = result;
}
)";

}  // namespace

const std::shared_ptr<const Shader>& ParticleSystem::ParticleShader() {
    // Built on the first call and shared by all particle systems.
    static const auto shader = std::make_shared<const Shader>("Particles", kVertex, kFragment);
    return shader;
}

void ParticleSystem::Awake() {
    _mesh = std::make_shared<Mesh>("Particles");
    // The quads are in world space: their renderer sits at the origin, apart from this object.
    engine::Entity* drawn = engine::Entity::Create(entity()->name() + " Particles");
    auto* renderer = drawn->AddComponent<MeshRenderer>();
    renderer->mesh = _mesh;
    renderer->material = Material(ParticleShader(), "Particles");
    _renderer = renderer;
}

void ParticleSystem::Play() {
    // Calling Play while already playing keeps the fraction of a birth still owed, but restarts
    // the clock and fires the burst again.
    if (!_playing) _emitDebt = 0.0f;
    _playing = true;
    _playTime = 0.0f;
    if (burst > 0) Emit(burst);
    if (auto* renderer = _renderer.Get()) renderer->entity()->SetActive(true);
}

void ParticleSystem::Stop() { _playing = false; }

void ParticleSystem::Clear() {
    _particles.clear();
    if (_mesh) _mesh->Clear();
}

void ParticleSystem::Emit(int count) {
    const Vector3 origin = transform()->position();
    TakeBasis();
    // Zero motion means these particles inherit no velocity, whatever inheritVelocity says.
    for (int i = 0; i < count; ++i) Spawn(origin, Vector3::Zero());
}

void ParticleSystem::TakeBasis() {
    const engine::Quaternion rotation = transform()->rotation();
    _forward = rotation * Vector3::Forward();
    _right = rotation * Vector3::Right();
    _up = rotation * Vector3::Up();
}

Color ParticleSystem::ColorAt(float ageFraction) const {
    const Color over = colorOverLifetime.Evaluate(std::clamp(ageFraction, 0.0f, 1.0f));
    // Channel by channel, alpha included: a start alpha of 0.5 under a gradient alpha of 0.5 draws
    // at 0.25.
    return {startColor.r * over.r, startColor.g * over.g, startColor.b * over.b, startColor.a * over.a};
}

float ParticleSystem::Random01() {
    // A state of 0 means not seeded yet, so changing `seed` after the first draw has no effect.
    // Zero must be replaced because the shifts and xors below would keep it at zero for ever; from
    // a nonzero state they never reach it.
    if (_state == 0) _state = seed == 0 ? 0x9E3779B9u : seed;
    _state ^= _state << 13;
    _state ^= _state >> 17;
    _state ^= _state << 5;
    // The top 24 bits fit a float exactly, and dividing by 2^24 gives a value from 0 up to but not
    // including 1.
    return static_cast<float>(_state >> 8) / 16777216.0f;
}

void ParticleSystem::Spawn(Vector3 origin, Vector3 motion) {
    // A birth past the limit is dropped, not put off: the emission debt has already been paid for
    // it.
    if (static_cast<int>(_particles.size()) >= maxParticles) return;
    // Each axis gets an offset between -1 and 1 times `spread`. With spread 1, a full offset on
    // one axis is as long as the forward and tilts the direction by 45 degrees.
    const Vector3 stray = (_right * (Random01() * 2.0f - 1.0f) + _up * (Random01() * 2.0f - 1.0f)) * spread;
    const Vector3 direction = (_forward + stray).Normalized();
    Particle particle;
    particle.position = origin;
    particle.inherited = motion * inheritVelocity;
    // Speed varies between 0.75 and 1.25 times startSpeed, so 2 gives 1.5 to 2.5; the lifetime
    // below varies by a fifth either way.
    particle.velocity = direction * startSpeed * (0.75f + 0.5f * Random01()) + particle.inherited;
    particle.lifetime = startLifetime * (0.8f + 0.4f * Random01());
    _particles.push_back(particle);
}

void ParticleSystem::Simulate(float deltaTime) {
    // Also turns away NaN, and keeps the division by deltaTime below from dividing by zero.
    if (!(deltaTime > 0.0f)) return;
    for (Particle& particle : _particles) {
        particle.age += deltaTime;
        particle.velocity += gravity * deltaTime;
        particle.position += particle.velocity * deltaTime;
    }
    // Removed before the births, so the dead make room under maxParticles. Newborns are not moved
    // or aged until the next step.
    std::erase_if(_particles, [](const Particle& particle) { return particle.age >= particle.lifetime; });

    const Vector3 position = transform()->position();
    // Without a last position, as on the first step or after being disabled, the object counts as
    // standing still.
    const Vector3 motion = _hasLastPosition ? (position - _lastPosition) / deltaTime : Vector3::Zero();
    if (_playing && duration > 0.0f) {
        _playTime += deltaTime;
        // The step that reaches the duration emits nothing, since the emission below checks
        // _playing again.
        if (_playTime >= duration) _playing = false;
    }
    if (_playing && emissionRate > 0.0f) {
        // Carries fractions of a birth between steps. At 20 a second and a step of 0.125 s the
        // debt is 2.5: two are born and 0.5 stays, so the next step bears three.
        _emitDebt += emissionRate * deltaTime;
        const int born = static_cast<int>(_emitDebt);
        _emitDebt -= static_cast<float>(born);
        if (born > 0) TakeBasis();
        // Births spread along the way the object came this frame, so a fast car leaves no gaps.
        for (int i = 0; i < born; ++i) {
            // With four born the fractions are 0.25, 0.5, 0.75 and 1. The start point is left out,
            // as the step before ended there.
            const float along = (static_cast<float>(i) + 1.0f) / static_cast<float>(born);
            Spawn(Vector3::Lerp(_hasLastPosition ? _lastPosition : position, position, along), motion);
        }
    }
    // Set only after the births, which still need the old position.
    _lastPosition = position;
    _hasLastPosition = true;
}

void ParticleSystem::BuildQuads(Vector3 cameraPosition, Vector3 cameraUp) {
    if (!_mesh) return;
    if (_particles.empty()) {
        // Skips the Clear when the mesh is already empty.
        if (!_mesh->indices().empty()) _mesh->Clear();
        return;
    }
    std::vector<Vector3> positions;
    std::vector<engine::Color32> colours;
    std::vector<Vector2> uvs;
    std::vector<std::uint32_t> indices;
    uvs.reserve(_particles.size() * 4);
    positions.reserve(_particles.size() * 4);
    colours.reserve(_particles.size() * 4);
    indices.reserve(_particles.size() * 6);
    for (const Particle& particle : _particles) {
        const float life = particle.lifetime > 0.0f ? particle.age / particle.lifetime : 1.0f;
        // Half the size at this age: from 0.3 to 0.6 at half its life the quad is 0.45 wide, so
        // this is 0.225.
        const float half = 0.5f * (startSize + (endSize - startSize) * life);
        const Vector3 toCamera = (cameraPosition - particle.position).Normalized();
        Vector3 right = Vector3::Cross(cameraUp, toCamera).Normalized();
        Vector3 up = Vector3::Cross(toCamera, right);
        Vector3 length = up * half;
        // Leaves out the velocity lent at birth, so a streak does not point along the emitter's
        // own motion.
        const Vector3 own = particle.velocity - particle.inherited;
        if (stretch > 0.0f && own.SqrMagnitude() > 1e-4f) {
            // Along its own motion as the camera sees it, as long as the way covered in `stretch` s.
            const Vector3 seen = own - toCamera * Vector3::Dot(own, toCamera);
            // A particle heading almost straight at or away from the camera has no direction on
            // screen, so it keeps the square quad.
            if (seen.SqrMagnitude() > 1e-6f) {
                // The size is added to the way covered: seen at 4 m/s with stretch 0.1 and half
                // 0.15, this is 0.2 + 0.15, a quad 0.7 long.
                length = seen * (0.5f * stretch) + seen.Normalized() * half;
                // `seen` takes the place of the up axis in the same cross product, so the corners
                // keep their winding.
                right = Vector3::Cross(seen, toCamera).Normalized();
            }
        }
        const Vector3 width = right * half;
        const auto first = static_cast<std::uint32_t>(positions.size());
        // The corner order must match the uvs and the two triangles, 0 1 2 and 0 2 3, pushed
        // below.
        positions.push_back(particle.position - width - length);
        positions.push_back(particle.position + width - length);
        positions.push_back(particle.position + width + length);
        positions.push_back(particle.position - width + length);
        const engine::Color32 colour(ColorAt(life));
        for (int corner = 0; corner < 4; ++corner) colours.push_back(colour);
        for (const Vector2& uv : {Vector2(0, 0), Vector2(1, 0), Vector2(1, 1), Vector2(0, 1)}) uvs.push_back(uv);
        // Offsets into this quad's own corners: the second particle starts at 4 and gets 4 5 6 and
        // 4 6 7.
        for (std::uint32_t index : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(first + index);
    }
    _mesh->Clear();
    _mesh->SetPositions(std::move(positions));
    _mesh->SetColors(std::move(colours));
    _mesh->SetUvs(std::move(uvs));
    _mesh->SetIndices(std::move(indices));
}

void ParticleSystem::Update() { Simulate(engine::Time::deltaTime()); }

void ParticleSystem::LateUpdate() {
    const ParticleView view = ParticleView::Current();
    BuildQuads(view.position, view.up);
}

void ParticleSystem::OnDisable() {
    // An inactive effect shows nothing and starts afresh when shown again.
    Clear();
    // Otherwise an object moved while disabled would strew its next births along the whole jump
    // and lend them its speed.
    _hasLastPosition = false;
}

void ParticleSystem::OnDestroy() {
    // The drawn entity was made apart from this one, so it has to be destroyed explicitly; the
    // reference may already be empty.
    if (auto* renderer = _renderer.Get()) engine::Object::Destroy(renderer->entity());
}

}  // namespace torvane::platform::render
