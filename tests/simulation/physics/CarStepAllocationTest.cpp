#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include <LinearMath/btAlignedAllocator.h>

#include "simulation/physics/CollisionInfo.h"
#include "support/RaceScenario.h"

// The replacements below pair operator new with malloc on purpose; GCC cannot see that once
// it inlines them into the callers.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

// This test executable is shared by every simulation test: the replaced allocation functions
// only count inside an AllocationCounter's scope.
namespace {

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

void* CountedAllocate(std::size_t size) {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}

void* BulletAllocate(size_t size) { return CountedAllocate(size); }
void BulletFree(void* memblock) { std::free(memblock); }

class AllocationCounter {
public:
    AllocationCounter() {
        allocations = 0;
        btAlignedAllocSetCustom(BulletAllocate, BulletFree);
        counting = true;
    }
    ~AllocationCounter() { counting = false; }
    long Count() const { return allocations.load(); }
};

}  // namespace

// Kept out of line: the compiler would otherwise see malloc and free meet inside callers and
// take them for a mismatched new and delete.
[[gnu::noinline]] void* operator new(std::size_t size) {
    if (void* memory = CountedAllocate(size)) return memory;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size) { return operator new(size); }
[[gnu::noinline]] void* operator new(std::size_t size, std::align_val_t alignment) {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    const std::size_t align = static_cast<std::size_t>(alignment);
    if (void* memory = std::aligned_alloc(align, (size + align - 1) / align * align)) return memory;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size, std::align_val_t alignment) { return operator new(size, alignment); }
[[gnu::noinline]] // The non-throwing forms must come from the same heap, or a buffer the library takes with
// them (stable_sort's temporary buffer) is handed back to the wrong one.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return CountedAllocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return CountedAllocate(size); }
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    try {
        return operator new(size, alignment);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t& tag) noexcept {
    return operator new(size, alignment, tag);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, std::align_val_t, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete(void* memory) noexcept { std::free(memory); }
[[gnu::noinline]] void operator delete[](void* memory) noexcept { std::free(memory); }
[[gnu::noinline]] void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
[[gnu::noinline]] void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
[[gnu::noinline]] void operator delete(void* memory, std::align_val_t) noexcept { std::free(memory); }
[[gnu::noinline]] void operator delete[](void* memory, std::align_val_t) noexcept { std::free(memory); }
[[gnu::noinline]] void operator delete(void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
[[gnu::noinline]] void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }

namespace torvane {
namespace {

TEST(CarStepAllocation, AThousandStepsOfEightCarsAllocateNothing) {
    testing::RaceScenario race;
    int step = 0;
    for (; step < 100; ++step) race.Step(step);  // buffers reach their working size
    long counted = 0;
    {
        AllocationCounter counter;
        for (int i = 0; i < 1000; ++i) race.Step(step++);
        counted = counter.Count();
    }
    EXPECT_EQ(counted, 0);
    // The script did exercise what it should.
    EXPECT_GT(race.rig.cars[0]->Rb().position.z, 30.0f);
}

TEST(CarStepAllocation, RaisingACollisionEventAllocatesNothing) {
    CollisionEvent event;
    int calls = 0;
    CollisionEvent::Subscription once = 0;
    once = event.Subscribe([&](CollisionInfo) {
        ++calls;
        event.Unsubscribe(once);
    });
    for (int i = 0; i < 4; ++i) event.Subscribe([&calls](CollisionInfo) { ++calls; });
    long counted = 0;
    {
        AllocationCounter counter;
        event.Invoke(CollisionInfo{});
        event.Invoke(CollisionInfo{});
        counted = counter.Count();
    }
    EXPECT_EQ(counted, 0);
    EXPECT_EQ(calls, 9);
}

TEST(CarStepAllocation, TheCounterSeesAllocations) {
    AllocationCounter counter;
    // Called as functions, not through new and delete expressions, which the optimiser may
    // remove in pairs.
    void* volatile probe = ::operator new(sizeof(int));
    ::operator delete(probe);
    void* bullet = btAlignedAlloc(64, 16);
    btAlignedFree(bullet);
    EXPECT_EQ(counter.Count(), 2);
}

}  // namespace
}  // namespace torvane
