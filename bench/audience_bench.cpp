/*
 * Measures what it costs to draw 2000 seated spectators, once through OpenGL into an offscreen
 * target and once through a renderer that draws nothing. Both benchmarks build a Crowd, which
 * fills the global World with one CrowdRenderer per stand and the people attached to it, then call
 * CrowdRenderer::DrawAll once per frame with the same fixed view. Setup stays outside the timed
 * loops. Since the World is shared, one Crowd may exist at a time, and each resets the World when
 * it is built and when it goes.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/core/World.h"
#include "platform/engine/math/Matrix4x4.h"
#include "platform/engine/services/Random.h"
#include "platform/render/Gl.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/NullRenderer.h"
#include "platform/render/OffscreenContext.h"
#include "platform/render/RenderTarget.h"
#include "presentation/audience/AudienceAnimator.h"
#include "presentation/audience/AudienceShaderGlobals.h"
#include "presentation/audience/CrowdBake.h"
#include "presentation/audience/CrowdRenderer.h"

namespace {

using namespace torvane;
using platform::engine::Entity;
using platform::engine::Matrix4x4;
using platform::engine::Quaternion;
using platform::engine::Vector3;

constexpr int kPeople = 2000;

// kPeople seated on `stands` stands of 10 rows each, side by side in front of a camera that
// sees them all, each stand one crowd renderer.
struct Crowd {
    explicit Crowd(int stands) {
        platform::engine::World::Reset();
        // A fixed seed gives each run the same sequence from Random, so timings are compared on
        // the same crowd.
        platform::engine::Random::InitState(1);
        const CrowdBake& bake = CrowdBake::Default();
        // Integer division: the stand counts in use, 1 and 4, divide 2000 exactly, giving 2000 or
        // 500 people per stand. A count that leaves a remainder would seat fewer people than the
        // "people" counter reports.
        const int perStand = kPeople / stands;
        for (int s = 0; s < stands; ++s) {
            auto* renderer = Entity::Create("Crowd")->AddComponent<CrowdRenderer>();
            renderer->mesh = bake.mesh;
            renderer->SetSheet(*bake.sheet);
            // Rounded up so that i / perRow stays below 10: 500 people give 509 / 10 = 50 per row,
            // and the last, i = 499, sits in row 9.
            const int perRow = (perStand + 9) / 10;
            for (int i = 0; i < perStand; ++i) {
                Entity* person = Entity::Create("Person");
                // Kept inactive until the renderer and the sheet are set below, so that activation
                // finds a complete member.
                person->SetActive(false);
                // With four stands a row is 50 * 0.6 = 30 m wide, so the stands begin at x = -45,
                // -15, 15 and 45. Each row further back is 0.6 m higher and 0.9 m deeper.
                const float x = (static_cast<float>(s) - static_cast<float>(stands - 1) * 0.5f) * static_cast<float>(perRow) * 0.6f +
                                static_cast<float>(i % perRow) * 0.6f;
                person->transform()->SetPosition(Vector3(x, static_cast<float>(i / perRow) * 0.6f, static_cast<float>(i / perRow) * 0.9f));
                person->transform()->SetRotation(Quaternion::Euler(0.0f, 180.0f, 0.0f));
                auto* member = person->AddComponent<AudiencePerson>();
                member->meshRenderer = renderer;
                member->animationSheet = bake.sheet;
                person->SetActive(true);
            }
        }
    }
    ~Crowd() { platform::engine::World::Reset(); }

    // Returns projection * view for column vectors, with OpenGL's clip depth of -1 to 1, a near
    // plane at 0.3 m and a far plane at 200 m. A person at z = 0 lands at view z = -70, and m32
    // turns that into w = 70.
    static Matrix4x4 ViewProjection(float aspect) {
        // Looking down +z at the stands from 70 m back, 60 degrees of view.
        const float f = 1.0f / std::tan(30.0f * 3.14159265f / 180.0f);
        Matrix4x4 projection = Matrix4x4::Zero();
        projection.m00 = f / aspect;
        projection.m11 = f;
        projection.m22 = -(200.0f + 0.3f) / (200.0f - 0.3f);
        projection.m23 = -2.0f * 200.0f * 0.3f / (200.0f - 0.3f);
        projection.m32 = -1.0f;
        // The camera at (0, 3, -70) facing +z: the view flips z.
        const Matrix4x4 view = Matrix4x4::Scale(Vector3(1.0f, 1.0f, -1.0f)) * Matrix4x4::Translate(Vector3(0.0f, -3.0f, 70.0f));
        return projection * view;
    }
};

// The frame's crowd on llvmpipe at 1280 x 720: one instanced call per crowd renderer.
void BM_Audience2000Offscreen(benchmark::State& state) {
    std::string error;
    // Static, so the runs for both arguments share one context.
    static auto context = platform::render::OffscreenContext::Create(error);
    if (!context) {
        state.SkipWithError(("no offscreen OpenGL context: " + error).c_str());
        return;
    }
    // The context has to be current before the renderer and the target are built, as both work
    // through OpenGL.
    context->MakeCurrent();
    const int stands = static_cast<int>(state.range(0));
    Crowd crowd(stands);
    platform::render::GlRenderer renderer;
    const auto target = std::make_shared<platform::render::RenderTarget>(1280, 720, "bench");
    const Matrix4x4 viewProjection = Crowd::ViewProjection(1280.0f / 720.0f);
    float time = 0.0f;
    for (auto _ : state) {
        time += 1.0f / 60.0f;
        AudienceShaderGlobals::SetTime(time);
        renderer.BeginFrame(1280, 720, target);
        renderer.Clear(platform::engine::Color(0.5f, 0.7f, 0.9f, 1.0f), true);
        CrowdRenderer::DrawAll(renderer, viewProjection);
        // Waits until OpenGL has finished the frame. Without it the loop could time only the
        // queuing of commands and leave the drawing to a later frame.
        glFinish();
        renderer.EndFrame();
    }
    state.counters["people"] = kPeople;
    // Taken from the argument, one draw per stand, whereas the CPU benchmark below counts its
    // draws.
    state.counters["draws_per_frame"] = stands;
}
BENCHMARK(BM_Audience2000Offscreen)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

// What the crowd costs the CPU per frame once set up: the draw calls alone, nothing gathered.
void BM_Audience2000Cpu(benchmark::State& state) {
    Crowd crowd(4);
    platform::render::NullRenderer renderer;
    const Matrix4x4 viewProjection = Crowd::ViewProjection(1280.0f / 720.0f);
    for (auto _ : state) {
        renderer.BeginFrame(1280, 720);
        CrowdRenderer::DrawAll(renderer, viewProjection);
    }
    // The renderer's count runs over the whole loop, so dividing by the iterations gives the draws
    // of one frame.
    state.counters["draws_per_frame"] = static_cast<double>(renderer.counts().instancedDraws) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Audience2000Cpu)->Unit(benchmark::kMicrosecond);

}  // namespace
