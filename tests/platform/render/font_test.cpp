/*
 * Checks text from UTF-8 to atlas pixels: layout() appends one quad per visible glyph, and the
 * quad's uv points at the place in the atlas where that glyph was baked. Glyphs outside the first
 * set are baked when a layout first needs them, from the font itself or from a fallback file, and
 * the atlas may grow on the way. Many tests use the uv of '?' as a marker, because a character
 * that can't be found is drawn with that glyph. Tests that need DejaVu Sans skip themselves where
 * it isn't installed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

#include "platform/core/log.h"
#include "platform/render/font.h"
#include "platform/render/font_finder.h"

using namespace engine;

namespace {

// Runs every case against both the TrueType font and the built-in one, so
// the fallback lays out as well as the real thing.
class FontTest : public ::testing::TestWithParam<bool> {
protected:
    // The parameter is true for the built-in font. load_default() can itself come back with the
    // built-in one, and then the case is skipped, as it would otherwise test the same font twice
    // under the name DejaVu.
    void SetUp() override {
        font_ = GetParam() ? Font::built_in() : Font::load_default();
        ASSERT_TRUE(font_);
        if (!GetParam() && font_->is_built_in()) GTEST_SKIP() << "DejaVu Sans is not installed";
    }
    std::unique_ptr<Font> font_;
};

// Smallest box around all quads. It starts inside out, so the first quad sets every side; an empty
// list would give a width of -2e9, so callers must have at least one quad.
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
    // Doubling the size need not double the width exactly, so 5 % either way is accepted.
    EXPECT_NEAR(font_->measure_width("Snow Plow", 48), w24 * 2, w24 * 0.05f);
    EXPECT_GT(font_->measure_width("Snow Plow!", 24), w24);
    EXPECT_FLOAT_EQ(font_->measure_width("", 24), 0);
    // The widest line counts.
    EXPECT_FLOAT_EQ(font_->measure_width("ab\nSnow Plow\nc", 24), w24);
    EXPECT_GT(font_->line_height(24), 20);
    EXPECT_LT(font_->ascent(24), font_->line_height(24));
    const Vec2 block = font_->measure("one\ntwo\nthree", TextStyle{});
    // The default style's size is 24, which is why its three lines measure the same as three line
    // heights at 24.
    EXPECT_FLOAT_EQ(block.y, 3 * font_->line_height(24));
}

TEST_P(FontTest, AlignsInsideTheBox) {
    const Rect box{100, 50, 400, 200};
    struct Case {
        HAlign h;
        VAlign v;
    };
    // Three pairs cover each horizontal and each vertical choice once. The two directions are
    // checked separately below, so the other six combinations aren't needed.
    for (const Case c : {Case{HAlign::left, VAlign::top}, Case{HAlign::center, VAlign::middle},
                         Case{HAlign::right, VAlign::bottom}}) {
        TextStyle style;
        style.align = c.h;
        style.valign = c.v;
        std::vector<GlyphQuad> quads;
        const Rect laid = font_->layout("Plow", box, style, quads);
        ASSERT_EQ(quads.size(), 4u);
        const Rect ink = bounds_of(quads);
        // At the default size of 24 this is 4.8. It applies to the horizontal checks, which use
        // the ink; the vertical ones use the laid out block, which is placed to within half a unit
        // because it doesn't depend on the letters' shapes.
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
    const Rect box{0, 0, 160, 1000};
    std::vector<GlyphQuad> quads;
    const Rect laid = font_->layout(text, box, style, quads);
    // The text must have taken at least three lines; the half unit absorbs rounding.
    EXPECT_GT(laid.h, 3 * font_->line_height(24) - 0.5f);
    EXPECT_LE(laid.w, box.w + 0.5f);
    for (const GlyphQuad& q : quads) EXPECT_LE(q.screen.x + q.screen.w, box.w + 2);
    // Non-space glyphs are all there.
    size_t letters = 0;
    // A space moves the pen but yields no quad, so the quads must equal the characters that aren't
    // spaces. A letter lost or doubled at a line break would show here.
    for (char ch : text) letters += ch != ' ' ? 1 : 0;
    EXPECT_EQ(quads.size(), letters);
    // measure() with a wrap width must break lines just as layout() does, or a box sized from the
    // one would not fit the other.
    EXPECT_FLOAT_EQ(font_->measure(text, style, box.w).y, laid.h);

    // A word longer than the box breaks inside the word instead of looping.
    quads.clear();
    // The box is 30 wide at text size 24, so hardly more than a letter or two fits on a line. All
    // 16 letters must still come out, on more than one line.
    const Rect narrow = font_->layout("snowplowsnowplow", {0, 0, 30, 100}, style, quads);
    EXPECT_EQ(quads.size(), 16u);
    EXPECT_GT(narrow.h, font_->line_height(24));
}

TEST_P(FontTest, OddTextDoesNotBreakLayout) {
    std::vector<GlyphQuad> quads;
    // Bad UTF-8, control characters, a lone lead byte at the end.
    const std::string junk = std::string("a\xff\xfe\tb\r\x01") + "\xe2\x82";
    font_->layout(junk, {0, 0, 100, 100}, TextStyle{}, quads);
    // Just the a and the b are sure to give a quad; how many the broken bytes add is left open.
    // What counts is that each uv stays inside the atlas.
    EXPECT_GE(quads.size(), 2u);
    for (const GlyphQuad& q : quads) {
        EXPECT_GE(q.uv.x, 0);
        EXPECT_LE(q.uv.x + q.uv.w, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Fonts, FontTest, ::testing::Values(false, true),
                         [](const auto& test) { return test.param ? "BuiltIn" : "DejaVu"; });

TEST(Font, NonAsciiTextUsesRealGlyphs) {
    auto font = Font::load_default();
    if (font->is_built_in()) GTEST_SKIP() << "DejaVu Sans is not installed";
    std::vector<GlyphQuad> question, accented, euro;
    // The empty box is enough, because without wrapping the text isn't limited by its width and
    // only the glyphs' uvs matter here.
    font->layout("?", {}, TextStyle{}, question);
    font->layout("\xc3\xa9", {}, TextStyle{}, accented);  // é
    font->layout("\xe2\x82\xac", {}, TextStyle{}, euro);  // €
    ASSERT_EQ(accented.size(), 1u);
    ASSERT_EQ(euro.size(), 1u);
    EXPECT_NE(accented[0].uv, question[0].uv);
    EXPECT_NE(euro[0].uv, question[0].uv);
    // A character no font has (U+0378 is unassigned) falls back to '?'.
    std::vector<GlyphQuad> unknown;
    font->layout("\xcd\xb8", {}, TextStyle{}, unknown);
    ASSERT_EQ(unknown.size(), 1u);
    // Equal uvs mean that both quads draw the same piece of the atlas, so the unknown character
    // really is shown as '?'.
    EXPECT_EQ(unknown[0].uv, question[0].uv);
}

TEST(Font, BoldIsWiderThanRegular) {
    auto regular = Font::load_default(false), bold = Font::load_default(true);
    if (regular->is_built_in() || bold->is_built_in()) GTEST_SKIP() << "DejaVu Sans is not installed";
    EXPECT_GT(bold->measure_width("Snow Plow", 24), regular->measure_width("Snow Plow", 24));
    // Different sources rule out that the bold font is the regular file under another setting.
    EXPECT_NE(bold->source(), regular->source());
}

TEST(Font, UnreadableFilesAreReportedNotFatal) {
    std::vector<std::string> lines;
    // Keeps errors alone, so other messages logged during loading don't upset the count of two.
    // The sink writes to a local list by reference and must be removed before that list goes away.
    const int sink = Log::add_sink([&](LogLevel level, std::string_view s) {
        if (level == LogLevel::error) lines.emplace_back(s);
    });
    EXPECT_EQ(Font::from_file("/nonexistent/fonts/Nope.ttf"), nullptr);
    const auto junk = std::filesystem::temp_directory_path() / ("snowplow_font_" + std::to_string(::getpid()) + ".ttf");
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // from_file() reads it.
    std::ofstream(junk) << "definitely not a font file, just text";
    EXPECT_EQ(Font::from_file(junk.string()), nullptr);
    std::filesystem::remove(junk);
    // Removed before the ASSERT below, which leaves the function at once on failure and would
    // otherwise leave a sink pointing at a dead list.
    Log::remove_sink(sink);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("Nope.ttf"), std::string::npos);
    EXPECT_NE(lines[1].find(junk.filename().string()), std::string::npos);
}

TEST(Font, AtlasHasAWhiteTexel) {
    for (const auto& font : {Font::built_in(), Font::load_default()}) {
        const Vec2 uv = font->white_uv();
        const art::Image& atlas = font->atlas();
        // The uv is a fraction of the atlas, so it is multiplied by the size to get the pixel. All
        // four channels must be full, or anything drawn with this texel would be tinted or
        // see-through.
        const art::Rgba8 p = atlas.get(static_cast<int>(uv.x * atlas.width), static_cast<int>(uv.y * atlas.height));
        EXPECT_EQ(p, (art::Rgba8{255, 255, 255, 255})) << font->source();
    }
}

namespace {

// The atlas coverage under a quad: zero when nothing was drawn there.
int inked_texels(const Font& font, const GlyphQuad& q) {
    // Turns the uv rectangle back into atlas pixels and counts those more than half covered, so
    // faint edge pixels don't pass for a glyph.
    const art::Image& atlas = font.atlas();
    int inked = 0;
    for (int y = static_cast<int>(q.uv.y * atlas.height); y < static_cast<int>((q.uv.y + q.uv.h) * atlas.height); ++y)
        for (int x = static_cast<int>(q.uv.x * atlas.width); x < static_cast<int>((q.uv.x + q.uv.w) * atlas.width); ++x)
            inked += atlas.get(x, y).a > 128;
    return inked;
}

// Every glyph of `text` drawn from real ink, none of them the '?' stand-in.
void expect_real_glyphs(const Font& font, std::string_view text, size_t glyphs) {
    // Each glyph must differ from '?' and have more than 4 inked texels; the second check catches
    // a glyph that got a place in the atlas but no pixels. The expected number counts visible
    // glyphs, not bytes or spaces. A failed ASSERT leaves this helper only, and the calling test
    // goes on.
    std::vector<GlyphQuad> question, quads;
    font.layout("?", {}, TextStyle{}, question);
    font.layout(text, {}, TextStyle{}, quads);
    ASSERT_EQ(quads.size(), glyphs) << text;
    for (const GlyphQuad& q : quads) {
        EXPECT_NE(q.uv, question[0].uv) << text;
        EXPECT_GT(inked_texels(font, q), 4) << text;
    }
}

// Encodes one code point in one to three bytes, so it must be below 0x10000. For 0x416 the upper
// part is 0x10 and the lower six bits are 0x16, which gives the bytes D0 96; 0x20AC takes the last
// branch and gives E2 82 AC.
std::string utf8(uint32_t cp) {
    std::string s;
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}

}  // namespace

TEST(Font, OtherScriptsDrawFromTheFontItself) {
    auto font = Font::load_default();
    if (font->is_built_in()) GTEST_SKIP() << "DejaVu Sans is not installed";
    struct Case {
        const char* text;
        size_t glyphs;
    };
    // The last word is split into several literals because a hex escape takes in every hex digit
    // that follows, and "d" is one. Its 7 bytes make 4 glyphs.
    for (const Case c : {Case{"\xd0\xa1\xd0\xbd\xd0\xb5\xd0\xb3", 4},             // Снег
                         Case{"\xce\xa7\xce\xb9\xcf\x8c\xce\xbd\xce\xb9", 5},     // Χιόνι
                         Case{"\xc5\x81\xc3\xb3" "d" "\xc5\xba", 4}}) {         // Łódź
        expect_real_glyphs(*font, c.text, c.glyphs);
    }
    // Baked once: the same text lays out the same way again.
    std::vector<GlyphQuad> first, again;
    font->layout("\xd0\xa1\xd0\xbd\xd0\xb5\xd0\xb3", {}, TextStyle{}, first);
    font->layout("\xd0\xa1\xd0\xbd\xd0\xb5\xd0\xb3", {}, TextStyle{}, again);
    ASSERT_EQ(first.size(), again.size());
    // The same uvs show that the second layout reused the baked glyphs instead of adding new
    // copies to the atlas.
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i].uv, again[i].uv);
}

TEST(Font, CharactersTheFontLacksComeFromItsFallback) {
    const std::string dejavu = Font::find_font_file("DejaVuSans.ttf");
    if (dejavu.empty()) GTEST_SKIP() << "DejaVu Sans is not installed";
    // The built-in font has ASCII only: Cyrillic must come from the fallback.
    auto font = Font::built_in();
    std::vector<uint32_t> asked;
    // Notes each character the font asks for and answers with a font file, or with an empty string
    // for "no font has it".
    font->set_fallback([&](uint32_t cp) {
        asked.push_back(cp);
        return cp == 0x378 ? std::string() : dejavu;  // U+0378 is unassigned
    });
    // Four characters but three glyphs, as the space has no quad. Only 0x416 was asked for, so the
    // ASCII letters never reached the fallback.
    expect_real_glyphs(*font, "\xd0\x96 ok", 3);  // Ж ok
    EXPECT_EQ(font->fallback_sources(), std::vector<std::string>{dejavu});
    EXPECT_EQ(asked, std::vector<uint32_t>{0x416});
    // A face already loaded answers before the finder is asked again, and a
    // character nobody has is asked for once, then stays '?'.
    asked.clear();
    // The first letter is new but the loaded DejaVu face has it, and the second was baked above.
    // Neither may lead to a question, which the final check on asked confirms.
    expect_real_glyphs(*font, "\xd0\x98\xd0\x96", 2);  // ИЖ
    std::vector<GlyphQuad> question, unassigned;
    font->layout("?", {}, TextStyle{}, question);
    // layout() adds to the list without clearing it, so two rounds leave two quads. asked holds
    // 0x378 once, so the failed search was remembered.
    for (int i = 0; i < 2; ++i) font->layout("\xcd\xb8", {}, TextStyle{}, unassigned);
    ASSERT_EQ(unassigned.size(), 2u);
    EXPECT_EQ(unassigned[0].uv, question[0].uv);
    EXPECT_EQ(asked, std::vector<uint32_t>{0x378});
}

TEST(Font, AtlasGrowsForManyNewGlyphsAndKeepsTheOldOnes) {
    auto font = Font::load_default();
    if (font->is_built_in()) GTEST_SKIP() << "DejaVu Sans is not installed";
    std::vector<GlyphQuad> before;
    font->layout("Snow", {}, TextStyle{}, before);
    const int height_before = font->atlas().height;
    // Kept in pixels because a uv changes when the atlas grows. A glyph at row 128 has v = 0.25 in
    // an atlas 512 high but 0.125 in one 1024 high, though it hasn't moved.
    std::vector<std::pair<int, int>> pixels_before;  // the old glyphs' atlas pixels
    for (const GlyphQuad& q : before)
        pixels_before.emplace_back(static_cast<int>(q.uv.x * font->atlas().width),
                                   static_cast<int>(q.uv.y * font->atlas().height));
    // Latin Extended, Greek and Cyrillic: far more than the spare rows hold.
    std::string many;
    // These are 1,072 code points, from 0x100 to 0x52F, each two bytes long in UTF-8.
    for (uint32_t cp = 0x100; cp < 0x530; ++cp) many += utf8(cp);
    std::vector<GlyphQuad> quads;
    font->layout(many, {}, TextStyle{}, quads);
    // An ASSERT, since without growth the checks after it would prove nothing.
    ASSERT_GT(font->atlas().height, height_before);
    std::vector<GlyphQuad> after;
    // Laid out afresh because the quads in before hold uvs for the old atlas height and can't be
    // used with the larger one.
    font->layout("Snow", {}, TextStyle{}, after);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(static_cast<int>(after[i].uv.x * font->atlas().width), pixels_before[i].first);
        EXPECT_EQ(static_cast<int>(after[i].uv.y * font->atlas().height), pixels_before[i].second);
        EXPECT_GT(inked_texels(*font, after[i]), 4);
    }
    expect_real_glyphs(*font, "\xd0\xaf\xcf\x89\xc4\xa6", 3);  // Я ω Ħ, baked late
    // The white texel's uv has to be asked for again after growth, for the same reason as the
    // glyphs'.
    const Vec2 uv = font->white_uv();
    EXPECT_EQ(font->atlas().get(static_cast<int>(uv.x * font->atlas().width), static_cast<int>(uv.y * font->atlas().height)),
              (art::Rgba8{255, 255, 255, 255}));
}

TEST(FontFinder, FontconfigFindsAFontForACharacter) {
    if (!FontFinder::available()) GTEST_SKIP() << "fontconfig is not installed";
    if (Font::find_font_file("DejaVuSans.ttf").empty()) GTEST_SKIP() << "DejaVu Sans is not installed";
    EXPECT_NE(FontFinder::match("DejaVu Sans", false).find("DejaVuSans"), std::string::npos);
    const std::string cyrillic = FontFinder::covering(0x416, "DejaVu Sans", false);
    ASSERT_FALSE(cyrillic.empty());
    auto font = Font::built_in();
    // Gives the found file for any character, which is enough as the text has just one. Drawing it
    // proves that the file really contains the letter, not merely that fontconfig named one.
    font->set_fallback([&](uint32_t) { return cyrillic; });
    expect_real_glyphs(*font, "\xd0\x96", 1);
    // An empty string is the answer when no font covers the character, the same sign that the
    // fallback in the test above uses.
    EXPECT_EQ(FontFinder::covering(0x378, "DejaVu Sans", false), "");  // unassigned
}

TEST(Font, FitKeepsLongLabelsInsideTheirBox) {
    auto font = Font::load_default();
    if (font->is_built_in()) GTEST_SKIP() << "DejaVu Sans is not installed";
    const std::string long_label = "CONTINUE TO THE NEXT LEVEL";
    // All cases ask for size 40 and differ in text, box and wrapping. Together they fix the order
    // of choices: keep the style if it fits, wrap at spaces if that helps, never split a word, and
    // shrink when nothing else is enough.
    struct Case {
        const char* what;
        std::string text;
        Rect box;
        bool wrap;               // the style asked for
        bool expect_wrapped;  // what fit chose
        bool expect_smaller;
    };
    const Case cases[] = {
        {"short label, as given", "OK", {0, 0, 300, 60}, false, false, false},
        {"long label, flat button: one smaller line", long_label, {0, 0, 300, 30}, false, false, true},
        {"long label, tall button: wrapped at spaces", long_label, {0, 0, 300, 160}, false, true, false},
        {"one long word, tall button: never split", "SNOWPLOWINGCHAMPIONSHIP", {0, 0, 150, 200}, false, false, true},
        {"wrapped block taller than its box: smaller", long_label + " " + long_label, {0, 0, 200, 70}, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TextStyle style;
        style.size = 40;
        style.wrap = c.wrap;
        style.align = HAlign::center;
        // fit() returns a changed copy of the style and places nothing, so the result is laid out
        // below to see that it really stays in the box.
        const TextStyle fitted = font->fit(c.text, c.box, style);
        EXPECT_EQ(fitted.wrap, c.expect_wrapped);
        if (c.expect_smaller) EXPECT_LT(fitted.size, style.size);
        else EXPECT_FLOAT_EQ(fitted.size, style.size);
        std::vector<GlyphQuad> quads;
        font->layout(c.text, c.box, fitted, quads);
        const Rect ink = bounds_of(quads);
        // One unit of slack on each side for rounding of glyph positions. The height is checked
        // only for wrapped text, against the block measured at the box's width.
        EXPECT_GE(ink.x, c.box.x - 1);
        EXPECT_LE(ink.x + ink.w, c.box.x + c.box.w + 1);
        if (fitted.wrap) EXPECT_LE(font->measure(c.text, fitted, c.box.w).y, c.box.h + 0.5f);
        // Not smaller than needed: a tenth larger no longer fits.
        TextStyle larger = fitted;
        larger.size *= 1.1f;
        // Asking again at 1.1 times the fitted size must give a different size, or the first
        // answer was smaller than it had to be. Cases that kept the size asked for are left out,
        // since there the style itself sets the ceiling.
        if (c.expect_smaller) EXPECT_NE(font->fit(c.text, c.box, larger).size, larger.size);
    }
    // Wrapping was chosen because it reads larger than the single line.
    TextStyle style;
    style.size = 40;
    const float flat = font->fit(long_label, {0, 0, 300, 30}, style).size;
    // In the tall box the label keeps its 40, as the third case shows, so this holds when the
    // single line had to shrink below about 30.8.
    EXPECT_GT(font->fit(long_label, {0, 0, 300, 160}, style).size, flat * 1.3f);
}
