/*
 * Checks when routines, coroutines run by a behaviour, resume within a frame and what ends them.
 * StartRoutine runs the body at once up to its first wait, and RunFrame later resumes it at the
 * place its wait asks for. Host writes every update and every routine step into one list with the
 * frame number, so the tests see both the order and the frame. A sentinel inside the routine shows
 * when its coroutine frame is really destroyed, which a stopped handle alone wouldn't prove.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/core/MainLoop.h"
#include "platform/engine/core/ScriptBehaviour.h"
#include "platform/engine/core/Time.h"
#include "support/FreshWorld.h"
#include "support/LogCapture.h"

namespace torvane::platform::engine {
namespace {

using Events = std::vector<std::string>;

// Notes the frame and the place in the frame of everything that happens.
struct Host : ScriptBehaviour {
    // Has to be set before the first frame, since each update writes through it without a check.
    Events* events = nullptr;
    void Note(const std::string& what) { events->push_back(what + "@" + std::to_string(Time::frameCount())); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
};

// Flips a flag when the routine frame that holds it is destroyed.
struct FrameSentinel {
    bool* destroyed;
    ~FrameSentinel() { *destroyed = true; }
};

class RoutineTest : public torvane::testing::FreshWorld {
protected:
    void SetUp() override {
        FreshWorld::SetUp();
        object = Entity::Create("Host");
        host = object->AddComponent<Host>();
        host->events = &events;
    }
    // Frames of one fixed step each.
    void Frames(int count, double seconds = 0.02) {
        for (int i = 0; i < count; ++i) {
            MainLoop::RunFrame(seconds);
        }
    }
    // Picks the entries that start with the prefix: rfind with position 0 can match at the very
    // beginning alone.
    std::vector<std::string> Only(const std::string& prefix) const {
        std::vector<std::string> matching;
        for (const auto& event : events) {
            if (event.rfind(prefix, 0) == 0) {
                matching.push_back(event);
            }
        }
        return matching;
    }

    Entity* object = nullptr;
    Host* host = nullptr;
    Events events;
};

// Goes through the waits one after another, each starting from the place in the frame where the
// previous one ended.
Routine Waits(Host* host) {
    host->Note("begin");
    co_await NextFrame();
    host->Note("next frame");
    co_await WaitFrames(2);
    host->Note("two frames");
    co_await WaitForFixedUpdate();
    host->Note("fixed update");
    co_await WaitForEndOfFrame();
    host->Note("end of frame");
    co_await WaitForSeconds(0.1f);
    host->Note("0.1 s");
}

TEST_F(RoutineTest, EachWaitResumesAtItsPlaceInTheFrame) {
    // The routine notes "begin@0" inside this call, before any frame has run. NextFrame resumes
    // after Update, two frames lead from 1 to 3, and the fixed wait resumes after FixedUpdate in
    // frame 4. The last wait starts at the end of frame 4, at 0.08 s, and is over at 0.18 s, which
    // is frame 9.
    host->StartRoutine(Waits(host));
    Frames(10);
    EXPECT_EQ(events, (Events{
                          "begin@0",       "FixedUpdate@1",  "Update@1",      "next frame@1",   "LateUpdate@1",   "FixedUpdate@2",
                          "Update@2",      "LateUpdate@2",   "FixedUpdate@3", "Update@3",       "two frames@3",   "LateUpdate@3",
                          "FixedUpdate@4", "fixed update@4", "Update@4",      "LateUpdate@4",   "end of frame@4", "FixedUpdate@5",
                          "Update@5",      "LateUpdate@5",   "FixedUpdate@6", "Update@6",       "LateUpdate@6",   "FixedUpdate@7",
                          "Update@7",      "LateUpdate@7",   "FixedUpdate@8", "Update@8",       "LateUpdate@8",   "FixedUpdate@9",
                          "Update@9",      "0.1 s@9",        "LateUpdate@9",  "FixedUpdate@10", "Update@10",      "LateUpdate@10",
                      }));
}

Routine WaitScaledAndReal(Host* host) {
    co_await WaitForSeconds(0.05f);
    host->Note("scaled");
}

Routine WaitReal(Host* host) {
    co_await WaitForSecondsRealtime(0.05f);
    host->Note("realtime");
}

TEST_F(RoutineTest, TimeScaleZeroHoldsScaledWaitsButNotRealtimeWaits) {
    Time::SetTimeScale(0.0f);
    host->StartRoutine(WaitScaledAndReal(host));
    host->StartRoutine(WaitReal(host));
    Frames(5);
    EXPECT_EQ(Only("scaled"), Events{});
    // Real time still grows by 0.02 s per frame, so 0.05 s are over in frame 3, at 0.06 s.
    EXPECT_EQ(Only("realtime"), Events{"realtime@3"});
    EXPECT_EQ(Only("FixedUpdate"), Events{});

    Time::SetTimeScale(1.0f);
    Frames(3);
    // The five frames at scale 0 count for nothing; three more bring 0.06 s of game time, which
    // ends the wait in frame 8.
    EXPECT_EQ(Only("scaled"), Events{"scaled@8"});
}

Routine Blink(Host* host, int times) {
    for (int i = 0; i < times; ++i) {
        host->Note("blink");
        co_await NextFrame();
    }
}

// Uses both ways to wait for another routine. Awaiting Blink directly runs it as part of this one,
// while StartRoutine makes it independent and the handle is what gets awaited.
Routine Sequence(Host* host) {
    host->Note("before");
    co_await Blink(host, 2);
    host->Note("after nested");
    RoutineHandle other = host->StartRoutine(Blink(host, 3));
    co_await other;
    host->Note("after awaited");
}

TEST_F(RoutineTest, NestedRoutinesRunInsideTheirParentAndStartedOnesCanBeAwaited) {
    host->StartRoutine(Sequence(host));
    Frames(6);
    // The nested Blink begins in the same call as its parent, hence "blink@0". When it finishes in
    // frame 2, the parent continues at once, without losing a frame, and the started Blink notes
    // "blink@2" right away. That one ends in frame 5, where the parent awaiting its handle also
    // resumes.
    EXPECT_EQ(events, (Events{"before@0",      "blink@0",       "FixedUpdate@1",  "Update@1",        "blink@1",      "LateUpdate@1",
                              "FixedUpdate@2", "Update@2",      "after nested@2", "blink@2",         "LateUpdate@2", "FixedUpdate@3",
                              "Update@3",      "blink@3",       "LateUpdate@3",   "FixedUpdate@4",   "Update@4",     "blink@4",
                              "LateUpdate@4",  "FixedUpdate@5", "Update@5",       "after awaited@5", "LateUpdate@5", "FixedUpdate@6",
                              "Update@6",      "LateUpdate@6"}));
}

// Never returns by itself, so the sentinel can fire only when something destroys the suspended
// coroutine. Both pointers are written through until then and must stay valid that long.
Routine Forever(bool* destroyed, int* resumes) {
    FrameSentinel sentinel{destroyed};
    while (true) {
        co_await NextFrame();
        ++*resumes;
    }
}

// The resumes are counted over two frames before the stop and two after it: 2 means the routine
// ended at once, 4 that it wasn't stopped at all.
struct StopCase {
    const char* name;
    std::function<void(Entity&, Host&, const RoutineHandle&)> stop;
    bool stops;
    int resumes;
};

TEST_F(RoutineTest, RoutinesEndWithTheirOwnerButNotWhenItIsDisabled) {
    const StopCase cases[] = {
        {"StopRoutine", [](Entity&, Host& h, const RoutineHandle& c) { h.StopRoutine(c); }, true, 2},
        {"StopAllRoutines", [](Entity&, Host& h, const RoutineHandle&) { h.StopAllRoutines(); }, true, 2},
        {"deactivated object", [](Entity& o, Host&, const RoutineHandle&) { o.SetActive(false); }, true, 2},
        {"deactivated parent",
         [](Entity& o, Host&, const RoutineHandle&) {
             auto* parent = Entity::Create("Parent");
             // The owner itself stays active here; it's the inactive parent that ends the routine.
             o.transform()->SetParent(parent->transform());
             parent->SetActive(false);
         },
         true, 2},
        {"destroyed behaviour", [](Entity&, Host& h, const RoutineHandle&) { Object::DestroyImmediate(&h); }, true, 2},
        // Destroy waits for the end of the frame, so the routine still runs once in it.
        {"destroyed object", [](Entity& o, Host&, const RoutineHandle&) { Object::Destroy(&o); }, true, 3},
        {"disabled behaviour", [](Entity&, Host& h, const RoutineHandle&) { h.SetEnabled(false); }, false, 4},
    };
    for (const auto& test : cases) {
        World::Reset();
        auto* owner = Entity::Create("Owner");
        auto* behaviour = owner->AddComponent<Host>();
        // Not compared in this test, but Host's updates write to it in each frame.
        behaviour->events = &events;
        bool destroyed = false;
        int resumes = 0;
        RoutineHandle routine = behaviour->StartRoutine(Forever(&destroyed, &resumes));
        Frames(2);
        test.stop(*owner, *behaviour, routine);
        Frames(2);
        EXPECT_EQ(destroyed, test.stops) << test.name;
        EXPECT_EQ(routine.IsRunning(), !test.stops) << test.name;
        EXPECT_EQ(resumes, test.resumes) << test.name;
        // The disabled behaviour's routine is still alive at this point; the reset must destroy it
        // too, or the sentinel would not fire.
        World::Reset();
        EXPECT_TRUE(destroyed) << test.name;
    }
}

// Takes a pointer to the handle because StartRoutine returns it only after the body has reached
// its first wait. The handle is read after that wait, when the test has stored it.
Routine StopsItself(Host* host, RoutineHandle* self, bool* destroyed) {
    FrameSentinel sentinel{destroyed};
    co_await NextFrame();
    // A coroutine can't be destroyed while it is running, so the stop takes effect at the next
    // co_await: the line after this still runs, the last one doesn't.
    host->StopRoutine(*self);
    host->Note("goes on to its next wait");
    co_await NextFrame();
    host->Note("never");
}

TEST_F(RoutineTest, ARoutineThatStopsItselfEndsAtItsNextWait) {
    bool destroyed = false;
    RoutineHandle self;
    self = host->StartRoutine(StopsItself(host, &self, &destroyed));
    Frames(3);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(Only("goes on"), Events{"goes on to its next wait@1"});
    EXPECT_EQ(Only("never"), Events{});
}

Routine Throws(Host* host) {
    co_await NextFrame();
    host->Note("throws");
    throw std::runtime_error("routine failed");
}

Routine Counts(int* count) {
    while (true) {
        ++*count;
        co_await NextFrame();
    }
}

// Awaits a routine that throws; the exception must end this one as well, so its last line isn't
// reached.
Routine CallsAThrower(Host* host, bool* destroyed) {
    FrameSentinel sentinel{destroyed};
    co_await Throws(host);
    host->Note("parent goes on");
}

TEST_F(RoutineTest, RefusedOnAnInactiveObjectAndEndedByAnException) {
    torvane::testing::LogCapture log;
    RoutineHandle failing = host->StartRoutine(Throws(host));
    bool parentDestroyed = false;
    RoutineHandle parent = host->StartRoutine(CallsAThrower(host, &parentDestroyed));
    Frames(2);
    EXPECT_FALSE(failing.IsRunning());
    EXPECT_FALSE(parent.IsRunning());
    EXPECT_TRUE(parentDestroyed);
    // One entry comes from the routine started directly, the other from the one inside the parent.
    // Each fault is logged once, so the nested one isn't reported again for its parent.
    EXPECT_EQ(Only("throws"), (Events{"throws@1", "throws@1"}));
    EXPECT_EQ(Only("parent"), Events{});
    EXPECT_EQ(log.Lines(LogType::Error), (std::vector<std::string>{"routine failed", "routine failed"}));

    object->SetActive(false);
    int count = 0;
    // Counts would raise the count before its first wait, so a count of 0 proves that the body
    // never began. The refused handle tests false.
    RoutineHandle refused = host->StartRoutine(Counts(&count));
    EXPECT_FALSE(refused);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(log.Contains("A routine couldn't be started because the entity 'Host' is inactive!"));
}

// The routine holds a pointer to the flag, so changes made by the test between frames are seen at
// the next check.
Routine WaitsForFlag(Host* host, const bool* flag) {
    co_await WaitUntil([flag] { return *flag; });
    host->Note("flag");
}

TEST_F(RoutineTest, WaitUntilChecksOncePerFrameFromTheNextFrame) {
    bool flag = true;
    // The condition holds already, yet the first check comes in the next frame, not inside
    // StartRoutine.
    host->StartRoutine(WaitsForFlag(host, &flag));
    EXPECT_EQ(Only("flag"), Events{});
    Frames(1);
    EXPECT_EQ(Only("flag"), Events{"flag@1"});

    flag = false;
    host->StartRoutine(WaitsForFlag(host, &flag));
    // Frames 2 and 3 find the flag false; it's set before frame 4, which lets the routine go on.
    Frames(2);
    flag = true;
    Frames(1);
    EXPECT_EQ(Only("flag"), (Events{"flag@1", "flag@4"}));
}

}  // namespace
}  // namespace torvane::platform::engine
