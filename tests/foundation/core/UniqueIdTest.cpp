/*
 * Pins down the behaviour of a 16-byte identifier: its text and byte forms, ordering, hash and
 * three ways of generating it. Most checks send known values through one conversion and compare
 * the result with fixed text or with the built-in namespace ids. The generators take their random
 * bytes, and the sequential one also its clock, as callables, so scripted input makes their output
 * predictable. The static generators run on live input, where only version, variant, order and
 * uniqueness can be checked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "foundation/core/Exceptions.h"
#include "foundation/core/UniqueId.h"

namespace torvane {

// GoogleTest finds this by argument-dependent lookup, so it has to stand in the namespace of
// UniqueId and outside the unnamed one; failed comparisons then print ids as text.
void PrintTo(const UniqueId& id, std::ostream* out) { *out << id.ToString(); }

namespace {

constexpr const char* DnsText = "6ba7b810-9dad-11d1-80b4-00c04fd430c8";

TEST(UniqueIdText, ParsesEveryAcceptedForm) {
    struct Case {
        std::string text;
        std::string expected;
    };
    // Text before the first hex digit and after the id is skipped, upper and lower case are mixed
    // freely, and dashes may be absent. The output is the lower-case dashed form whatever came in.
    const Case cases[] = {
        {"00000000-0000-0000-0000-000000000000", "00000000-0000-0000-0000-000000000000"},
        {"{6BA7B810-9DAD-11D1-80B4-00C04FD430C8}", DnsText},
        {"6ba7b8109dad11d180b400c04fd430c8", DnsText},
        {"<< 6ba7b810-9dad-11d1-80b4-00c04fd430c8 >> and more", DnsText},
        {"(6Ba7B8109dAd11d180b400c04fD430c8)", DnsText},
        {"ffffffff-ffff-ffff-ffff-ffffffffffff", "ffffffff-ffff-ffff-ffff-ffffffffffff"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UniqueId::Parse(c.text).ToString(), c.expected) << c.text;
        EXPECT_EQ(UniqueId(c.text).ToString(), c.expected) << c.text;
        UniqueId parsed;
        EXPECT_TRUE(UniqueId::TryParse(c.text, parsed)) << c.text;
        EXPECT_EQ(static_cast<std::string>(parsed), c.expected) << c.text;
    }
    EXPECT_EQ(UniqueId::Parse("{6BA7B810-9DAD-11D1-80B4-00C04FD430C8}"), UniqueId::NamespaceDNS);
    EXPECT_EQ(UniqueId::Parse("00000000-0000-0000-0000-000000000000"), UniqueId::Empty);
}

TEST(UniqueIdText, RejectsEachMalformedShapeWithItsMessage) {
    struct Case {
        std::string text;
        std::string message;
    };
    // The number of characters from the first hex digit on chooses the form. In the second text
    // the 'd' of "digits" is such a digit, but only 16 characters remain from there, too few for
    // even the plain form of 32. Texts long enough for a form fail later, at the first character
    // that does not fit it.
    const Case cases[] = {
        {"", "Unrecognized format"},
        {"---- no digits here ----", "Unrecognized format"},
        {"6ba7b8109dad11d180b400c04fd430c", "Unrecognized format"},      // 31 digits
        {"6ba7b810-9dad-11d1-80b4-00c04fd430c", "Not a hex character"},  // 35 characters: plain, '-' at 8
        {"0x6ba7b8109dad11d180b400c04fd430c8", "Not a hex character"},   // '0' starts, 'x' is a digit
        {"6ba7b810-9dad-11d1-80b4-00c04fd430cg", "Not a hex character"},
        {"6ba7b810-9dad-11d1-80b4-00c0-fd430c8", "Not a hex character"},
    };
    for (const auto& c : cases) {
        try {
            UniqueId::Parse(c.text);
            // Reached only if Parse did not throw; without it a text accepted by mistake would
            // pass the test silently.
            ADD_FAILURE() << "parsed: " << c.text;
        } catch (const FormatException& error) {
            EXPECT_EQ(std::string(error.what()), c.message) << c.text;
        }
        // Starting from a non-empty id makes it visible that a failed TryParse resets its output
        // to Empty and does not leave the old value in place.
        UniqueId parsed = UniqueId::NamespaceURL;
        EXPECT_FALSE(UniqueId::TryParse(c.text, parsed)) << c.text;
        EXPECT_EQ(parsed, UniqueId::Empty) << c.text;
    }
}

TEST(UniqueIdBytes, RoundTripsInBigEndianOrder) {
    const auto bytes = UniqueId::NamespaceDNS.ToByteArray();
    const UniqueId::Bytes expected = {0x6B, 0xA7, 0xB8, 0x10, 0x9D, 0xAD, 0x11, 0xD1, 0x80, 0xB4, 0x00, 0xC0, 0x4F, 0xD4, 0x30, 0xC8};
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(UniqueId(std::span<const uint8_t>(bytes)), UniqueId::NamespaceDNS);

    // Only the first 16 bytes count, so a longer array is accepted and the extra 0xEE changes
    // nothing.
    std::vector<uint8_t> longer(bytes.begin(), bytes.end());
    longer.push_back(0xEE);
    EXPECT_EQ(UniqueId(std::span<const uint8_t>(longer)), UniqueId::NamespaceDNS);

    std::vector<uint8_t> target(20, 0xAA);
    // 20 bytes with offset 4 leave exactly the 16 needed, the largest offset that fits. The return
    // value is the number of bytes written, and the byte just before the offset must stay 0xAA.
    EXPECT_EQ(UniqueId::NamespaceDNS.GetBytes(target, 4), 16);
    EXPECT_EQ(target[3], 0xAA);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), target.begin() + 4));

    const UniqueId fields(0x6ba7b810u, 0x9dadu, 0x11d1u, 0x80, 0xb4, 0x00, 0xc0, 0x4f, 0xd4, 0x30, 0xc8);
    EXPECT_EQ(fields, UniqueId::NamespaceDNS);
    EXPECT_EQ(fields.A(), static_cast<int32_t>(0x6ba7b810u));
    // The second field is a signed 16-bit value: 0x9dad is 40365 unsigned and reads back as
    // -25171.
    EXPECT_EQ(fields.B(), static_cast<int16_t>(0x9dad));
    EXPECT_EQ(fields.K(), 0xc8);
}

TEST(UniqueIdBytes, RefusesShortArraysAndTargets) {
    const std::vector<uint8_t> fifteen(15, 1);
    try {
        UniqueId id{std::span<const uint8_t>(fifteen)};
        ADD_FAILURE() << id.ToString();
    } catch (const ArgumentException& error) {
        EXPECT_STREQ(error.what(), "Array length should be at least 16");
    }

    std::vector<uint8_t> target(20, 0xAA);
    // Offset 5 leaves 15 bytes, one too few. Offsets 21 and 1000 lie beyond the end of the 20
    // bytes, where an unsigned "size minus offset" would wrap to a huge number and seem to leave
    // room.
    for (std::size_t offset : {5u, 21u, 1000u}) {
        try {
            UniqueId::NamespaceDNS.GetBytes(target, offset);
            ADD_FAILURE() << offset;
        } catch (const ArgumentException& error) {
            EXPECT_STREQ(error.what(), "Array doesn't fit data");
        }
    }
    EXPECT_EQ(std::count(target.begin(), target.end(), 0xAA), 20) << "nothing written";
}

TEST(UniqueIdBytes, GuidKeepsTheElevenFields) {
    const Guid guid = UniqueId::NamespaceX500.ToGuid();
    EXPECT_EQ(guid.A, UniqueId::NamespaceX500.A());
    // Going to Guid and back must lose nothing, both through the extension function and through
    // the converting constructor and cast.
    EXPECT_EQ(UniqueIdExtensions::ToUniqueId(guid), UniqueId::NamespaceX500);
    EXPECT_EQ(static_cast<Guid>(UniqueId(guid)), guid);
}

TEST(UniqueIdOrder, FollowsTheBigEndianBytesAndTheText) {
    // As signed 32-bit numbers 0x80000000 would come before 0x7f000000, so this pair shows that
    // the first field is compared unsigned. The further ids in the list below set the top bit of
    // the second field, the third field and the last byte for the same reason.
    const UniqueId low = UniqueId::Parse("7f000000-0000-0000-0000-000000000000");
    const UniqueId high = UniqueId::Parse("80000000-0000-0000-0000-000000000000");
    EXPECT_EQ(low.CompareTo(high), -1);
    EXPECT_EQ(high.CompareTo(low), 1);
    EXPECT_EQ(high.CompareTo(high), 0);
    EXPECT_LT(low, high);

    std::vector<UniqueId> ids = {low, high, UniqueId::Parse("00000000-8000-0000-0000-000000000000"),
                                 UniqueId::Parse("00000000-0000-8000-0000-000000000000"),
                                 UniqueId::Parse("00000000-0000-0000-0000-000000000080")};
    for (int n = 0; n < 50; ++n) ids.push_back(UniqueId::Generate());
    std::vector<std::string> texts;
    for (const auto& id : ids) texts.push_back(id.ToString());
    std::sort(ids.begin(), ids.end());
    std::sort(texts.begin(), texts.end());
    // Lower-case hex digits sort in the order of their values and the dashes sit at fixed places,
    // so sorting the texts must give the same sequence as sorting the ids.
    for (std::size_t n = 0; n < ids.size(); ++n) EXPECT_EQ(ids[n].ToString(), texts[n]);
}

TEST(UniqueIdOrder, UntypedComparisonAcceptsOnlyIds) {
    // An empty std::any plays the part of null and sorts before every id, hence 1. Equals answers
    // false for an empty or foreign value, while CompareTo throws for a foreign one.
    EXPECT_EQ(UniqueId::NamespaceDNS.CompareTo(std::any()), 1);
    EXPECT_EQ(UniqueId::NamespaceDNS.CompareTo(std::any(UniqueId::NamespaceURL)), -1);
    EXPECT_TRUE(UniqueId::NamespaceDNS.Equals(std::any(UniqueId::NamespaceDNS)));
    EXPECT_FALSE(UniqueId::NamespaceDNS.Equals(std::any()));
    EXPECT_FALSE(UniqueId::NamespaceDNS.Equals(std::any(std::string(DnsText))));
    try {
        UniqueId::NamespaceDNS.CompareTo(std::any(7));
        ADD_FAILURE();
    } catch (const ArgumentException& error) {
        EXPECT_STREQ(error.what(), "Argument of UniqueId.CompareTo should be a UniqueId");
        EXPECT_EQ(error.ParamName(), "obj");
    }
}

TEST(UniqueIdHash, SignWidensTheThirdField) {
    struct Case {
        UniqueId id;
        int32_t hash;
    };
    // The hash is the first field, XOR the second shifted up by 16 and ORed with the third, XOR
    // the last eight bytes as two big-endian words. A third field of 0x8000 widens to 0xFFFF8000,
    // whose set upper bits swallow the 0x1234 of the second. In the last case 0x01000000 ^
    // 0x01020304 ^ 0x10203040 gives 0x10223344.
    const Case cases[] = {
        {UniqueId::Empty, 0},
        {UniqueId(0, 0x1234, 0x0001, 0, 0, 0, 0, 0, 0, 0, 0), 0x12340001},
        {UniqueId(0u, 0x1234u, 0x8000u, 0, 0, 0, 0, 0, 0, 0, 0), static_cast<int32_t>(0xFFFF8000u)},
        {UniqueId(0x01000000, 0, 0, 0x01, 0x02, 0x03, 0x04, 0x10, 0x20, 0x30, 0x40),
         static_cast<int32_t>(0x01000000u ^ 0x01020304u ^ 0x10203040u)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.id.GetHashCode(), c.hash) << c.id.ToString();
        // The standard hash goes through uint32_t, so a negative hash code is not sign-extended
        // into a 64-bit size_t.
        EXPECT_EQ(std::hash<UniqueId>{}(c.id), static_cast<uint32_t>(c.hash));
    }
    std::unordered_set<UniqueId> set = {UniqueId::NamespaceDNS, UniqueId::Parse(DnsText), UniqueId::NamespaceURL};
    EXPECT_EQ(set.size(), 2u);
}

TEST(UniqueIdGenerators, StampVersionAndVariantOverTheRandomBytes) {
    struct Case {
        uint8_t fill;
        std::string expected;
    };
    // All ones and all zeros together show which bits are forced: the upper half of byte 6 becomes
    // 4, and the top two bits of byte 8 become binary 10, turning 0xFF into 0xBF and 0x00 into
    // 0x80.
    const Case cases[] = {
        {0xFF, "ffffffff-ffff-4fff-bfff-ffffffffffff"},
        {0x00, "00000000-0000-4000-8000-000000000000"},
    };
    for (const auto& c : cases) {
        UniqueId::RandomGenerator generator([&](std::span<uint8_t> bytes) { std::fill(bytes.begin(), bytes.end(), c.fill); });
        EXPECT_EQ(generator.Generate().ToString(), c.expected);
    }
    const std::vector<uint8_t> bytes(16, 0xFF);
    EXPECT_EQ(UniqueId(bytes, 3).ToString(), "ffffffff-ffff-3fff-bfff-ffffffffffff");
    EXPECT_EQ(UniqueId::Parse("ffffffff-ffff-4fff-ffff-ffffffffffff").Version(), 0) << "not the RFC variant";

    std::unordered_set<UniqueId> seen;
    for (int n = 0; n < 200; ++n) {
        const UniqueId id = UniqueId::Generate();
        EXPECT_EQ(id.Version(), 4);
        // With its top two bits fixed to binary 10, this byte can only range from 0x80 to 0xBF.
        EXPECT_GE(id.D(), 0x80);
        EXPECT_LE(id.D(), 0xBF);
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 200u);
}

TEST(UniqueIdGenerators, NameIdsMatchTheVersion5KnownAnswers) {
    struct Case {
        UniqueId space;
        std::string name;
        std::string expected;
    };
    // Version 5 hashes the namespace bytes followed by the name's UTF-8 bytes, so equal input
    // gives an equal id. The first case returns at the end to show that a long name in between
    // leaves nothing behind.
    const Case cases[] = {
        {UniqueId::NamespaceDNS, "www.example.com", "2ed6657d-e927-568b-95e1-2665a8aea6a2"},
        {UniqueId::NamespaceDNS, "ünïcødé", "274666bc-618d-5ba1-8813-eed3e880cca6"},
        {UniqueId::NamespaceOID, "", "0a68eb57-c88a-5f34-9e9d-27f85e68af4f"},
        {UniqueId::NamespaceURL, std::string(300, 'x'), "458bdf5e-edc1-5563-9c58-3b789b486616"},  // grows the buffer
        {UniqueId::NamespaceDNS, "www.example.com", "2ed6657d-e927-568b-95e1-2665a8aea6a2"},      // after growing
    };
    for (const auto& c : cases) {
        const UniqueId id = UniqueId::GenerateName(c.space, c.name);
        EXPECT_EQ(id.ToString(), c.expected) << c.name;
        EXPECT_EQ(id.Version(), 5);
    }
}

// Hands out the queued times; the last one repeats.
struct ScriptedClock {
    // Must hold at least one time before the first call, because the call reads the front without
    // checking.
    std::deque<std::chrono::system_clock::time_point> times;
    std::chrono::system_clock::time_point operator()() {
        auto now = times.front();
        if (times.size() > 1) times.pop_front();
        return now;
    }
};

class SequentialIds : public ::testing::Test {
protected:
    using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;
    // One tick is 100 nanoseconds, the unit of version 1 timestamps, counted here from the epoch
    // of system_clock.
    static std::chrono::system_clock::time_point At(int64_t ticks) {
        return std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(Ticks(ticks)));
    }

    // Repeats the same eight bytes for whatever length is asked, which fixes the clock sequence
    // and the node of the ids.
    UniqueId::RandomGenerator random{[](std::span<uint8_t> bytes) {
        const uint8_t node[] = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0};
        for (std::size_t n = 0; n < bytes.size(); ++n) bytes[n] = node[n % 8];
    }};
    std::shared_ptr<ScriptedClock> clock = std::make_shared<ScriptedClock>();
};

TEST_F(SequentialIds, LayOutTheTimestampClockSequenceAndNode) {
    // Creation at the Unix epoch; the first id waits for the clock to move on by one tick.
    clock->times = {At(0), At(0), At(0), At(1)};
    UniqueId::TimeGenerator generator(random, [c = clock] { return (*c)(); });
    const UniqueId id = generator.Generate();
    // 0x01B21DD213814001 ticks since 1582-10-15.
    EXPECT_EQ(id.ToString(), "13814001-1dd2-11b2-9234-57789abcdef0");
    EXPECT_EQ(id.Version(), 1);
}

TEST_F(SequentialIds, NeverShareATimestampAndCountTheClockGoingBack) {
    // Creation reads 100 and the first id takes 200. The second id reads 200 twice more and waits
    // until 300, and the third finds 250, which is earlier than the last timestamp used.
    clock->times = {At(100), At(200), At(200), At(200), At(300), At(250)};
    UniqueId::TimeGenerator generator(random, [c = clock] { return (*c)(); });
    const UniqueId first = generator.Generate();
    const UniqueId second = generator.Generate();
    const UniqueId afterGoingBack = generator.Generate();

    const UniqueId::SequentialComparer order;
    EXPECT_EQ(order.Compare(first, second), -1);
    // Waiting for the next tick leaves the clock sequence alone; only a clock that went back
    // raises it.
    EXPECT_EQ(first.E(), second.E());
    EXPECT_EQ(afterGoingBack.D(), first.D());
    EXPECT_EQ(afterGoingBack.E(), 0x35) << "clock sequence 0x1234 + 1";
    EXPECT_EQ(order.Compare(afterGoingBack, second), -1) << "an earlier timestamp sorts first";

    std::vector<UniqueId> live;
    for (int n = 0; n < 20; ++n) live.push_back(UniqueId::GenerateSequential());
    EXPECT_TRUE(std::is_sorted(live.begin(), live.end(), order));
    EXPECT_EQ(std::unordered_set<UniqueId>(live.begin(), live.end()).size(), live.size());
}

TEST(UniqueIdSequentialComparer, IgnoresNodeBytesAndRefusesOtherVersions) {
    const UniqueId a = UniqueId::Parse("13814001-1dd2-11b2-9234-57789abcdef0");
    const UniqueId b = UniqueId::Parse("13814001-1dd2-11b2-9234-000000000000");
    const UniqueId::SequentialComparer order;
    // Both ids carry the same timestamp and clock sequence and differ in the node alone, which
    // does not take part in the order.
    EXPECT_EQ(order.Compare(a, b), 0);
    try {
        order.Compare(a, UniqueId::GenerateName(UniqueId::NamespaceDNS, "x"));
        ADD_FAILURE();
    } catch (const FormatException& error) {
        EXPECT_STREQ(error.what(), "UniqueId's must be version 1");
    }
}

TEST(UniqueIdGenerators, AreSafeFromManyThreads) {
    // All four vectors exist before a thread starts, and each thread appends to its own, so the
    // vectors need no lock and only the generators are shared.
    std::vector<std::vector<UniqueId>> perThread(4);
    std::vector<std::thread> threads;
    for (auto& ids : perThread) {
        // The loop variable is itself a reference, so the capture refers to the vector element and
        // stays valid when the loop moves on.
        threads.emplace_back([&ids] {
            for (int n = 0; n < 200; ++n) {
                ids.push_back(UniqueId::Generate());
                ids.push_back(UniqueId::GenerateSequential());
            }
        });
    }
    for (auto& thread : threads) thread.join();
    std::unordered_set<UniqueId> all;
    for (const auto& ids : perThread) all.insert(ids.begin(), ids.end());
    EXPECT_EQ(all.size(), 4u * 400u);
}

}  // namespace
}  // namespace torvane
