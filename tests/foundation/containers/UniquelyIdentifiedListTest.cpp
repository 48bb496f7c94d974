/*
 * Exercises a list whose items are found by a unique id as well as by position. Up to ten items
 * are searched one by one; from the eleventh on the list keeps an index by id, and the wording of
 * the duplicate error tells the tests which way is in use. Positions and membership must behave
 * alike in both modes, so ListInBothModes runs its tests with 3 and with 12 items. Record, Make
 * and IdOf turn small numbers into ids that are equal whenever the numbers are.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/containers/UniquelyIdentifiedList.h"
#include "foundation/core/Exceptions.h"

namespace torvane {
namespace {

struct Record : IUniquelyIdentified {
    Record(int number, std::string name) : id(static_cast<uint32_t>(number), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), name(std::move(name)) {}
    UniqueId GetUniqueId() const override { return id; }
    // The duplicate error of a short list ends with this text, which is how a test sees which
    // object was refused.
    std::string ToString() const { return "Record " + name; }

    UniqueId id;
    std::string name;
};

using List = UniquelyIdentifiedList<Record>;
using RecordPtr = std::shared_ptr<Record>;

// An empty name falls back to the number's text, so Make(7) reads "Record 7".
RecordPtr Make(int number, std::string name = "") { return std::make_shared<Record>(number, name.empty() ? std::to_string(number) : name); }

// A throwaway record will do, because the id depends on the number alone and not on the object.
UniqueId IdOf(int number) { return Make(number)->id; }

std::shared_ptr<std::vector<RecordPtr>> Numbered(int count) {
    auto items = std::make_shared<std::vector<RecordPtr>>();
    for (int n = 0; n < count; ++n) items->push_back(Make(n));
    return items;
}

// Hands back the error text so that tests can compare its wording; "(no error)" marks an action
// that ran to its end.
std::string MessageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "(no error)";
}

// Every item is found by its id at its position.
void ExpectConsistent(const List& list) {
    for (int n = 0; n < list.Count(); ++n) {
        EXPECT_EQ(list.IndexOf(list[n]->id), n) << list[n]->ToString();
    }
}

TEST(UniquelyIdentifiedList, WrappedShortListRefusesADuplicateAndSharesTheCallersList) {
    auto items = Numbered(3);
    List list(items);
    EXPECT_EQ(MessageOf([&] { list.Add(Make(0, "copy")); }), "Duplicated key: " + IdOf(0).ToString() + " > Record copy");
    EXPECT_EQ(list.Count(), 3);

    // The list works on the caller's own vector, so an Add through the list shows up in items.
    list.Add(Make(7));
    ASSERT_EQ(items->size(), 4u);
    EXPECT_EQ(items->back()->id, IdOf(7));
}

struct Plain : IUniquelyIdentified {
    // Two Plain objects collide because they share this one id, and with no ToString the error has
    // to name the type.
    UniqueId GetUniqueId() const override { return UniqueId::NamespaceOID; }
};

TEST(UniquelyIdentifiedList, NamesAnItemWithoutTextByItsType) {
    UniquelyIdentifiedList<Plain> list;
    list.Add(std::make_shared<Plain>());
    const std::string message = MessageOf([&] { list.Add(std::make_shared<Plain>()); });
    // Only the start and the end of the type name are compared; what may stand between them
    // depends on how the unnamed namespace is written.
    EXPECT_EQ(message.rfind("Duplicated key: " + UniqueId::NamespaceOID.ToString() + " > torvane.", 0), 0u) << message;
    EXPECT_TRUE(message.ends_with(".Plain")) << message;
}

TEST(UniquelyIdentifiedList, WrappingRefusesDuplicatesShortAndLong) {
    auto shortItems = Numbered(3);
    shortItems->push_back(Make(1, "again"));
    EXPECT_EQ(MessageOf([&] { List list(shortItems); }), "Duplicated key: " + IdOf(1).ToString() + " > Record again");

    // With the extra item there are 13, enough for the index, so the duplicate error has the
    // index's wording.
    auto longItems = Numbered(12);
    longItems->push_back(Make(5));
    EXPECT_EQ(MessageOf([&] { List list(longItems); }), "An item with the same key has already been added. Key: " + IdOf(5).ToString());
}

TEST(UniquelyIdentifiedList, BuildsItsIndexOnTheEleventhAddWithoutMovingAnything) {
    List list;
    // The refused Add(3) leaves nine items, so Make(9) is the tenth and still needs no index.
    for (int n = 0; n < 9; ++n) list.Add(Make(n));
    EXPECT_EQ(MessageOf([&] { list.Add(Make(3)); }).rfind("Duplicated key: ", 0), 0u) << "still linear";
    list.Add(Make(9));
    ExpectConsistent(list);

    // The eleventh item brings in the index, which must give the earlier items the positions they
    // already had.
    list.Add(Make(10));
    ExpectConsistent(list);
    EXPECT_EQ(MessageOf([&] { list.Add(Make(3)); }).rfind("An item with the same key", 0), 0u) << "indexed";
    EXPECT_EQ(list.Count(), 11);
}

// Each test gets a fresh fixture, so it starts with ids 0 to count - 1 at the matching positions.
class ListInBothModes : public ::testing::TestWithParam<int> {
protected:
    List list{Numbered(GetParam())};
};

TEST_P(ListInBothModes, KeepsPositionsThroughInsertAndRemove) {
    const int count = GetParam();
    // With 3 items the ids go from 0 1 2 to 100 0 1 2, then 100 0 101 1 2, and finally 100 0 101 1
    // 2 102.
    list.Insert(0, Make(100));
    EXPECT_EQ(list.IndexOf(IdOf(0)), 1);
    EXPECT_EQ(list[IdOf(0)]->id, IdOf(0));
    list.Insert(2, Make(101));
    list.Insert(list.Count(), Make(102));
    ExpectConsistent(list);

    list.RemoveAt(0);
    // The front item is gone but 101 still sits before the last numbered one: for 3 items the
    // order is 0 101 1 2 102, so id 2 is at 3.
    EXPECT_EQ(list.IndexOf(IdOf(count - 1)), count);
    EXPECT_TRUE(list.Remove(IdOf(101)));
    EXPECT_FALSE(list.Remove(IdOf(101)));
    EXPECT_TRUE(list.Remove(Make(0, "other object, same id")));
    EXPECT_FALSE(list.Contains(IdOf(0)));
    ExpectConsistent(list);
    EXPECT_EQ(list.Count(), count);
}

TEST_P(ListInBothModes, PositionWriteAcceptsTheSameIdAndRefusesAnotherItemsId) {
    auto replacement = Make(1, "replacement");
    list.Set(1, replacement);
    EXPECT_EQ(list[1], replacement);
    EXPECT_EQ(list.IndexOf(IdOf(1)), 1);

    // Id 2 already sits at position 2, so the write has to fail before it changes position 1 or
    // gives up the key of id 1.
    const std::string refused = MessageOf([&] { list.Set(1, Make(2)); });
    EXPECT_NE(refused, "(no error)");
    EXPECT_EQ(list[1], replacement) << "nothing replaced";
    EXPECT_EQ(list.IndexOf(IdOf(1)), 1) << "the refused write kept the replaced item's key";
    EXPECT_EQ(list.IndexOf(IdOf(2)), 2);

    list.Set(1, Make(200));
    EXPECT_FALSE(list.Contains(IdOf(1)));
    EXPECT_EQ(list.IndexOf(IdOf(200)), 1);
    // This Add succeeds only if Set released id 1 when 200 took its place.
    list.Add(Make(1));
    ExpectConsistent(list);
}

TEST_P(ListInBothModes, ClearEmptiesAndStaysUsable) {
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    list.Add(Make(4));
    EXPECT_EQ(list.IndexOf(IdOf(4)), 0);
    EXPECT_THROW(list.Add(Make(4)), ArgumentException);
}

INSTANTIATE_TEST_SUITE_P(ShortAndIndexed, ListInBothModes, ::testing::Values(3, 12),
                         [](const ::testing::TestParamInfo<int>& info) { return "Size" + std::to_string(info.param); });

TEST(UniquelyIdentifiedList, ReportsMissingIdsAndNullItems) {
    List list(Numbered(2));
    // Indexing by a missing id throws with the bare id as its message, while Get answers null or
    // the given fallback.
    EXPECT_EQ(MessageOf([&] { list[IdOf(9)]; }), IdOf(9).ToString());
    EXPECT_THROW(list[IdOf(9)], KeyNotFoundException);
    EXPECT_EQ(list.Get(IdOf(9)), nullptr);
    auto fallback = Make(42);
    EXPECT_EQ(list.Get(IdOf(9), fallback), fallback);
    EXPECT_EQ(list.Get(IdOf(1))->id, IdOf(1));

    EXPECT_THROW(list.Add(nullptr), NullReferenceException);
    EXPECT_THROW(list.Insert(0, nullptr), NullReferenceException);
    // Insert accepts positions up to Count, so with two items 3 is one too far.
    EXPECT_THROW(list.Insert(3, Make(5)), std::out_of_range);
    EXPECT_EQ(list.Count(), 2);
}

TEST(UniquelyIdentifiedExtensions, FindMatchesInSequenceOrder) {
    const std::vector<RecordPtr> items = {Make(1, "a"), Make(2, "b"), Make(1, "c")};
    const RecordPtr fallback = Make(0, "fallback");
    using namespace UniquelyIdentifiedExtensions;

    EXPECT_EQ(First(items, IdOf(1))->name, "a");
    EXPECT_EQ(Single(items, IdOf(2))->name, "b");
    EXPECT_EQ(FirstOrDefault(items, IdOf(1), fallback)->name, "a");
    EXPECT_EQ(FirstOrDefault(items, IdOf(9), fallback), fallback);
    EXPECT_EQ(SingleOrDefault(items, IdOf(2), fallback)->name, "b");
    // Two matches give the fallback here, though Single throws for them.
    EXPECT_EQ(SingleOrDefault(items, IdOf(1), fallback), fallback) << "two matches";
    EXPECT_EQ(SingleOrDefault(items, IdOf(9), fallback), fallback);

    EXPECT_THROW(First(items, IdOf(9)), InvalidOperationException);
    EXPECT_THROW(Single(items, IdOf(1)), InvalidOperationException);
    EXPECT_THROW(Single(items, IdOf(9)), InvalidOperationException);

    const List copied = ToUniquelyIdentifiedList(std::vector<RecordPtr>{Make(1), Make(2)});
    EXPECT_EQ(copied.IndexOf(IdOf(2)), 1);
    // items holds id 1 twice, which the list cannot take.
    EXPECT_THROW(ToUniquelyIdentifiedList(items), ArgumentException);
}

}  // namespace
}  // namespace torvane
