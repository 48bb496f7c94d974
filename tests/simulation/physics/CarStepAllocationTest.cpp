#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

#include <LinearMath/btAlignedAllocator.h>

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

// Every form of new and delete is replaced, so that all of them meet in malloc and free (the
// sanitizer's own forms would otherwise meet ours), and kept out of line.
namespace {

void* Allocate(std::size_t size, std::size_t alignment) {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    if (alignment <= alignof(std::max_align_t)) return std::malloc(size == 0 ? 1 : size);
    return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
}

void* AllocateOrThrow(std::size_t size, std::size_t alignment) {
    if (void* memory = Allocate(size, alignment)) return memory;
    throw std::bad_alloc();
}

constexpr std::size_t Plain = alignof(std::max_align_t);

}  // namespace

[[gnu::noinline]] void* operator new(std::size_t size) { return AllocateOrThrow(size, Plain); }
[[gnu::noinline]] void* operator new[](std::size_t size) { return AllocateOrThrow(size, Plain); }
[[gnu::noinline]] void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size, Plain); }
[[gnu::noinline]] void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size, Plain); }
[[gnu::noinline]] void* operator new(std::size_t size, std::align_val_t alignment) {
    return AllocateOrThrow(size, static_cast<std::size_t>(alignment));
}
[[gnu::noinline]] void* operator new[](std::size_t size, std::align_val_t alignment) {
    return AllocateOrThrow(size, static_cast<std::size_t>(alignment));
}
[[gnu::noinline]] void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return Allocate(size, static_cast<std::size_t>(alignment));
}
[[gnu::noinline]] void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return Allocate(size, static_cast<std::size_t>(alignment));
}
[[gnu::noinline]] void operator delete(void* memory) noexcept { std::free(memory); }
[[gnu::noinline]] void operator delete[](void* memory) noexcept { std::free(memory); }
[[gnu::noinline]] void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
[[gnu::noinline]] void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
[[gnu::noinline]] void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
[[gnu::noinline]] void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
[[gnu::noinline]] void operator delete(void* memory, std::align_val_t) noexcept { std::free(memory); }
[[gnu::noinline]] void operator delete[](void* memory, std::align_val_t) noexcept { std::free(memory); }
[[gnu::noinline]] void operator delete(void* memory, std::align_val_t, const std::nothrow_t&) noexcept { std::free(memory); }
[[gnu::noinline]] void operator delete[](void* memory, std::align_val_t, const std::nothrow_t&) noexcept { std::free(memory); }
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

TEST(CarStepAllocation, TheCounterSeesAllocations) {
    AllocationCounter counter;
    auto* probe = new int(3);
    delete probe;
    void* bullet = btAlignedAlloc(64, 16);
    btAlignedFree(bullet);
    EXPECT_EQ(counter.Count(), 2);
}

}  // namespace
}  // namespace torvane
