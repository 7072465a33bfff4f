/*
 * Measures and lays out text and checks the glyph quads that come back: their number, their place
 * in the box and their place in the atlas. The cases in FontTest run once for each of two fonts
 * and so stick to rules that both must keep, with tolerances in place of exact pixels. The plain
 * Font tests load what they need themselves and cover real glyphs, bold, bad files and the atlas.
 * Where DejaVu Sans is missing, load_default hands back the built-in font, and tests that depend
 * on the real one skip.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

#include "platform/core/log.h"
#include "platform/render/font.h"

using namespace engine;

namespace {

// Runs every case against both the TrueType font and the built-in one, so
// the fallback lays out as well as the real thing.
class FontTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        font_ = GetParam() ? Font::built_in() : Font::load_default();
        ASSERT_TRUE(font_);
        // Without the skip a machine lacking the font would run the built-in one twice and report
        // one of the runs as DejaVu. The assertion above comes first because font_ is used here.
        if (!GetParam() && font_->is_built_in()) GTEST_SKIP() << "DejaVu Sans is not installed";
    }
    std::unique_ptr<Font> font_;
};

// Starts from limits turned inside out, so the first quad sets all four. With no quads the width
// and height come out hugely negative, so callers check the count first.
Rect bounds_of(const std::vector<GlyphQuad>& quads) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const GlyphQuad& q : quads) {
        x0 = std::min(x0, q.screen.x);
        y0 = std::min(y0, q.screen.y);
        x1 = std::max(x1, q.screen.x + q.screen.w);
        y1 = std::max(y1, q.screen.y + q.screen.h);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

TEST_P(FontTest, MeasuresScaleWithSizeAndText) {
    const float w24 = font_->measure_width("Snow Plow", 24);
    EXPECT_GT(w24, 24);
    // Glyph widths may be rounded differently at each size, so doubling the size need not double
    // the width exactly.
    EXPECT_NEAR(font_->measure_width("Snow Plow", 48), w24 * 2, w24 * 0.05f);
    EXPECT_GT(font_->measure_width("Snow Plow!", 24), w24);
    EXPECT_FLOAT_EQ(font_->measure_width("", 24), 0);
    // The widest line counts.
    EXPECT_FLOAT_EQ(font_->measure_width("ab\nSnow Plow\nc", 24), w24);
    EXPECT_GT(font_->line_height(24), 20);
    EXPECT_LT(font_->ascent(24), font_->line_height(24));
    const Vec2 block = font_->measure("one\ntwo\nthree", TextStyle{});
    // Three lines make three line heights. The comparison with size 24 also fixes that as the
    // default size of a TextStyle.
    EXPECT_FLOAT_EQ(block.y, 3 * font_->line_height(24));
}

TEST_P(FontTest, AlignsInsideTheBox) {
    const Rect box{100, 50, 400, 200};
    struct Case {
        HAlign h;
        VAlign v;
    };
    // Three cases are enough to use each horizontal and each vertical setting once. The two
    // directions are checked separately below.
    for (const Case c : {Case{HAlign::left, VAlign::top}, Case{HAlign::center, VAlign::middle},
                         Case{HAlign::right, VAlign::bottom}}) {
        TextStyle style;
        style.align = c.h;
        style.valign = c.v;
        std::vector<GlyphQuad> quads;
        const Rect laid = font_->layout("Plow", box, style, quads);
        ASSERT_EQ(quads.size(), 4u);
        const Rect ink = bounds_of(quads);
        // At size 24 this is 4.8 pixels. Across, the ink itself is measured, so room is needed for
        // the gap beside a letter. Up and down, the returned rectangle is used, because the height
        // of the ink depends on which letters are in the word.
        const float slack = 0.2f * style.size;  // side bearings and rounding
        if (c.h == HAlign::left) {
            EXPECT_NEAR(ink.x, box.x, slack);
        }
        if (c.h == HAlign::center) {
            EXPECT_NEAR(ink.x + ink.w / 2, box.x + box.w / 2, slack);
        }
        if (c.h == HAlign::right) {
            EXPECT_NEAR(ink.x + ink.w, box.x + box.w, slack);
        }
        if (c.v == VAlign::top) {
            EXPECT_NEAR(laid.y, box.y, 0.5f);
        }
        if (c.v == VAlign::middle) {
            EXPECT_NEAR(laid.y + laid.h / 2, box.y + box.h / 2, 0.5f);
        }
        if (c.v == VAlign::bottom) {
            EXPECT_NEAR(laid.y + laid.h, box.y + box.h, 0.5f);
        }
        // Ink stays within the line's box.
        EXPECT_GE(ink.y, laid.y - 1);
        EXPECT_LE(ink.y + ink.h, laid.y + laid.h + 1);
    }
}

TEST_P(FontTest, WrapsAtSpacesToFitTheWidth) {
    const std::string text = "clear the snow from every road before the morning traffic";
    TextStyle style;
    style.wrap = true;
    // Very tall, so that the width alone limits the text.
    const Rect box{0, 0, 160, 1000};
    std::vector<GlyphQuad> quads;
    const Rect laid = font_->layout(text, box, style, quads);
    EXPECT_GT(laid.h, 3 * font_->line_height(24) - 0.5f);
    EXPECT_LE(laid.w, box.w + 0.5f);
    for (const GlyphQuad& q : quads) EXPECT_LE(q.screen.x + q.screen.w, box.w + 2);
    // Non-space glyphs are all there.
    size_t letters = 0;
    for (char ch : text) letters += ch != ' ' ? 1 : 0;
    // Spaces take up width but make no quad, also where a line is broken, so the letters alone are
    // counted.
    EXPECT_EQ(quads.size(), letters);
    // Measuring and laying out have to agree on where lines break, or a caller that reserves room
    // from measure() would get the wrong height.
    EXPECT_FLOAT_EQ(font_->measure(text, style, box.w).y, laid.h);

    // A word longer than the box breaks inside the word instead of looping.
    quads.clear();
    const Rect narrow = font_->layout("snowplowsnowplow", {0, 0, 30, 100}, style, quads);
    EXPECT_EQ(quads.size(), 16u);
    EXPECT_GT(narrow.h, font_->line_height(24));
}

TEST_P(FontTest, OddTextDoesNotBreakLayout) {
    std::vector<GlyphQuad> quads;
    // Bad UTF-8, control characters, a lone lead byte at the end.
    const std::string junk = std::string("a\xff\xfe\tb\r\x01") + "\xe2\x82";
    font_->layout(junk, {0, 0, 100, 100}, TextStyle{}, quads);
    // At least the readable a and b must come out. How many marks the bad bytes turn into is left
    // open.
    EXPECT_GE(quads.size(), 2u);
    for (const GlyphQuad& q : quads) {
        EXPECT_GE(q.uv.x, 0);
        EXPECT_LE(q.uv.x + q.uv.w, 1);
    }
}

// The names replace gtest's plain 0 and 1, so a failure says which font it was. False stands for
// DejaVu, as in SetUp.
INSTANTIATE_TEST_SUITE_P(Fonts, FontTest, ::testing::Values(false, true),
                         [](const auto& test) { return test.param ? "BuiltIn" : "DejaVu"; });

TEST(Font, NonAsciiTextUsesRealGlyphs) {
    auto font = Font::load_default();
    if (font->is_built_in()) GTEST_SKIP() << "DejaVu Sans is not installed";
    std::vector<GlyphQuad> question, accented, euro;
    font->layout("?", {}, TextStyle{}, question);
    font->layout("\xc3\xa9", {}, TextStyle{}, accented);  // é
    font->layout("\xe2\x82\xac", {}, TextStyle{}, euro);  // €
    ASSERT_EQ(accented.size(), 1u);
    ASSERT_EQ(euro.size(), 1u);
    // The place in the atlas tells which glyph was used. All the texts are laid out by the same
    // font object, so equal uv means the same picture, and a fallback to the question mark would
    // show here.
    EXPECT_NE(accented[0].uv, question[0].uv);
    EXPECT_NE(euro[0].uv, question[0].uv);
    // Unknown characters fall back to '?'.
    std::vector<GlyphQuad> unknown;
    font->layout("\xe4\xb8\xad", {}, TextStyle{}, unknown);
    // Three bytes make one character and so one quad. Reading byte by byte would give three.
    ASSERT_EQ(unknown.size(), 1u);
    EXPECT_EQ(unknown[0].uv, question[0].uv);
}

TEST(Font, BoldIsWiderThanRegular) {
    auto regular = Font::load_default(false), bold = Font::load_default(true);
    // Either one may have fallen back, and comparing a real font with the built-in one would say
    // nothing about bold.
    if (regular->is_built_in() || bold->is_built_in()) GTEST_SKIP() << "DejaVu Sans is not installed";
    EXPECT_GT(bold->measure_width("Snow Plow", 24), regular->measure_width("Snow Plow", 24));
    EXPECT_NE(bold->source(), regular->source());
}

TEST(Font, UnreadableFilesAreReportedNotFatal) {
    std::vector<std::string> lines;
    // The sink writes into a local vector, so it has to be removed before the test returns.
    // Between adding and removing it the checks are EXPECT, because a failed ASSERT would leave
    // early with the sink still in place.
    const int sink = Log::add_sink([&](LogLevel level, std::string_view s) {
        if (level == LogLevel::error) lines.emplace_back(s);
    });
    EXPECT_EQ(Font::from_file("/nonexistent/fonts/Nope.ttf"), nullptr);
    const auto junk = std::filesystem::temp_directory_path() / ("snowplow_font_" + std::to_string(::getpid()) + ".ttf");
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // font loader reads it.
    std::ofstream(junk) << "definitely not a font file, just text";
    EXPECT_EQ(Font::from_file(junk.string()), nullptr);
    std::filesystem::remove(junk);
    Log::remove_sink(sink);
    // Exactly one error for each file. This has to stop the test on failure, since the next lines
    // index into the vector.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("Nope.ttf"), std::string::npos);
    EXPECT_NE(lines[1].find(junk.filename().string()), std::string::npos);
}

TEST(Font, AtlasHasAWhiteTexel) {
    for (const auto& font : {Font::built_in(), Font::load_default()}) {
        const Vec2 uv = font->white_uv();
        const art::Image& atlas = font->atlas();
        // uv runs from 0 to 1 over the atlas, so multiplying by its size and cutting off the
        // fraction gives the pixel. It must be pure white and fully opaque in both fonts.
        const art::Rgba8 p = atlas.get(static_cast<int>(uv.x * atlas.width), static_cast<int>(uv.y * atlas.height));
        EXPECT_EQ(p, (art::Rgba8{255, 255, 255, 255})) << font->source();
    }
}
