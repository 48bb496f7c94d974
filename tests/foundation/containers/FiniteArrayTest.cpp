/*
 * Checks a fixed-capacity array of pointers that compares by identity, refuses to grow, and can be
 * emptied and filled again.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "foundation/containers/FiniteArray.h"

namespace torvane {
namespace {

struct Car {
    int id;
    // Makes a and twin equal by value, so only a pointer comparison can tell them apart.
    bool operator==(const Car&) const = default;
};

TEST(FiniteArray, ContainsAsksForTheSameObjectNotAnEqualOne) {
    Car a{1};
    Car twin{1};
    FiniteArray<const Car*> cars(8);
    cars.Add(&a);
    EXPECT_TRUE(cars.Contains(&a));
    EXPECT_FALSE(cars.Contains(&twin));

    auto shared = std::make_shared<Car>(Car{2});
    FiniteArray<std::shared_ptr<Car>> handles(2);
    handles.Add(shared);
    EXPECT_TRUE(handles.Contains(shared));
    EXPECT_FALSE(handles.Contains(std::make_shared<Car>(Car{2})));
}

TEST(FiniteArray, AddPastTheCapacityThrowsAndKeepsWhatWasThere) {
    Car cars[3] = {{1}, {2}, {3}};
    FiniteArray<Car*> array(2);
    array.Add(&cars[0]);
    array.Add(&cars[1]);
    EXPECT_THROW(array.Add(&cars[2]), std::out_of_range);
    EXPECT_EQ(array.Length(), 2);
    EXPECT_EQ(array[1], &cars[1]);
    EXPECT_FALSE(array.Contains(&cars[2]));
}

TEST(FiniteArray, ClearForgetsTheElementsButKeepsTheCapacity) {
    Car a{1};
    FiniteArray<Car*> array(2);
    array.Add(&a);
    array.Clear();
    EXPECT_EQ(array.Length(), 0);
    EXPECT_FALSE(array.Contains(&a));
    // Indexing is bounded by the capacity, not the length: after Clear, slots 0 and 1 read as null
    // while 2 and -1 throw.
    EXPECT_EQ(array[0], nullptr);
    EXPECT_EQ(array[1], nullptr);
    EXPECT_THROW(array[2], std::out_of_range);
    EXPECT_THROW(array[-1], std::out_of_range);
    array.Add(&a);
    // The same pointer may be stored twice, and each copy counts towards the length.
    array.Add(&a);
    EXPECT_EQ(array.Length(), 2);
}

}  // namespace
}  // namespace torvane
