/*
 * Checks how layers are shared out among matches: the lowest free one first, one per match,
 * returned on release, with an exception once none is left.
 */
#include <gtest/gtest.h>

#include "foundation/core/Exceptions.h"
#include "race/layers/ClientLayerAssigner.h"
#include "race/layers/LayerManager.h"
#include "race/layers/ServerLayerAssigner.h"

namespace torvane {
namespace {

// Adding 10 keeps the ending at two digits, so the id has its full length for n from 0 to 89.
UniqueId Match(int n) { return UniqueId::Parse("00000000-0000-0000-0000-0000000000" + std::to_string(10 + n)); }

TEST(LayerManagerTest, HandsOutLowestFreeLayerAndReusesReleasedOnes) {
    LayerManager manager(8, 2);
    EXPECT_EQ(manager.AllocLayer(Match(1)), 8);
    EXPECT_EQ(manager.AllocLayer(Match(2)), 10);
    EXPECT_EQ(manager.AllocLayer(Match(3)), 12);
    // A match that already holds a layer gets the same one again, not the next free 14.
    EXPECT_EQ(manager.AllocLayer(Match(2)), 10);
    EXPECT_EQ(manager.ReleaseLayer(Match(2)), 10);
    EXPECT_EQ(manager.AllocLayer(Match(4)), 10);
    EXPECT_EQ(manager.ReleaseLayer(Match(9)), -1);
}

TEST(LayerManagerTest, ThirteenthMatchFailsWithoutChangingThePool) {
    LayerManager manager(8, 2);
    // Layers 8, 10 and so on up to 30 make twelve; the next would be 32, which is outside the
    // pool.
    for (int i = 0; i < 12; ++i) EXPECT_EQ(manager.AllocLayer(Match(i)), 8 + 2 * i);
    EXPECT_THROW(manager.AllocLayer(Match(12)), InvalidOperationException);
    EXPECT_EQ(manager.ReleaseLayer(Match(12)), -1);
    EXPECT_EQ(manager.ReleaseLayer(Match(5)), 18);
    EXPECT_EQ(manager.AllocLayer(Match(12)), 18);
}

TEST(LayerManagerTest, PoolSizeFollowsStartAndStep) {
    // 8, 11, 14 and so on up to 29.
    EXPECT_EQ(LayerManager(8, 3).PoolSize(), 8);
    LayerManager none(32, 2);
    EXPECT_EQ(none.PoolSize(), 0);
    EXPECT_THROW(none.AllocLayer(Match(1)), InvalidOperationException);
}

// The car layer is the track layer plus one, which a step of 2 between matches leaves free.
TEST(LayerAssignerTest, CarLayerSitsAboveTrackLayer) {
    EXPECT_EQ(ClientLayerAssigner().GetTrackLayer(), 12);
    EXPECT_EQ(ClientLayerAssigner().GetCarColliderLayer(), 13);
    EXPECT_EQ(ServerLayerAssigner(20).GetTrackLayer(), 20);
    EXPECT_EQ(ServerLayerAssigner(20).GetCarColliderLayer(), 21);
}

}  // namespace
}  // namespace torvane
