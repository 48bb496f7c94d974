/*
 * Checks UTF-8 decoding, encoding and UTF-16 counting. One table of sound and damaged texts goes
 * through DecodeUtf8, NextCodePoint and LastCodePointStart, so the three have to agree on where
 * each code point begins. The rule they share is that a bad byte stands alone: it reads as the
 * replacement character with length 1, and decoding resumes at the very next byte.
 */
#include "platform/engine/text/Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace torvane::platform::engine {
namespace {

constexpr char32_t R = ReplacementCharacter;

// Each text with the code points it reads as and the byte length of each.
struct Case {
    const char* name;
    std::string text;
    std::vector<char32_t> values;
    // One entry for each entry of `values`; together they add up to the size of `text`.
    std::vector<std::size_t> lengths;
};

const std::vector<Case>& Cases() {
    // A cut-off "\xE2\x82" yields two replacements, not one for the whole attempt. Some literals
    // are split before "a" because the letter would otherwise be read as part of the hex escape.
    static const std::vector<Case> cases = {
        {"empty", "", {}, {}},
        {"ascii", "Az", {U'A', U'z'}, {1, 1}},
        {"two bytes", "\xC3\xA9", {0xE9}, {2}},
        {"three bytes", "\xE2\x82\xAC", {0x20AC}, {3}},
        {"four bytes", "\xF0\x9F\x98\x80", {0x1F600}, {4}},
        {"replacement character itself", "\xEF\xBF\xBD", {R}, {3}},
        {"highest scalar", "\xF4\x8F\xBF\xBF", {0x10FFFF}, {4}},
        {"stray continuation",
         "\x80"
         "a",
         {R, U'a'},
         {1, 1}},
        {"cut-off sequence", "\xE2\x82", {R, R}, {1, 1}},
        {"broken continuation",
         "\xC3"
         "a",
         {R, U'a'},
         {1, 1}},
        {"overlong nul", std::string("\xC0\x80", 2), {R, R}, {1, 1}},
        {"overlong slash", "\xE0\x80\xAF", {R, R, R}, {1, 1, 1}},
        {"surrogate", "\xED\xA0\x80", {R, R, R}, {1, 1, 1}},
        {"past U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}, {1, 1, 1, 1}},
        {"five-byte lead", "\xF8\x88\x80\x80\x80", {R, R, R, R, R}, {1, 1, 1, 1, 1}},
        {"0xFF", "\xFF", {R}, {1}},
    };
    return cases;
}

TEST(Utf8, DecodesValidSequencesAndReadsEachBadByteAsTheReplacementCharacter) {
    for (const Case& c : Cases()) {
        const auto points = DecodeUtf8(c.text);
        std::vector<char32_t> values;
        std::vector<std::size_t> lengths;
        std::size_t offset = 0;
        for (const Utf8CodePoint& point : points) {
            values.push_back(point.value);
            lengths.push_back(point.length);
            EXPECT_EQ(point.offset, offset) << c.name;
            // A bad byte has length 1 and a value of 0x80 or more. A replacement character that is
            // really in the text has length 3 and so counts as valid.
            EXPECT_EQ(point.valid, point.length > 1 || static_cast<unsigned char>(c.text[point.offset]) < 0x80) << c.name;
            offset += point.length;
        }
        EXPECT_EQ(values, c.values) << c.name;
        EXPECT_EQ(lengths, c.lengths) << c.name;

        std::size_t i = 0;
        // NextCodePoint moves `i` past what it read, so `i` must end at the size of the text.
        for (const char32_t value : c.values) EXPECT_EQ(NextCodePoint(c.text, i), value) << c.name;
        EXPECT_EQ(i, c.text.size()) << c.name;

        // For "Az" this is 2 - 1 = 1; an empty text gives 0.
        const std::size_t last = c.lengths.empty() ? 0 : c.text.size() - c.lengths.back();
        EXPECT_EQ(LastCodePointStart(c.text), last) << c.name;
    }
}

TEST(Utf8, EncodesScalarsAndCountsUtf16Units) {
    struct Encoded {
        char32_t value;
        std::string bytes;
    };
    // The surrogate 0xD800 and 0x110000, one past the highest scalar, cannot be encoded and come
    // out as U+FFFD.
    for (const Encoded& e : {Encoded{U'A', "A"}, Encoded{0xE9, "\xC3\xA9"}, Encoded{0x20AC, "\xE2\x82\xAC"},
                             Encoded{0x1F600, "\xF0\x9F\x98\x80"}, Encoded{0xD800, "\xEF\xBF\xBD"}, Encoded{0x110000, "\xEF\xBF\xBD"}}) {
        std::string text;
        AppendCodePoint(text, e.value);
        EXPECT_EQ(text, e.bytes) << static_cast<std::uint32_t>(e.value);
    }
    // A code point past U+FFFF takes two UTF-16 units; every bad byte takes one.
    EXPECT_EQ(Utf16Length("a\xC3\xA9\xF0\x9F\x98\x80"), 4u);
    // Read as an overlong zero, these two bytes would count once.
    EXPECT_EQ(Utf16Length(std::string("\xC0\x80", 2)), 2u);
}

}  // namespace
}  // namespace torvane::platform::engine
