/*
 * Pins the protobuf wire format of the match messages by comparing serialised bytes, and checks
 * that parsing tolerates what it should and refuses cut-off input. Changing a field number or type
 * in the schemas breaks these comparisons.
 */
#include <gtest/gtest.h>

#include <string>

#include "protos/charge_match_fee.pb.h"
#include "protos/create_match.pb.h"
#include "protos/end_match.pb.h"
#include "protos/metagame_hash.pb.h"

namespace torvane {
namespace {

// Takes ints so that values above 127 can be listed without a cast at each call.
std::string Bytes(std::initializer_list<int> values) {
    std::string bytes;
    for (const int value : values) bytes.push_back(static_cast<char>(value));
    return bytes;
}

TEST(ClusterMessages, DefaultsEncodeToNothingAndSuccessToTwoBytes) {
    protos::CreateMatchResponse response;
    EXPECT_EQ(response.SerializeAsString(), "");
    response.set_success(true);
    EXPECT_EQ(response.SerializeAsString(), Bytes({0x08, 0x01}));

    protos::PlayerProfile profile;
    profile.set_difficultyfactor(0.0f);
    EXPECT_EQ(profile.ByteSizeLong(), 0u);
    profile.set_difficultyfactor(1.0f);
    // A protobuf tag is the field number times 8 plus the wire type: 77 is field 9 with type 5, a
    // four-byte value. The float 1.0 follows with its lowest byte first.
    EXPECT_EQ(profile.SerializeAsString(), Bytes({77, 0x00, 0x00, 0x80, 0x3f}));
}

TEST(ClusterMessages, EndReportWithoutTrackCarriesNoTrackField) {
    protos::EndMatchRequest request;
    request.set_tourid("t");
    request.set_matchid("m");
    auto* player = request.add_players();
    player->set_playerid("p");
    player->set_position(1);
    // The outer 10, 5 announces five bytes of player, holding the id and the position. After them
    // comes tag 26, field 3, with no tag 18 for field 2 in between.
    EXPECT_EQ(request.SerializeAsString(), Bytes({10, 5, 10, 1, 'p', 16, 1, 26, 1, 't', 34, 1, 'm'}));

    player->add_laptimes(1.0f);
    player->add_laptimes(2.0f);
    const std::string packed = player->SerializeAsString();
    // The first five bytes are the id and position, so they are skipped. Tag 34 is field 4 as one
    // packed block of 8 bytes, two floats.
    EXPECT_EQ(packed.substr(5), Bytes({34, 8, 0, 0, 0x80, 0x3f, 0, 0, 0, 0x40}));
}

TEST(ClusterMessages, LapTimesReadPackedAndOneByOne) {
    // Tag 37 is field 4 again, but with one tag per float. Parsers have to accept this form as
    // well as the packed one.
    const std::string unpacked = Bytes({37, 0, 0, 0x80, 0x3f, 37, 0, 0, 0, 0x40});
    protos::MatchEndProfile profile;
    ASSERT_TRUE(profile.ParseFromString(unpacked));
    ASSERT_EQ(profile.laptimes_size(), 2);
    EXPECT_EQ(profile.laptimes(0), 1.0f);
    EXPECT_EQ(profile.laptimes(1), 2.0f);
}

TEST(ClusterMessages, AbsentSlotStaysAbsentAndUnknownFieldsRoundTrip) {
    protos::Deck deck;
    deck.mutable_car()->set_itemid("c");
    (*deck.mutable_car()->mutable_metadata()->mutable_parts())["master"] = 3;
    protos::Deck read;
    ASSERT_TRUE(read.ParseFromString(deck.SerializeAsString()));
    EXPECT_TRUE(read.has_car());
    EXPECT_FALSE(read.has_engine());
    EXPECT_EQ(read.car().metadata().parts().at("master"), 3);

    // The pair 0x50, 0x2a is field 10, which the message does not know. It must survive parsing
    // and serialising, so data from a newer sender is not lost.
    const std::string withUnknown = Bytes({8, 1, 0x50, 0x2a});
    protos::CreateMatchResponse response;
    ASSERT_TRUE(response.ParseFromString(withUnknown));
    EXPECT_TRUE(response.success());
    EXPECT_EQ(response.SerializeAsString(), withUnknown);
}

TEST(ClusterMessages, TruncatedInputFailsToParse) {
    protos::ChargeMatchFeeRequest request;
    // The length says five bytes but only two follow. In the second case the length itself is
    // unfinished, as 0x80 promises another byte.
    EXPECT_FALSE(request.ParseFromString(Bytes({10, 5, 10, 1})));
    protos::MetagameHashResponse hashes;
    EXPECT_FALSE(hashes.ParseFromString(Bytes({10, 0x80})));
}

}  // namespace
}  // namespace torvane
