/*
 * Two sample structs are given JsonMap tables that pair JSON names with member pointers, and the
 * tests push texts through the readers and the writer and compare the members, the text or the
 * exception that comes out. Sample covers numbers, text, an enumeration, an optional, a list, an
 * ordered map and a child of its own type; IdHolder covers ids and a date. ISO date parsing is
 * also tested directly. A table must be specialised in namespace torvane before the first read
 * that uses it, so the anonymous namespace is closed and reopened around the tables.
 */
#include "config/json/JsonMapping.h"

#include "foundation/core/Exceptions.h"

#include <gtest/gtest.h>

namespace torvane {
namespace {

enum class Mode { Versus = 0, TimeTrial = 1, Tutorial = 2 };

// The defaults 7 and "kept" differ from what zero-initialising would give, so a test can tell a
// default that was kept from a member that was cleared.
struct Sample {
    std::int32_t _unlockTime = 7;
    float _ratio = 0.0f;
    std::string _name = "kept";
    Mode _mode = Mode::Versus;
    std::optional<std::int32_t> _cost;
    std::vector<std::int32_t> _levels;
    OrderedMap<Mode, std::int32_t> _laps;
    std::shared_ptr<Sample> _child;
    bool ShowForceUpdate = false;
};

}  // namespace

template <>
struct EnumNames<Mode> {
    static constexpr std::array Members{std::pair{Mode::Versus, std::string_view("Versus")},
                                        std::pair{Mode::TimeTrial, std::string_view("TimeTrial")},
                                        std::pair{Mode::Tutorial, std::string_view("Tutorial")}};
};

// The order of these entries is the order of the written text.
// WritesEveryMemberInTableOrderWithEnumsByName compares the whole text, so moving or adding an
// entry changes its expectation too.
template <>
struct JsonMap<Sample> {
    static constexpr auto Fields() {
        return std::tuple{Field("unlockTime", &Sample::_unlockTime),
                          Field("ratio", &Sample::_ratio),
                          Field("name", &Sample::_name),
                          Field("mode", &Sample::_mode),
                          Field("cost", &Sample::_cost),
                          Field("levels", &Sample::_levels),
                          Field("laps", &Sample::_laps),
                          Field("child", &Sample::_child),
                          Field("ShowForceUpdate", &Sample::ShowForceUpdate)};
    }
};

namespace {

TEST(JsonMapping, ReadsMembersUnderTheirNamesAndKeepsDefaultsForAbsentOnes) {
    const auto sample = ReadJsonText<Sample>(
        R"({"unlockTime": 60, "mode": "TimeTrial", "laps": {"Tutorial": 1, "Versus": 3}, "child": {"name": "inner"},
            "ShowForceUpdate": true, "unknown": 5})");
    EXPECT_EQ(sample._unlockTime, 60);
    EXPECT_EQ(sample._name, "kept");
    EXPECT_EQ(sample._mode, Mode::TimeTrial);
    EXPECT_FALSE(sample._cost.has_value());
    // The map keeps the order of the text, not that of the enumeration: Tutorial (2) stands before
    // Versus (0).
    EXPECT_EQ(sample._laps.Keys(), (std::vector<Mode>{Mode::Tutorial, Mode::Versus}));
    ASSERT_NE(sample._child, nullptr);
    EXPECT_EQ(sample._child->_name, "inner");
    // The child's text gives only a name, so its 7 shows that a nested object also starts from its
    // own defaults.
    EXPECT_EQ(sample._child->_unlockTime, 7);
    EXPECT_TRUE(sample.ShowForceUpdate);
}

TEST(JsonMapping, WritesEveryMemberInTableOrderWithEnumsByName) {
    Sample sample;
    sample._mode = Mode::Tutorial;
    sample._cost = 5;
    sample._laps.Add(Mode::Versus, 3);
    // Members that hold nothing are written all the same: the list as [] and the null child as
    // null. Dropping them would break the comparison.
    EXPECT_EQ(
        WriteJsonText(sample),
        R"({"unlockTime":7,"ratio":0.0,"name":"kept","mode":"Tutorial","cost":5,"levels":[],"laps":{"Versus":3},"child":null,"ShowForceUpdate":false})");
}

TEST(JsonMapping, EnumTextMustNameAMemberWithItsExactCase) {
    EXPECT_EQ(ReadJsonText<Sample>(R"({"mode": "Versus"})")._mode, Mode::Versus);
    EXPECT_THROW(ReadJsonText<Sample>(R"({"mode": "versus"})"), std::invalid_argument);
}

TEST(JsonMapping, DecimalEnumTextMustBeAValueOfTheEnumeration) {
    EXPECT_EQ(ReadJsonText<Sample>(R"({"mode": "2"})")._mode, Mode::Tutorial);
    EXPECT_EQ(ReadJsonText<Sample>(R"({"mode": 1})")._mode, Mode::TimeTrial);
    // Being a number is not enough: 9, -1 and 3 are whole numbers but lie outside the declared
    // values 0 to 2, and "1.0" is no whole number text.
    for (const char* text : {R"({"mode": "9"})", R"({"mode": "-1"})", R"({"mode": 3})", R"({"mode": "1.0"})", R"({"mode": ""})"}) {
        EXPECT_THROW(ReadJsonText<Sample>(text), std::invalid_argument) << text;
    }
}

TEST(JsonMapping, RejectsValuesOfTheWrongKind) {
    EXPECT_ANY_THROW(ReadJsonText<Sample>(R"({"unlockTime": "60"})"));
    // 3000000000 is above the int32 maximum of 2147483647 and has to be refused, not wrapped to a
    // negative time.
    EXPECT_ANY_THROW(ReadJsonText<Sample>(R"({"unlockTime": 3000000000})"));
    EXPECT_ANY_THROW(ReadJsonText<Sample>(R"({"levels": {"a": 1}})"));
    EXPECT_ANY_THROW(ReadJsonText<Sample>(R"([1, 2])"));
    EXPECT_ANY_THROW(ReadJsonText<Sample>(R"({"unlockTime": )"));
}

struct DateCase {
    const char* text;
    const char* utc;
};

TEST(JsonMapping, ReadsIsoDatesAsUtc) {
    // Fractions are cut to seven digits, not rounded: .123456789 becomes .1234567, where rounding
    // would give .1234568. An offset is subtracted, so 14:30:45+02:00 becomes 12:30:45Z and
    // 00:10:00.5-01:00 becomes 01:10:00.5Z. A text without an offset counts as UTC. The last case
    // checks that going back an hour from 1 March lands on the leap day.
    const DateCase cases[] = {
        {"2024-05-01T12:30:45.123456789Z", "2024-05-01T12:30:45.1234567Z"},
        {"2024-05-01T12:30:45.1234567Z", "2024-05-01T12:30:45.1234567Z"},
        {"2024-05-01T12:30:45Z", "2024-05-01T12:30:45Z"},
        {"2024-05-01T14:30:45+02:00", "2024-05-01T12:30:45Z"},
        {"2024-05-01T12:30:45", "2024-05-01T12:30:45Z"},
        {"2024-05-01T14:30:45.1234567+02:00", "2024-05-01T12:30:45.1234567Z"},
        {"2024-05-01T14:30:45.123456789+02:00", "2024-05-01T12:30:45.1234567Z"},
        {"2024-05-01T00:10:00.5-01:00", "2024-05-01T01:10:00.5Z"},
        {"2024-03-01T00:30:00+01:00", "2024-02-29T23:30:00Z"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatIso8601Utc(ParseIso8601Utc(c.text)), c.utc) << c.text;
    }
}

TEST(JsonMapping, RejectsTextsThatAreNoIsoDate) {
    // The near misses matter most: 2023 has no 29 February, an hour of 24 is refused, a point
    // needs digits after it, and an offset needs a two-digit hour within range. A text without a
    // zone is accepted only without a fraction, so "12:30:45" passes above while "12:30:45.5"
    // fails here.
    for (const char* text : {"", "2024-05-01", "2024-05-01 12:30:45Z", "2024-13-01T12:30:45Z", "2023-02-29T12:30:45Z",
                             "2024-05-01T24:00:00Z", "2024-05-01T12:30:45.Z", "2024-05-01T12:30:45.5", "2024-05-01T12:30:45Zx",
                             "2024-05-01T12:30:45+2:00", "2024-05-01T12:30:45+15:00"}) {
        EXPECT_THROW(ParseIso8601Utc(text), std::invalid_argument) << text;
    }
}

}  // namespace
}  // namespace torvane

