/*
 * Pins down the life of entities and components: the order of lifecycle calls, activity inherited
 * from parents, deferred and immediate destruction, lookup by type and tag, and cloning. Recorders
 * append prefixed strings to the fixture's list, and Frame() clears that list, runs one frame and
 * returns what was added. Calls made between frames must therefore be compared before the next
 * Frame() wipes them. Small behaviours that spawn, destroy themselves or throw provoke the cases a
 * plain recorder can't.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/core/MainLoop.h"
#include "platform/engine/core/ScriptBehaviour.h"
#include "platform/engine/core/Time.h"
#include "support/FreshWorld.h"
#include "support/LifecycleRecorder.h"
#include "support/LogCapture.h"

namespace torvane::platform::engine {
namespace {

using Calls = std::vector<std::string>;
using testing::LifecycleRecorder;

class EntityTest : public torvane::testing::FreshWorld {
protected:
    // Runs one frame of exactly one fixed step and answers the calls it produced.
    Calls Frame() {
        calls.clear();
        // A fixed step is 0.02 s long, so this frame holds one; a shorter frame could pass without
        // a FixedUpdate and break the expected lists.
        MainLoop::RunFrame(0.02);
        return calls;
    }
    Calls calls;
};

TEST_F(EntityTest, CallsTheLifecycleInTheEngineOrder) {
    auto* object = Entity::Create("Car");
    auto* recorder = object->AddComponent<LifecycleRecorder>(calls, "A");
    EXPECT_EQ(calls, (Calls{"A.Awake", "A.OnEnable"}));

    // Start waits for the first frame and comes before its fixed step; the second frame shows that
    // it isn't repeated.
    EXPECT_EQ(Frame(), (Calls{"A.Start", "A.FixedUpdate", "A.Update", "A.LateUpdate"}));
    EXPECT_EQ(Frame(), (Calls{"A.FixedUpdate", "A.Update", "A.LateUpdate"}));

    calls.clear();
    recorder->SetEnabled(false);
    EXPECT_EQ(calls, (Calls{"A.OnDisable"}));
    EXPECT_EQ(Frame(), Calls{});

    recorder->SetEnabled(true);
    EXPECT_EQ(calls, (Calls{"A.OnEnable"}));
    Ref<LifecycleRecorder> handle(recorder);
    // Destroy is deferred even between frames: the next frame still runs in full, and OnDisable
    // and OnDestroy follow its LateUpdate. The handle then turns false, while the raw recorder
    // pointer must no longer be used.
    Object::Destroy(object);
    EXPECT_EQ(Frame(), (Calls{"A.FixedUpdate", "A.Update", "A.LateUpdate", "A.OnDisable", "A.OnDestroy"}));
    EXPECT_FALSE(handle);
}

// Nothing is called on components of an inactive entity, not even Awake. Activation wakes both,
// but the disabled B gets neither OnEnable nor Start until it is enabled itself.
TEST_F(EntityTest, AwakensOnActivationAndStartsOnlyEnabledComponents) {
    auto* object = Entity::Create();
    object->SetActive(false);
    auto* first = object->AddComponent<LifecycleRecorder>(calls, "A");
    auto* second = object->AddComponent<LifecycleRecorder>(calls, "B");
    second->SetEnabled(false);
    EXPECT_EQ(Frame(), Calls{});

    calls.clear();
    object->SetActive(true);
    EXPECT_EQ(calls, (Calls{"A.Awake", "A.OnEnable", "B.Awake"}));
    EXPECT_EQ(Frame(), (Calls{"A.Start", "A.FixedUpdate", "A.Update", "A.LateUpdate"}));

    calls.clear();
    second->SetEnabled(true);
    EXPECT_EQ(calls, (Calls{"B.OnEnable"}));
    // B's late Start comes ahead of the fixed step, and the calls are grouped by phase: both
    // FixedUpdates, then both Updates, then both LateUpdates.
    EXPECT_EQ(Frame(), (Calls{"B.Start", "A.FixedUpdate", "B.FixedUpdate", "A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate"}));
    EXPECT_TRUE(first->isActiveAndEnabled());
}

// An entity counts as active in the hierarchy when it and its parents are active. A change of
// parent can therefore enable or disable components just as SetActive does, and the calls come at
// once, without a frame.
TEST_F(EntityTest, ActivityFollowsTheParents) {
    auto* parent = Entity::Create("Parent");
    auto* child = Entity::Create("Child");
    child->transform()->SetParent(parent->transform());
    child->AddComponent<LifecycleRecorder>(calls, "C");
    calls.clear();

    parent->SetActive(false);
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_EQ(calls, (Calls{"C.OnDisable"}));

    calls.clear();
    child->transform()->SetParent(nullptr);
    EXPECT_TRUE(child->activeInHierarchy());
    EXPECT_EQ(calls, (Calls{"C.OnEnable"}));

    calls.clear();
    child->transform()->SetParent(parent->transform());
    EXPECT_EQ(calls, (Calls{"C.OnDisable"}));
    EXPECT_EQ(parent->transform()->GetChild(0), child->transform());
    EXPECT_EQ(parent->transform()->Find("Child"), child->transform());
}

// Adds a recorder from inside Update. The flag limits this to one; without it the second frame
// would add another and its Awake and OnEnable would spoil the expected list. The calls pointer
// must be set before the first frame, since Update dereferences it.
struct Spawner : ScriptBehaviour {
    Calls* calls = nullptr;
    bool spawned = false;
    void Update() override {
        if (!spawned) {
            spawned = true;
            entity()->AddComponent<LifecycleRecorder>(*calls, "New");
        }
    }
};

TEST_F(EntityTest, ComponentAddedDuringUpdateStartsOnTheNextFrame) {
    auto* spawner = Entity::Create()->AddComponent<Spawner>();
    spawner->calls = &calls;
    // Awake and OnEnable run inside AddComponent, but the new component sits out the rest of the
    // frame, including its LateUpdate.
    EXPECT_EQ(Frame(), (Calls{"New.Awake", "New.OnEnable"}));
    EXPECT_EQ(Frame(), (Calls{"New.Start", "New.FixedUpdate", "New.Update", "New.LateUpdate"}));
}

// Requests its own entity's destruction in Update and reports in LateUpdate whether it is still
// alive. The result goes through a pointer to a variable of the test, because the component itself
// is gone by the time the test looks.
struct SelfDestroyer : ScriptBehaviour {
    bool* aliveInLateUpdate = nullptr;
    void Update() override { Destroy(entity()); }
    void LateUpdate() override { *aliveInLateUpdate = IsAlive(); }
};

TEST_F(EntityTest, DestroyWaitsForTheEndOfTheFrameAndTakesTheChildren) {
    auto* object = Entity::Create("Doomed");
    bool aliveInLateUpdate = false;
    object->AddComponent<SelfDestroyer>()->aliveInLateUpdate = &aliveInLateUpdate;
    auto* child = Entity::Create("Child");
    child->transform()->SetParent(object->transform());
    child->AddComponent<LifecycleRecorder>(calls, "Child");
    Ref<Entity> objectRef(object);
    Ref<Entity> childRef(child);

    // Object and child are destroyed inside this call, so from here on they can be examined
    // through the Refs alone.
    Calls frame = Frame();
    EXPECT_TRUE(aliveInLateUpdate);
    EXPECT_EQ(frame, (Calls{"Child.Start", "Child.FixedUpdate", "Child.Update", "Child.LateUpdate", "Child.OnDisable", "Child.OnDestroy"}));
    EXPECT_FALSE(objectRef);
    EXPECT_FALSE(childRef);
    EXPECT_TRUE(objectRef == nullptr);
    EXPECT_EQ(Object::FindFirstOfType<SelfDestroyer>(), nullptr);
    // Reaching through a Ref to a destroyed object throws instead of touching freed memory.
    EXPECT_THROW(objectRef->name(), std::logic_error);
}

TEST_F(EntityTest, DestroyImmediateRunsAtOnceAndTransformsCannotBeDestroyed) {
    torvane::testing::LogCapture log;
    auto* object = Entity::Create("Box");
    auto* recorder = object->AddComponent<LifecycleRecorder>(calls, "A");
    Ref<LifecycleRecorder> handle(recorder);
    calls.clear();

    // The Transform belongs to its entity for good: the request is refused with a logged message,
    // and the entity lives on.
    Object::Destroy(object->transform());
    EXPECT_TRUE(log.Contains("Can't destroy Transform component of 'Box'"));

    // Unlike Destroy, this makes the final calls before it returns and takes just the one
    // component, leaving its entity alive.
    Object::DestroyImmediate(recorder);
    EXPECT_EQ(calls, (Calls{"A.OnDisable", "A.OnDestroy"}));
    EXPECT_FALSE(handle);
    EXPECT_TRUE(object->IsAlive());
    EXPECT_EQ(object->GetComponent<LifecycleRecorder>(), nullptr);
    EXPECT_EQ(Frame(), Calls{});
}

// Throws while AddComponent is still at work, so the exception has to be stopped there for the
// test to go on.
struct Faulty : ScriptBehaviour {
    void Awake() override { throw std::runtime_error("Duplicated manager"); }
};

TEST_F(EntityTest, AnEscapingExceptionIsLoggedAndTheFrameGoesOn) {
    torvane::testing::LogCapture log;
    auto* object = Entity::Create();
    auto* faulty = object->AddComponent<Faulty>();
    object->AddComponent<LifecycleRecorder>(calls, "A");

    EXPECT_EQ(log.Lines(LogType::Error), std::vector<std::string>{"Duplicated manager"});
    // A failed Awake doesn't undo the addition: the component stays attached, and the recorder
    // added after it runs normally.
    EXPECT_EQ(object->GetComponent<Faulty>(), faulty);
    EXPECT_EQ(Frame(), (Calls{"A.Start", "A.FixedUpdate", "A.Update", "A.LateUpdate"}));
}

struct Marker : ScriptBehaviour {};
struct OtherMarker : ScriptBehaviour {};

// The hidden entity is created first and shares type and tag with the others. A search that
// ignored activity would thus return it first, and one that ignored creation order could swap the
// other two.
TEST_F(EntityTest, FindsActiveObjectsByTypeAndTagInCreationOrder) {
    torvane::testing::LogCapture log;
    auto* hidden = Entity::Create("Hidden");
    hidden->AddComponent<Marker>();
    hidden->SetTag("Spawn");
    hidden->SetActive(false);
    auto* first = Entity::Create("First");
    auto* firstMarker = first->AddComponent<Marker>();
    first->SetTag("Spawn");
    auto* second = Entity::Create("Second");
    auto* secondMarker = second->AddComponent<Marker>();
    second->SetTag("Spawn");

    EXPECT_EQ(Entity::Create()->tag(), "Untagged");
    EXPECT_EQ(Object::FindFirstOfType<Marker>(), firstMarker);
    EXPECT_EQ(Object::FindAllOfType<Marker>(), (std::vector<Marker*>{firstMarker, secondMarker}));
    // Passing true includes inactive objects, which adds the hidden marker to the two visible
    // ones.
    EXPECT_EQ(Object::FindAllOfType<Marker>(true).size(), 3u);
    EXPECT_EQ(Object::FindFirstOfType<OtherMarker>(), nullptr);
    EXPECT_EQ(Entity::FindWithTag("Spawn"), first);
    EXPECT_EQ(Entity::FindEntitiesWithTag("Spawn"), (std::vector<Entity*>{first, second}));
    EXPECT_EQ(Entity::FindWithTag("Nothing"), nullptr);

    first->SetLayer(31);
    // Layers run from 0 to 31; 32 is refused with a logged message and the previous layer stays.
    first->SetLayer(32);
    EXPECT_EQ(first->layer(), 31);
    EXPECT_TRUE(log.Contains("[0...31]"));
}

struct Wheel : ScriptBehaviour {
    float radius = 0.0f;
};

// Records in Awake what a copy could already see. OnCloned passes both references through the map:
// one to an object inside the copied tree becomes the copy's counterpart, while one to an object
// outside it stays as it was.
struct Car : ScriptBehaviour {
    float topSpeed = 0.0f;
    Ref<Wheel> wheel;
    Ref<Entity> outside;
    float speedSeenInAwake = -1.0f;
    bool wheelWasMappedInAwake = false;

    void Awake() override {
        speedSeenInAwake = topSpeed;
        // An unmapped wheel would still hang under the original's transform, so comparing with
        // this component's own transform tells the two cases apart.
        wheelWasMappedInAwake = wheel && wheel->entity()->transform()->parent() == transform();
    }
    void OnCloned(const CloneMap& map) override {
        wheel = map.Map(wheel);
        outside = map.Map(outside);
    }
};

// The unique_ptr makes this type impossible to copy, which Instantiate has to cope with.
struct Unique : ScriptBehaviour {
    std::unique_ptr<int> value;
};

TEST_F(EntityTest, InstantiateCopiesTheTreeBeforeAnyAwakeOfTheCopy) {
    torvane::testing::LogCapture log;
    auto* world = Entity::Create("World");
    auto* original = Entity::Create("Car");
    original->SetTag("Player");
    original->SetLayer(8);
    auto* car = original->AddComponent<Car>();
    // The original's Awake ran inside AddComponent, when topSpeed was still 0. A 42 in the copy's
    // speedSeenInAwake can therefore come from the copy's own Awake alone, after the fields were
    // copied.
    car->topSpeed = 42.0f;
    auto* wheelObject = Entity::Create("Wheel");
    wheelObject->transform()->SetParent(original->transform());
    car->wheel = wheelObject->AddComponent<Wheel>();
    car->wheel->radius = 0.3f;
    car->outside = world;
    original->AddComponent<Unique>();

    // Passing a component clones its whole entity with the children and returns the matching
    // component of the copy.
    Car* copy = Object::Instantiate(*car);

    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, car);
    EXPECT_EQ(copy->name(), "Car(Clone)");
    EXPECT_EQ(copy->tag(), "Player");
    EXPECT_EQ(copy->entity()->layer(), 8);
    EXPECT_EQ(copy->speedSeenInAwake, 42.0f);
    EXPECT_TRUE(copy->wheelWasMappedInAwake);
    EXPECT_EQ(copy->wheel->radius, 0.3f);
    EXPECT_NE(copy->wheel.Get(), car->wheel.Get());
    EXPECT_EQ(copy->outside.Get(), world);
    // The "(Clone)" suffix goes to the root of the copy; children keep their names, so lookups by
    // path still work.
    EXPECT_EQ(copy->transform()->Find("Wheel")->name(), "Wheel");
    // A component that can't be copied is left out of the clone and logged; the rest of the copy
    // succeeds.
    EXPECT_EQ(copy->GetComponent<Unique>(), nullptr);
    EXPECT_TRUE(log.Contains("cannot be copied"));
}

}  // namespace
}  // namespace torvane::platform::engine
