/*
 * Checks the frame format on byte strings, without a socket. EncodeFrame writes frames, and a
 * FrameDecoder collects appended bytes and gives out one frame for each call of Next. A frame
 * starts with a four-byte big-endian length, which lets the decoder skip a frame with bad contents
 * and carry on; a length that is itself unusable leaves no place to resume.
 */
#include "platform/lumora/client/Frame.h"

#include <gtest/gtest.h>

#include <string>

namespace torvane::platform::lumora {
namespace {

// Takes ints so that values above 127 can be written without a cast at each call.
std::string Bytes(std::initializer_list<int> values) {
    std::string bytes;
    for (const int value : values) bytes.push_back(static_cast<char>(value));
    return bytes;
}

TEST(FrameTest, ReadsBackEveryKindItWrites) {
    // Responses 7 and 8 differ only in `hasBody`: an empty body and no body must stay apart. The
    // first id has four different bytes, so a wrong byte order would show.
    const Frame frames[] = {
        {FrameKind::Request, 0xA1B2C3D4u, "metagame.chestHandler.open", true, R"({"Slot":1})"},
        {FrameKind::Response, 7, {}, true, ""},
        {FrameKind::Response, 8, {}, false, ""},
        {FrameKind::Error, 9, {}, true, R"({"Code":"500","Msg":"x"})"},
        {FrameKind::Push, 0, "metagame.matchFoundPush", true, R"({"Code":"300"})"},
        {FrameKind::Kick, 0, {}, true, R"({"Error":"Kicked"})"},
        {FrameKind::Heartbeat, 0, {}, false, ""},
    };
    FrameDecoder decoder;
    // All the frames are buffered before the first read, so the decoder has to find each boundary
    // itself.
    for (const auto& frame : frames) decoder.Append(EncodeFrame(frame));
    for (const auto& expected : frames) {
        Frame read;
        ASSERT_EQ(decoder.Next(read), FrameDecoder::Result::Frame);
        EXPECT_EQ(read.kind, expected.kind);
        EXPECT_EQ(read.id, expected.id);
        EXPECT_EQ(read.route, expected.route);
        EXPECT_EQ(read.hasBody, expected.hasBody);
        EXPECT_EQ(read.body, expected.body);
    }
    Frame none;
    EXPECT_EQ(decoder.Next(none), FrameDecoder::Result::NeedMore);
}

TEST(FrameTest, SkipsABrokenFrameButGivesUpOnAnUnreadableStream) {
    struct Case {
        const char* name;
        std::string bytes;
        FrameDecoder::Result first;
    };
    // In the first row the length is 4, followed by kind 7, a route length of 9 and a single byte
    // of route. In the flag row the id is 1 and the flag is 2. The half frame announces 9 bytes
    // and brings 2, which is no error, only a reason to wait.
    const Case cases[] = {
        {"route runs past the frame", Bytes({0, 0, 0, 4, 7, 0, 9, 65}), FrameDecoder::Result::Malformed},
        {"request without its id", Bytes({0, 0, 0, 3, 4, 0, 0}), FrameDecoder::Result::Malformed},
        {"body flag neither 0 nor 1", Bytes({0, 0, 0, 6, 5, 0, 0, 0, 1, 2}), FrameDecoder::Result::Malformed},
        {"no-body answer with text", Bytes({0, 0, 0, 7, 5, 0, 0, 0, 1, 0, 65}), FrameDecoder::Result::Malformed},
        {"unknown kind", Bytes({0, 0, 0, 1, 99}), FrameDecoder::Result::Malformed},
        {"zero length", Bytes({0, 0, 0, 0}), FrameDecoder::Result::Broken},
        {"length over the limit", Bytes({0x7F, 0, 0, 0, 4}), FrameDecoder::Result::Broken},
        {"half a frame", Bytes({0, 0, 0, 9, 4, 0}), FrameDecoder::Result::NeedMore},
    };
    const std::string sound = EncodeFrame(Frame{FrameKind::Push, 0, "route", true, "after"});
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        FrameDecoder decoder;
        decoder.Append(testCase.bytes);
        // Only a malformed frame has a known end, so only there can a sound frame follow and be
        // read.
        if (testCase.first == FrameDecoder::Result::Malformed) decoder.Append(sound);
        Frame frame;
        EXPECT_EQ(decoder.Next(frame), testCase.first);
        if (testCase.first == FrameDecoder::Result::Malformed) {
            ASSERT_EQ(decoder.Next(frame), FrameDecoder::Result::Frame);
            EXPECT_EQ(frame.body, "after");
        }
    }
}

}  // namespace
}  // namespace torvane::platform::lumora