namespace torvane {
namespace {

// Puts an id in three places, as a plain member, as an optional and as a map key, since a key is
// read from the name of a JSON member and not from a value.
struct IdHolder {
    UniqueId _id;
    std::optional<UniqueId> _other;
    OrderedMap<UniqueId, std::int32_t> _byId;
    DateTime _at;
};

}  // namespace

template <>
struct JsonMap<IdHolder> {
    static constexpr auto Fields() {
        return std::tuple{Field("id", &IdHolder::_id), Field("other", &IdHolder::_other), Field("byId", &IdHolder::_byId),
                          Field("at", &IdHolder::_at)};
    }
};

namespace {

TEST(JsonMapping, IdsReadInAnyCaseAndWriteInLowerCase) {
    const auto holder = ReadJsonText<IdHolder>(R"({"id": "6BA7B810-9DAD-11D1-80B4-00C04FD430C8", "other": "",
                                                   "byId": {"6BA7B811-9DAD-11D1-80B4-00C04FD430C8": 4}, "at": "2024-05-01T14:30:45+02:00"})");
    EXPECT_EQ(holder._id, UniqueId::NamespaceDNS);
    EXPECT_FALSE(holder._other.has_value());
    ASSERT_EQ(holder._byId.Count(), 1u);
    EXPECT_EQ(holder._byId.Keys()[0].ToString(), "6ba7b811-9dad-11d1-80b4-00c04fd430c8");
    // The written text is parsed again, so that the checks look at two members and do not depend
    // on how the others are written.
    const auto written = Json::parse(WriteJsonText(holder));
    EXPECT_EQ(written["id"], "6ba7b810-9dad-11d1-80b4-00c04fd430c8");
    EXPECT_EQ(written["at"], "2024-05-01T12:30:45Z");
}

TEST(JsonMapping, AValueThatCannotBeReadIsNamedByItsPath) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Member names and map keys are joined by points and list positions are added in brackets,
    // counted from 0: the third element of levels in child gives child.levels[2].
    const Case cases[] = {
        {R"({"child": {"levels": [1, 2, "three"]}})", "child.levels[2]: JSON value of type string cannot be read as an integer"},
        {R"({"laps": {"Versus": 3, "Sprint": 1}})", "laps.Sprint: Requested value 'Sprint' was not found."},
        {R"({"child": {"child": {"mode": "versus"}}})", "child.child.mode: Requested value 'versus' was not found."},
    };
    for (const Case& c : cases) {
        Sample sample;
        try {
            ReadJsonTextWithPath(c.text, sample);
            // ADD_FAILURE lets the loop go on to the remaining cases, where FAIL would leave the
            // test.
            ADD_FAILURE() << c.text;
        } catch (const JsonReadError& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
        // The plain reader keeps the error its value's reader threw.
        EXPECT_THROW(ReadJsonText<Sample>(c.text), std::invalid_argument) << c.text;
    }
}

TEST(JsonMapping, RefusesNestingDeeperThanTheLimitBeforeParsing) {
    // The surrounding object is a level of its own. With MaxJsonDepth - 1 brackets the text is
    // exactly at the limit and is read; with MaxJsonDepth brackets it is one level over.
    const auto nested = [](int depth) { return R"({"unknown": )" + std::string(depth, '[') + std::string(depth, ']') + "}"; };
    EXPECT_NO_THROW(ReadJsonText<Sample>(nested(MaxJsonDepth - 1)));
    for (int depth : {MaxJsonDepth, 100000}) {
        EXPECT_THROW(ReadJsonText<Sample>(nested(depth)), JsonReadError) << depth;
    }
    // Brackets inside texts are no nesting.
    EXPECT_NO_THROW(ReadJsonText<Sample>(R"({"name": ")" + std::string(1000, '[') + R"(\""})"));
}

TEST(JsonMapping, AnEmptyIdTextIsAFormatError) {
    try {
        ReadJsonText<IdHolder>(R"({"id": ""})");
        FAIL() << "an empty id was read";
    } catch (const FormatException& error) {
        EXPECT_STREQ(error.what(), "Unrecognized format");
    }
}

}  // namespace
}  // namespace torvane
