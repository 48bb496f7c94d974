/*
 * Checks how marked-up text turns into positioned quads: size, colour and sprite tags, line
 * breaks, and input that cannot be read. Each test lays out a string with the default font and
 * looks at the width, height, line count or quads. A space makes no quad and neither does a tag
 * that was understood, so the number of quads shows what was taken as plain text.
 */
#include "platform/ui/TextLayout.h"

#include <gtest/gtest.h>

namespace torvane::platform::ui {
namespace {

class TextLayoutTags : public ::testing::Test {
protected:
    void SetUp() override {
        font = Font::Default();
        ASSERT_TRUE(font) << "DejaVu Sans is needed";
    }
    // Returns the one shared layout, which the next call overwrites: copy a number out before
    // laying out something else. A width of 0 means no wrapping.
    TextLayout& Lay(std::string_view text, float width = 0.0f, float size = 40.0f) {
        TextStyle style;
        style.fontSize = size;
        layout.Layout(*font, text, style, {0, 0, width, 100});
        return layout;
    }
    std::shared_ptr<const Font> font;
    TextLayout layout;
};

TEST_F(TextLayoutTags, SizeTagsScaleTheirRun) {
    const float full = Lay("AB").width();
    ASSERT_GT(full, 20.0f);
    // The base size is 40, so 20, -20 and 50% all come to 20, and +40 to 80. The mixed case counts
    // on A and B being almost equally wide. A width of 0 marks the case whose expected value is
    // measured at size 1.
    const struct {
        const char* text;
        float width;
    } cases[] = {
        {"<size=20>AB</size>", full / 2},     {"<size=-20>AB</size>", full / 2},
        {"<size=+40>AB</size>", full * 2},    {"<size=50%>AB</size>", full / 2},
        {"<size=20>A</size>B", full * 3 / 4}, {"<size=-50>AB", 0.0f},  // below the smallest size: one unit, nearly nothing
    };
    for (const auto& c : cases) {
        const float expected = c.width > 0 ? c.width : Lay("AB", 0, 1.0f).width();
        EXPECT_NEAR(Lay(c.text).width(), expected, 0.05f) << c.text;
    }
}

TEST_F(TextLayoutTags, ColourTagsTintTheirGlyphsAndNest) {
    Lay("<color=#FF9900>A<color=#00FF0080>B</color>C</color>D");
    ASSERT_EQ(layout.quads().size(), 4u);
    // Six digits give an opaque colour, while a seventh and eighth set the alpha: 80 is 128. C
    // returns to the outer colour and D to the untagged white.
    const engine::Color32 expected[] = {{255, 153, 0, 255}, {0, 255, 0, 128}, {255, 153, 0, 255}, {255, 255, 255, 255}};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(layout.quads()[i].color, expected[i]) << i;
}

TEST_F(TextLayoutTags, SpriteTagsPlaceAnIconAsWideAsItsPicture) {
    render::PixelImage wide(4, 2, {255, 0, 255, 255});
    Sprites::Add(std::make_shared<Sprite>(Sprite{"TestCoin", std::make_shared<render::Texture>(wide), {0, 0, 1, 1}}));
    const float digits = Lay("12").width();
    Lay("12 <sprite name=TestCoin>");
    // Two digits and the icon; the space adds no quad.
    ASSERT_EQ(layout.quads().size(), 3u);
    const TextLayout::Quad& icon = layout.quads().back();
    ASSERT_TRUE(icon.sprite);
    EXPECT_EQ(icon.sprite->name, "TestCoin");
    EXPECT_NEAR(icon.position.width, icon.position.height * 2.0f, 1e-3f) << "the picture is twice as wide as tall";
    EXPECT_GT(icon.position.x, digits) << "after the digits and the space";
    Lay("<sprite name=\"TestCoin\">");
    EXPECT_EQ(layout.quads().size(), 1u) << "the name may be quoted";
}

TEST_F(TextLayoutTags, LinesBreakAtNewLinesAndWrapAtSpaces) {
    const float oneLine = Lay("A").height();
    EXPECT_EQ(Lay("A\nB").lineCount(), 2);
    EXPECT_NEAR(layout.height(), oneLine * 2, 1e-3f);
    const float word = Lay("wide").width();
    // Two words already need more than twice the width of one, so at 1.5 no line can hold a
    // second.
    EXPECT_EQ(Lay("wide wide wide", word * 1.5f).lineCount(), 3) << "each word on its own line";
    for (const auto& quad : layout.quads()) EXPECT_LE(quad.position.x + quad.position.width, word * 1.5f + 1.0f);
    EXPECT_EQ(Lay("<b>x").quads().size(), 4u) << "a tag the label does not know is shown as written";
    // The ten characters of the opening tag and the x make 11.
    EXPECT_EQ(Lay("<size=big>x</size>").quads().size(), 11u) << "so is a size it cannot read (the closing tag still closes)";
    // The first byte is never valid, the second lacks its continuation byte, and the bracket must
    // survive as itself.
    EXPECT_EQ(Lay("\xFF\xC3(").quads().size(), 3u) << "broken UTF-8 shows placeholders, not a crash";
}

}  // namespace
}  // namespace torvane::platform::ui
