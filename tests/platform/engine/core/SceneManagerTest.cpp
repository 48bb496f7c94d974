/*
 * Checks when scene loads and unloads take effect and in which order their callbacks run. The
 * fixture registers three small scenes and subscribes to the scene events, so that builders,
 * recorders and event handlers append to one shared list of strings. A test asks for a load, runs
 * a frame of the main loop and compares that list with the exact sequence expected. An accepted
 * request changes nothing by itself: the scenes are swapped, added or removed only while a frame
 * runs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/core/MainLoop.h"
#include "platform/engine/core/SceneManager.h"
#include "platform/engine/core/ScriptBehaviour.h"
#include "support/FreshWorld.h"
#include "support/LifecycleRecorder.h"
#include "support/LogCapture.h"

namespace torvane::platform::engine {
namespace {

using Calls = std::vector<std::string>;
using testing::LifecycleRecorder;

class SceneManagerTest : public torvane::testing::FreshWorld {
protected:
    void SetUp() override {
        FreshWorld::SetUp();
        // Each scene holds one object named after it, with a recorder labelled the same.
        for (const char* name : {"Garage", "Track", "Hud"}) {
            // The builder runs later, inside a frame, so it takes the name pointer by value; the
            // string literal it points to lives as long as the program. It also uses the fixture's
            // list, so the fixture must outlive any use of the registration.
            SceneManager::Register(name, [this, name](Scene) {
                Entity::Create(name)->AddComponent<LifecycleRecorder>(calls, name);
                // Logged after AddComponent, yet the tests expect it before Awake. That shows that
                // objects made by a builder are woken only once the builder has returned.
                calls.push_back(std::string("built ") + name);
            });
        }
        SceneManager::sceneLoaded().Subscribe([this](Scene scene, LoadSceneMode mode) {
            calls.push_back("loaded " + scene.name() + (mode == LoadSceneMode::Single ? " single" : " additive"));
        });
        SceneManager::sceneUnloaded().Subscribe([this](Scene scene) { calls.push_back("unloaded " + scene.name()); });
    }

    // Clears the list first, so the result covers this frame alone and drops whatever was logged
    // between frames. The returned copy stays intact when a later frame clears the list again.
    Calls Frame() {
        calls.clear();
        MainLoop::RunFrame(0.02);
        return calls;
    }
    static std::vector<std::string> RootNames(Scene scene) {
        std::vector<std::string> names;
        for (auto* root : scene.GetRootEntities()) {
            names.push_back(root->name());
        }
        return names;
    }

    Calls calls;
};

TEST_F(SceneManagerTest, SingleLoadReplacesTheScenesButKeepsObjectsKeptAcrossLoads) {
    auto* kept = Entity::Create("App");
    Object::KeepAcrossSceneLoads(kept);
    auto* loose = Entity::Create("Loose");
    // The Ref turns false when its entity is destroyed, so the check after the load needn't go
    // through the raw pointer.
    Ref<Entity> looseRef(loose);
    EXPECT_EQ(kept->scene().name(), SceneManager::kKeepAcrossLoadsName);
    EXPECT_EQ(loose->scene(), SceneManager::GetActiveScene());

    SceneManager::LoadScene("Garage");
    // The request is still pending here, so the old scene stays active until the frame below.
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Untitled");
    EXPECT_EQ(Frame(), (Calls{"built Garage", "Garage.Awake", "Garage.OnEnable", "unloaded Untitled", "loaded Garage single"}));
    EXPECT_FALSE(looseRef);
    Scene garage = SceneManager::GetActiveScene();
    EXPECT_EQ(garage.name(), "Garage");
    EXPECT_EQ(RootNames(garage), Calls{"Garage"});

    SceneManager::LoadScene("Track");
    Calls frame = Frame();
    // Garage was loaded at the end of the previous frame, so its Start and first updates come only
    // now. Its objects are destroyed before Track is built, but the unload event waits until
    // Track's objects are enabled.
    EXPECT_EQ(frame, (Calls{"Garage.Start", "Garage.FixedUpdate", "Garage.Update", "Garage.LateUpdate", "Garage.OnDisable",
                            "Garage.OnDestroy", "built Track", "Track.Awake", "Track.OnEnable", "unloaded Garage", "loaded Track single"}));
    // The Scene value taken earlier can still be asked after the unload and reports that its scene
    // is gone.
    EXPECT_FALSE(garage.isLoaded());
    // The count leaves out the scene that holds the kept objects, although App is still a root in
    // it.
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_TRUE(kept->IsAlive());
    EXPECT_EQ(RootNames(kept->scene()), Calls{"App"});
}

TEST_F(SceneManagerTest, AdditiveLoadsAddScenesThatUnloadOnTheirOwn) {
    SceneManager::LoadScene("Track");
    Frame();
    SceneManager::LoadScene("Hud", LoadSceneMode::Additive);
    // Track goes through its whole first frame before Hud is built, and no unload event follows
    // because the load is additive.
    EXPECT_EQ(Frame(), (Calls{"Track.Start", "Track.FixedUpdate", "Track.Update", "Track.LateUpdate", "built Hud", "Hud.Awake",
                              "Hud.OnEnable", "loaded Hud additive"}));
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Track");
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    EXPECT_EQ(SceneManager::GetSceneAt(1).name(), "Hud");

    // New entities go into the active scene, not the one loaded last, so this one belongs to Track
    // and survives the unload of Hud.
    auto* spawned = Entity::Create("Spawned");
    EXPECT_EQ(spawned->scene().name(), "Track");

    auto unload = SceneManager::UnloadSceneAsync("Hud");
    EXPECT_FALSE(unload->isDone());
    Calls frame = Frame();
    EXPECT_TRUE(unload->isDone());
    EXPECT_FALSE(unload->failed());
    // Track's own update calls come earlier in the same frame, so only the last three entries are
    // compared.
    EXPECT_EQ(Calls(frame.end() - 3, frame.end()), (Calls{"Hud.OnDisable", "Hud.OnDestroy", "unloaded Hud"}));
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_TRUE(spawned->IsAlive());
}

// Reports completion in two ways: through a callback and by resuming after the await. The list is
// passed as a pointer that is kept in the coroutine, so it must outlive the routine.
Routine LoadAndWait(ScriptBehaviour* owner, Calls* calls) {
    auto operation = SceneManager::LoadSceneAsync("Hud", LoadSceneMode::Additive);
    operation->OnCompleted([calls] { calls->push_back("completed"); });
    co_await *operation;
    calls->push_back("routine resumed " + SceneManager::GetSceneByName("Hud").name());
    (void)owner;
}

// Waits for a frame first, so that the request is made while the main loop is running. Until then
// the caller's operation pointer stays null.
Routine LoadInFrame(Calls* calls, std::shared_ptr<AsyncOperation>* operation) {
    co_await NextFrame();
    *operation = SceneManager::LoadSceneAsync("Garage", LoadSceneMode::Additive);
    calls->push_back("asked");
}

TEST_F(SceneManagerTest, AsyncLoadAskedDuringAFrameCompletesAtTheEndOfTheNextOne) {
    struct Loader : ScriptBehaviour {};
    auto* loader = Entity::Create("Loader")->AddComponent<Loader>();
    std::shared_ptr<AsyncOperation> operation;
    loader->StartRoutine(LoadInFrame(&calls, &operation));
    // The first frame resumes the routine, which only places the request. The load itself runs at
    // the end of the second frame.
    EXPECT_EQ(Frame(), Calls{"asked"});
    EXPECT_FALSE(operation->isDone());
    EXPECT_EQ(Frame(), (Calls{"built Garage", "Garage.Awake", "Garage.OnEnable", "loaded Garage additive"}));
    EXPECT_TRUE(operation->isDone());
}

TEST_F(SceneManagerTest, AsyncLoadAskedBetweenFramesCompletesWithTheNextAndCanBeAwaited) {
    struct Loader : ScriptBehaviour {};
    auto* loader = Entity::Create("Loader")->AddComponent<Loader>();
    Object::KeepAcrossSceneLoads(loader);
    // StartRoutine runs the body up to its first await, so the load is requested before any frame
    // begins and the very next frame can finish it.
    loader->StartRoutine(LoadAndWait(loader, &calls));
    EXPECT_EQ(calls, Calls{});
    EXPECT_EQ(Frame(), (Calls{"built Hud", "Hud.Awake", "Hud.OnEnable", "loaded Hud additive", "completed"}));
    // The callback ran in the frame that finished the load, but the awaiting routine resumes one
    // frame later, between Update and LateUpdate.
    EXPECT_EQ(Frame(), (Calls{"Hud.Start", "Hud.FixedUpdate", "Hud.Update", "routine resumed Hud", "Hud.LateUpdate"}));
}

TEST_F(SceneManagerTest, ALoadAskedForByABuilderWaitsForTheNextFrame) {
    int builds = 0;
    SceneManager::Register("Loop", [&builds](Scene) {
        ++builds;
        // Served at once, this request would build the scene again and again without end. Putting
        // it off allows one build per frame, which the counter shows.
        SceneManager::LoadScene("Loop");
    });
    SceneManager::LoadScene("Loop");
    Frame();
    EXPECT_EQ(builds, 1);
    Frame();
    EXPECT_EQ(builds, 2);
}

TEST_F(SceneManagerTest, RefusesUnknownScenesAndUnloadingTheLastScene) {
    torvane::testing::LogCapture log;
    SceneManager::LoadScene("Nowhere");
    auto operation = SceneManager::LoadSceneAsync("Nowhere");
    // An unknown name fails on the spot, so the operation is already done without a frame having
    // run.
    EXPECT_TRUE(operation->isDone());
    EXPECT_TRUE(operation->failed());
    EXPECT_TRUE(log.Contains("Scene 'Nowhere' couldn't be loaded"));

    // With one scene loaded, the unload is refused, which keeps an active scene in place for new
    // entities.
    auto unload = SceneManager::UnloadSceneAsync(SceneManager::GetActiveScene());
    EXPECT_TRUE(unload->failed());
    EXPECT_TRUE(log.Contains("Unloading the last loaded scene 'Untitled' is not supported."));
    // An empty frame proves that the refused requests left nothing queued.
    EXPECT_EQ(Frame(), Calls{});
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Untitled");
    EXPECT_FALSE(SceneManager::SetActiveScene(Scene()));
}

}  // namespace
}  // namespace torvane::platform::engine
