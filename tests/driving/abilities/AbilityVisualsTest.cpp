/*
 * Checks what players see and hear of abilities: effect switches on cars, calls to the HUD and
 * camera, and the objects spawned for EMP waves and spike traps. Fakes write down the calls they
 * receive as text, so a test can compare content and order in one go. The later tests use an
 * ability through the rig and then follow the spawned object. The rig steps the ability system
 * while Frames turns the engine's main loop, so those tests advance both.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driving/abilities/EmpAbility.h"
#include "driving/abilities/EmpAbilityBehaviour.h"
#include "driving/abilities/EmpVFXController.h"
#include "driving/abilities/NitroAbility.h"
#include "driving/abilities/SpikeAbility.h"
#include "driving/abilities/SpikeAbilityBehaviour.h"
#include "platform/engine/core/MainLoop.h"
#include "support/AbilityRig.h"
#include "support/FakeCarVisual.h"
#include "support/FreshWorld.h"

namespace torvane {
namespace {

using platform::engine::Entity;
using platform::engine::MainLoop;
using platform::engine::Ref;
using testing::AbilityRig;
using testing::FakeCarVisual;
using testing::MakeAbility;
using Calls = std::vector<std::string>;

// Keeps calls in the order they arrive, one string per call with "on" or "off" at the end, so an
// expected sequence can be written as a plain list.
struct RecordingHud : IAbilityHud {
    Calls calls;
    void AffectedByEMP(bool on, const AbilityData&) override { calls.push_back(std::string("AffectedByEMP ") + (on ? "on" : "off")); }
    void SetDisableAbilities(bool on) override { calls.push_back(std::string("SetDisableAbilities ") + (on ? "on" : "off")); }
    void AffectedBySpikes(bool on, const AbilityData&) override { calls.push_back(std::string("AffectedBySpikes ") + (on ? "on" : "off")); }
    void AffectedByNitro(bool on, const AbilityData&) override { calls.push_back(std::string("AffectedByNitro ") + (on ? "on" : "off")); }
};

struct RecordingCamera : IAbilityCamera {
    Calls calls;
    void SetUsingNitro(bool on) override { calls.push_back(std::string("SetUsingNitro ") + (on ? "on" : "off")); }
};

class AbilityVisualsTest : public testing::FreshWorld {
protected:
    // Each visual gets an entity of its own, so it can be moved or destroyed without touching
    // another car.
    FakeCarVisual* Visual(const char* name, Vector3 position = {}) {
        auto* object = Entity::Create(name);
        object->transform()->SetPosition(position);
        return object->AddComponent<FakeCarVisual>();
    }
    static void Frames(int count) {
        for (int i = 0; i < count; ++i) MainLoop::RunFrame(0.02);
    }
    std::shared_ptr<AbilityData> emp = MakeAbility("EmpAbility", 30, 1, 1.0f, 15.0f, PhysicsStatsFactor(0.85f, 0.85f, 1.0f, 1.0f, 1.0f));
    std::shared_ptr<AbilityData> spikes = MakeAbility("SpikeAbility", 31, 1, 12.0f, 8.0f, PhysicsStatsFactor(0.6f, 1.0f, 1.0f, 1.0f, 1.0f));
};

TEST_F(AbilityVisualsTest, EachKindSwitchesItsHitEffectAndTheLocalPlayersHudAndCamera) {
    // One row per kind and viewer. The visual list is filled for remote cars too, while the HUD
    // and camera lists stay empty unless the car is the local player's.
    struct Case {
        const AAbilityKind* kind;
        bool local;
        Calls visual;
        Calls hud;
        Calls camera;
    };
    const EmpAbility empKind;
    const SpikeAbility spikeKind;
    const NitroAbility nitroKind;
    const Case cases[] = {
        {&empKind,
         true,
         {"AffectedByEMP on", "AffectedByEMP off"},
         {"AffectedByEMP on", "SetDisableAbilities on", "AffectedByEMP off", "SetDisableAbilities off"},
         {}},
        {&empKind, false, {"AffectedByEMP on", "AffectedByEMP off"}, {}, {}},
        {&spikeKind, true, {"AffectedBySpikes on", "AffectedBySpikes off"}, {"AffectedBySpikes on", "AffectedBySpikes off"}, {}},
        {&nitroKind,
         true,
         {"AffectedByNitro on", "AffectedByNitro off"},
         {"AffectedByNitro on", "AffectedByNitro off"},
         {"SetUsingNitro on", "SetUsingNitro off"}},
        {&nitroKind, false, {"AffectedByNitro on", "AffectedByNitro off"}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind->KindName() + (c.local ? " local" : " remote"));
        auto* visual = Visual("Car");
        RecordingHud hud;
        RecordingCamera camera;
        // The EMP data is passed for every kind. The expected calls still differ, so the kind
        // decides which effect is switched, not the data.
        c.kind->StartAffectingVisual(*visual, camera, c.local, &hud, *emp);
        c.kind->StopAffectingVisual(*visual, camera, c.local, &hud, *emp);
        EXPECT_EQ(visual->switches, c.visual);
        EXPECT_EQ(hud.calls, c.hud);
        EXPECT_EQ(camera.calls, c.camera);
        // A local player may have no HUD, so the null pointer has to be accepted for local and
        // remote cars alike.
        EXPECT_NO_THROW(c.kind->StartAffectingVisual(*visual, camera, c.local, nullptr, *emp));
    }
}

TEST_F(AbilityVisualsTest, PreparationEffectStopsItselfAfterItsTimeout) {
    const NitroAbility nitroKind;
    auto* visual = Visual("Car");
    nitroKind.StartPrepare(*visual, 0.1f);
    EXPECT_EQ(visual->switches, Calls{"PrepareNitro on"});
    // Three frames are 0.06 s, short of the 0.1 s timeout, so the effect must still be on. Four
    // more make 0.14 s and it has switched itself off.
    Frames(3);
    EXPECT_EQ(visual->switches, Calls{"PrepareNitro on"});
    Frames(4);
    EXPECT_EQ(visual->switches, (Calls{"PrepareNitro on", "PrepareNitro off"}));

    auto* gone = Visual("Gone");
    nitroKind.StartPrepare(*gone, 0.1f);
    // The car goes while its timeout is still running. The frames that follow pass the 0.1 s mark,
    // where the pending switch-off must cope with a visual that no longer exists.
    platform::engine::Object::Destroy(gone->entity());
    EXPECT_NO_THROW(Frames(10));
}

// An EMP effect template: the controller on the root, one trigger each for the warning and
// the wave, each switching one child object.
Entity* EmpTemplate() {
    auto* root = Entity::Create("EmpEffect");
    auto* vfx = root->AddComponent<EmpVFXController>();
    for (const char* part : {"Alert", "Wave"}) {
        auto* holder = Entity::Create(part);
        holder->transform()->SetParent(root->transform(), false);
        // The trigger sits on the holder and switches this child, so turning the effect off
        // doesn't deactivate the object that carries the trigger.
        auto* shown = Entity::Create(std::string(part) + "Shown");
        shown->transform()->SetParent(holder->transform(), false);
        auto* trigger = holder->AddComponent<FXTrigger>();
        trigger->Objects.push_back(shown);
        (std::string(part) == "Alert" ? vfx->AlertTrigger : vfx->ActivateTrigger) = trigger;
    }
    return root;
}

TEST_F(AbilityVisualsTest, ClientEmpShowsItsWarningThenAGrowingWaveUnderTheUsersCar) {
    auto kinds = AbilityKinds::Standard();
    auto empKind = std::make_shared<EmpAbility>();
    // The template has to be in place before the ability is used, since the effect is made from
    // it. The kinds are declared ahead of the rig and so outlive it, as the environment holds a
    // plain pointer to them.
    empKind->EffectTemplate = EmpTemplate();
    kinds.Add(empKind);
    AbilityEnvironment environment;
    environment.Kinds = &kinds;
    AbilityRig rig(false, true, testing::QuietAbilityConfig(), environment);
    auto* visual = Visual("Car", {10.0f, 0.0f, 0.0f});
    rig.Add(11, {10.0f, 0.0f, 5.0f}, {{emp, 1}}, 12, visual);
    rig.SetEnergy(11, 1.0f);
    ASSERT_TRUE(rig.Use(0, 11, 100));

    const auto effect = dynamic_cast<const EmpAbilityBehaviour&>(*rig.system.Behaviour(100)).EffectObject();
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->transform()->parent(), visual->transform());
    // The effect hangs under the car but keeps the place of use: the car's visual is at (10, 0, 0)
    // and the use at (10, 0, 5), which leaves (0, 0, 5) as the local offset.
    EXPECT_EQ(effect->transform()->localPosition(), Vector3(0.0f, 0.0f, 5.0f));
    auto* vfx = effect->GetComponent<EmpVFXController>();
    ASSERT_NE(vfx->AlertTrigger->entity()->transform()->parent(), nullptr);
    const Ref<Entity> alertShown = vfx->AlertTrigger->Objects.at(0);
    const Ref<Entity> waveShown = vfx->ActivateTrigger->Objects.at(0);
    EXPECT_TRUE(alertShown->activeSelf());
    EXPECT_FALSE(waveShown->activeSelf());

    // Slightly more than two seconds, enough for the warning to end and the wave to take over in
    // the same effect.
    rig.Run(2.02f);
    EXPECT_TRUE(vfx->Activated());
    EXPECT_FALSE(alertShown->activeSelf());
    EXPECT_TRUE(waveShown->activeSelf());
    // 13 frames are 0.26 s, by which time the wave has grown to its full size; the exact
    // comparison relies on the growth having finished.
    Frames(13);
    EXPECT_EQ(vfx->ActivateTrigger->transform()->localScale(), Vector3(80.0f, 3.0f, 80.0f));

    rig.system.DestroyBehaviour(100);
    // The handle turns false once its entity is really gone, which takes a frame after the
    // behaviour is destroyed.
    Frames(1);
    EXPECT_FALSE(effect);
}

TEST_F(AbilityVisualsTest, ClientLearningOfAnEmpTwoSecondsLateNeverShowsTheWave) {
    auto kinds = AbilityKinds::Standard();
    auto empKind = std::make_shared<EmpAbility>();
    empKind->EffectTemplate = EmpTemplate();
    kinds.Add(empKind);
    AbilityEnvironment environment;
    environment.Kinds = &kinds;
    // The clock reads 52 and the use below is stamped 50, so the client starts two seconds late,
    // with the warning time already spent. Even three more seconds of steps must not set off the
    // wave.
    environment.NetTime = [] { return 52.0f; };
    AbilityRig rig(false, true, testing::QuietAbilityConfig(), environment);
    rig.Add(11, {}, {{emp, 1}}, 12, Visual("Car"));
    rig.SetEnergy(11, 1.0f);
    ASSERT_TRUE(rig.Use(0, 11, 100, 50.0f));
    rig.Run(3.0f);
    const auto effect = dynamic_cast<const EmpAbilityBehaviour&>(*rig.system.Behaviour(100)).EffectObject();
    EXPECT_FALSE(effect->GetComponent<EmpVFXController>()->Activated());
}

TEST_F(AbilityVisualsTest, OfflineTrapIsLaidAlongTheUsersHeadingAndGoesWithItsHit) {
    auto kinds = AbilityKinds::Standard();
    auto spikeKind = std::make_shared<SpikeAbility>();
    spikeKind->EffectTemplate = Entity::Create("Trap");
    kinds.Add(spikeKind);
    AbilityEnvironment environment;
    environment.Kinds = &kinds;
    AbilityRig rig(false, false, testing::QuietAbilityConfig(), environment);
    auto* visual = Visual("Car");
    // A yaw of 90 degrees turns forward from (0, 0, 1) to (1, 0, 0), the direction the trap must
    // face. The tolerance absorbs the rounding of the rotation.
    visual->transform()->SetRotation(Quaternion::Euler(0.0f, 90.0f, 0.0f));
    auto* victimVisual = Visual("Victim");
    rig.Add(11, {3.0f, 0.0f, 4.0f}, {{spikes, 1}}, 12, visual);
    // The victim starts far off so that laying the trap hits nobody.
    rig.Add(12, {50.0f, 0.0f, 0.0f}, {{spikes, 1}}, 12, victimVisual);
    NullAbilityCamera camera;
    // The system just raises the event; this handler turns it into a visual effect. It lets car 12
    // through alone, so the recorded switch can only come from the victim being hit.
    rig.system.OnClientStartAffecting.Subscribe([&](std::int16_t id, const AbilityData& ability) {
        if (id == 12) spikeKind->StartAffectingVisual(*victimVisual, camera, false, nullptr, ability);
    });
    rig.SetEnergy(11, 1.0f);
    ASSERT_TRUE(rig.Use(0, 11, 100));

    const auto trap = dynamic_cast<const SpikeAbilityBehaviour&>(*rig.system.Behaviour(100)).TrapObject();
    ASSERT_TRUE(trap);
    // Unlike the EMP effect, the trap has no parent and stays where it was laid. Its position is
    // that of the car's state, (3, 0, 4), not that of the visual, which was left at the origin.
    EXPECT_EQ(trap->transform()->parent(), nullptr);
    EXPECT_EQ(trap->transform()->position(), Vector3(3.0f, 0.0f, 4.0f));
    EXPECT_LT(Vector3::Distance(trap->transform()->forward(), Vector3(1.0f, 0.0f, 0.0f)), 1e-5f);

    // One unit from the trap is close enough for a hit in a single step. The hit uses the trap up,
    // and the frame after it lets the object disappear.
    rig.Move(12, {3.0f, 0.0f, 5.0f});
    rig.Steps(1);
    Frames(1);
    EXPECT_FALSE(trap);
    EXPECT_EQ(victimVisual->switches, Calls{"AffectedBySpikes on"});
}

}  // namespace
}  // namespace torvane
