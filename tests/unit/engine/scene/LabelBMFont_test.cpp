// Bitmap-font label layout without GL: where each glyph quad sits, what it
// samples, how lines break and align, and what it submits.
#include "engine/scene/LabelBMFont.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/formats/BitmapFont.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "unit/engine/formats/FormatsFixture.h"

namespace eng {
namespace {

using formats_test::fixturePath;

// The fixture font: lineHeight 16; A: 10 wide, advance 10; B: 9 wide,
// xoffset 1, advance 10; V: 11 wide, xoffset -1, advance 9; space: advance 4;
// kerning A→V −2, V→A −1; all glyphs 12 high at yoffset 2.
class LabelBMFontTest : public ::testing::Test {
protected:
    // A width of 0 sets no limit on the lines. A failed load is reported here but null is still
    // returned, since gtest's ASSERT macros cannot be used in a function that returns a value.
    LabelBMFont* make(const std::string& text, float width = 0,
                      TextHAlignment align = TextHAlignment::LEFT) {
        LabelBMFont* l = LabelBMFont::create(text, fixturePath("font.fnt"), width, align);
        EXPECT_NE(l, nullptr);
        return l;
    }
    // Left and right edge of glyph i.
    static std::pair<float, float> span(const LabelBMFont* l, size_t i) {
        // Edges are in the label's own space, where x = 0 is the left side of its content.
        return {l->getGlyphQuad(i).bl.x, l->getGlyphQuad(i).tr.x};
    }
    // Labels made by a test stay alive until the fixture is destroyed, so several can be compared
    // side by side.
    AutoreleasePool pool;
};

TEST_F(LabelBMFontTest, GlyphsSitOnThePenWithOffsetsKerningAndUVs) {
    LabelBMFont* l = make("AB");
    ASSERT_EQ(l->getGlyphCount(), 2u);
    EXPECT_EQ(span(l, 0), std::make_pair(0.f, 10.f));
    EXPECT_EQ(span(l, 1), std::make_pair(11.f, 20.f));  // pen 10 + xoffset 1
    const auto& a = l->getGlyphQuad(0);
    EXPECT_EQ(a.tl.y, 14);  // line top 16 − yoffset 2
    EXPECT_EQ(a.bl.y, 2);
    EXPECT_FLOAT_EQ(a.tl.u, 0);
    EXPECT_FLOAT_EQ(a.tl.v, 0);
    EXPECT_FLOAT_EQ(a.br.u, 10.f / 32);
    EXPECT_FLOAT_EQ(a.br.v, 12.f / 16);
    // The pen ends at 10 + 10 = 20, which is also the right edge of B, 10 + 1 + 9. The height is
    // one full line, not the 12 of the glyphs.
    EXPECT_EQ(l->getContentSize(), Size(20, 16));
    EXPECT_EQ(l->getAnchorPoint(), Vec2(0.5f, 0.5f));

    LabelBMFont* kerned = make("AV");
    EXPECT_EQ(span(kerned, 1), std::make_pair(7.f, 18.f));  // 10 − 2 kerning − 1 xoffset
    // V ends at 7 + 11 = 18 while the pen stops at 10 − 2 + 9 = 17, so the content width has to
    // take the larger of the two.
    EXPECT_EQ(kerned->getContentSize().width, 18) << "the glyph reaches past the pen";

    // The font has no Z. It adds neither a quad nor an advance, so B sits exactly where it does in
    // "AB".
    LabelBMFont* missing = make("AZB");
    EXPECT_EQ(missing->getGlyphCount(), 2u) << "characters missing from the font are skipped";
    EXPECT_EQ(span(missing, 1), span(l, 1));
}

TEST_F(LabelBMFontTest, NewlinesStackLinesFromTheTop) {
    LabelBMFont* l = make("A\nB");
    EXPECT_EQ(l->getLineCount(), 2u);
    EXPECT_EQ(l->getContentSize(), Size(10, 32));
    // y grows upwards and the first line is the top one: of 32 in all, A's top is 32 − 2 = 30 and
    // B's, one line lower, is 16 − 2 = 14.
    EXPECT_EQ(l->getGlyphQuad(0).tl.y, 30);
    EXPECT_EQ(l->getGlyphQuad(1).tl.y, 14);
    EXPECT_EQ(l->getGlyphQuad(1).bl.x, 1) << "each line starts at the left again";

    // An empty text has no lines at all, not one empty line, so its height is 0.
    LabelBMFont* empty = make("");
    EXPECT_EQ(empty->getLineCount(), 0u);
    EXPECT_EQ(empty->getContentSize(), Size(0, 0));
    EXPECT_EQ(empty->getGlyphCount(), 0u);
}

TEST_F(LabelBMFontTest, MaxWidthBreaksLines) {
    struct Case {
        const char* text;
        float width;
        bool anywhere;
        size_t lines;
        float contentWidth;
    };
    // A and B advance by 10 and have no kerning between them, so widths add up simply. In "AB AB"
    // at 25 the first line is 10 + 10 + 4 = 24 with its space kept, or 20 with it dropped. In "AB
    // ABAB" at 35 the whole text would take 64, so the second word moves down and its 40 sets the
    // width, although that is over the limit.
    const Case cases[] = {
        {"ABAB", 0, true, 1, 40},      // no limit
        {"ABAB", 25, true, 2, 20},     // the third glyph would reach 30
        {"ABAB", 12, true, 4, 10},     // narrower than any pair: one glyph a line
        {"AB", 1, true, 2, 10},        // narrower than a glyph still places it
        {"AB AB", 25, true, 2, 24},    // the first line keeps its trailing space
        {"AB AB", 25, false, 2, 20},   // at spaces only: the space goes
        {"ABABAB", 25, false, 1, 60},  // one word wider than the line stays whole
        {"AB ABAB", 35, false, 2, 40},
    };
    for (const Case& c : cases) {
        LabelBMFont* l = make(c.text, c.width);
        l->setLineBreakWithoutSpace(c.anywhere);
        SCOPED_TRACE(std::string(c.text) + " width " + std::to_string(c.width));
        EXPECT_EQ(l->getLineCount(), c.lines);
        EXPECT_EQ(l->getContentSize().width, c.contentWidth);
        EXPECT_EQ(l->getContentSize().height, 16.f * float(c.lines));
        size_t glyphs = 0;
        for (const char* p = c.text; *p; ++p) glyphs += *p != ' ';
        EXPECT_EQ(l->getGlyphCount(), glyphs) << "breaking never loses a glyph";
        // The limit holds only when a break may fall anywhere and one glyph fits. Breaking at
        // spaces lets a long word run over, and a line always takes at least one glyph.
        if (c.anywhere && c.width > 10) {
            for (size_t i = 0; i < l->getGlyphCount(); ++i)
                EXPECT_LE(l->getGlyphQuad(i).tr.x, c.width);
        }
    }
}

TEST_F(LabelBMFontTest, ANewTextLaysOutAsInAFreshLabel) {
    // One label told text after text (a score counting up, a message
    // changing) keeps nothing of the texts before.
    const char* const texts[] = {"AB AB AVA", "A", "", "BA\nAV", "AB ABAB AB", "VAVAV"};
    for (bool anywhere : {true, false}) {
        LabelBMFont* reused = make("", 25, TextHAlignment::CENTER);
        reused->setLineBreakWithoutSpace(anywhere);
        for (const char* text : texts) {
            reused->setString(text);
            LabelBMFont* fresh = make(text, 25, TextHAlignment::CENTER);
            // The break rule is set after the text here but before it on the reused label. Equal
            // results show that the order of the two calls does not matter.
            fresh->setLineBreakWithoutSpace(anywhere);
            SCOPED_TRACE(std::string(text) + (anywhere ? " anywhere" : " at spaces"));
            EXPECT_EQ(reused->getLineCount(), fresh->getLineCount());
            EXPECT_EQ(reused->getContentSize(), fresh->getContentSize());
            // The loop below indexes both labels by one count, so a mismatch has to end the test
            // before a glyph is read that does not exist.
            ASSERT_EQ(reused->getGlyphCount(), fresh->getGlyphCount());
            for (size_t i = 0; i < fresh->getGlyphCount(); ++i) {
                EXPECT_EQ(span(reused, i), span(fresh, i)) << "glyph " << i;
                EXPECT_EQ(reused->getGlyphQuad(i).tl.y, fresh->getGlyphQuad(i).tl.y);
            }
        }
    }
}

TEST_F(LabelBMFontTest, ChangesBetweenDrawsShowAsTheLastOfThemInAFreshLabel) {
    // The quads are made when the label is next drawn or read, however many
    // changes came since: the last text, width, alignment and colour count.
    LabelBMFont* l = make("VAVAV");
    Renderer r;
    r.beginFrame(Size(480, 800), 480, 800);
    l->visit(&r, AffineTransform::IDENTITY);
    r.endFrame();
    // Drawing once first gives the label finished quads, so the changes below have something out
    // of date to replace.
    ASSERT_EQ(r.stats().quads, 5u);

    l->setString("A");
    l->setColor(Color3B(255, 0, 0));
    l->setString("AB AB");
    l->setWidth(25);
    l->setAlignment(TextHAlignment::RIGHT);
    l->setOpacity(128);
    l->setString("AB AV\nB");
    // The size is read before the next draw, so it cannot depend on the quads having been rebuilt
    // by one.
    EXPECT_EQ(l->getContentSize(), make("AB AV\nB", 25, TextHAlignment::RIGHT)->getContentSize())
        << "the size is known at once";
    r.beginFrame(Size(480, 800), 480, 800);
    l->visit(&r, AffineTransform::IDENTITY);
    r.endFrame();
    LabelBMFont* fresh = make("AB AV\nB", 25, TextHAlignment::RIGHT);
    // The new text also has five visible glyphs, as spaces and newlines make no quad. The count
    // would be 10 if it ran on from the first frame, so this relies on it starting afresh with
    // each frame.
    EXPECT_EQ(r.stats().quads, fresh->getGlyphCount());
    ASSERT_EQ(l->getGlyphCount(), fresh->getGlyphCount());
    for (size_t i = 0; i < fresh->getGlyphCount(); ++i) {
        EXPECT_EQ(span(l, i), span(fresh, i)) << "glyph " << i;
        EXPECT_EQ(l->getGlyphQuad(i).tl.y, fresh->getGlyphQuad(i).tl.y) << "glyph " << i;
        // Full red at opacity 128 is stored as 255 × 128 / 255 = 128, with alpha 128. The colour
        // was set before later texts, so it must survive them.
        EXPECT_EQ(l->getGlyphQuad(i).tr.color, Color4B(128, 0, 0, 128)) << "glyph " << i;
    }
}

TEST_F(LabelBMFontTest, ANewLabelTakesThePageTheTextureCacheHoldsNow) {
    // Labels in one font share where its pages were found; once the
    // texture cache forgets or reloads them, a new label must not be given
    // the old texture.
    const std::string page = BitmapFont::load(fixturePath("font.fnt")).pageList.at(0).path;
    LabelBMFont* before = make("A");
    ASSERT_NE(before->getTexture(), nullptr);
    EXPECT_EQ(make("B")->getTexture(), before->getTexture()) << "one page, one texture";
    // The first label stays in the pool past this call, so its texture can still be compared with
    // the one a new label gets.
    TextureCache::getInstance().removeAllTextures();
    LabelBMFont* after = make("A");
    ASSERT_NE(after->getTexture(), nullptr);
    EXPECT_EQ(after->getTexture(), TextureCache::getInstance().getRegion(page).texture);
    EXPECT_NE(after->getTexture(), before->getTexture()) << "the forgotten texture came back";
}

TEST_F(LabelBMFontTest, AlignmentShiftsShorterLines) {
    struct Case {
        TextHAlignment align;
        float x;
    };
    // The lines are 20 and 10 wide, which leaves 10 to spare on the second: none of it goes to the
    // left of the text, or half, or all. Glyph 2 is the A of that line, as the newline makes no
    // glyph.
    for (const Case& c : {Case{TextHAlignment::LEFT, 0}, Case{TextHAlignment::CENTER, 5},
                          Case{TextHAlignment::RIGHT, 10}}) {
        LabelBMFont* l = make("AB\nA", 0, c.align);
        ASSERT_EQ(l->getGlyphCount(), 3u);
        EXPECT_EQ(l->getGlyphQuad(2).bl.x, c.x);
        EXPECT_EQ(l->getGlyphQuad(0).bl.x, 0) << "the widest line does not move";
    }
}

TEST_F(LabelBMFontTest, ColourAndOpacityReachTheVerticesAndCascade) {
    LabelBMFont* l = make("A");
    l->setColor(Color3B(255, 0, 0));
    l->setOpacity(128);
    Color4B c = l->getGlyphQuad(0).tr.color;
    EXPECT_EQ(c, Color4B(128, 0, 0, 128)) << "page textures are premultiplied";

    Node* parent = Node::create();
    // The parent's opacity reaches the label only through cascading, so this is switched on before
    // the parent is faded.
    parent->setCascadeOpacityEnabled(true);
    parent->addChild(l);
    parent->setOpacity(0);
    EXPECT_EQ(l->getGlyphQuad(0).bl.color.a, 0);

    // The second glyph did not exist when the parent was faded, so its alpha of 0 must come from
    // the label's current displayed opacity, not from old vertices.
    l->setString("AB");
    EXPECT_EQ(l->getGlyphQuad(1).bl.color.a, 0) << "a new text keeps the colour";
}

TEST_F(LabelBMFontTest, DrawSubmitsOneQuadPerGlyphInWorldSpace) {
    LabelBMFont* l = make("AV\nB");
    l->setPosition(100, 50);
    Renderer r;
    r.beginFrame(Size(480, 800), 480, 800);
    l->visit(&r, AffineTransform::IDENTITY);
    r.endFrame();
    // The newline adds no quad, so three glyphs in two lines make three quads, all from one
    // texture and therefore in one batch.
    EXPECT_EQ(r.stats().quads, 3u);
    EXPECT_EQ(r.stats().drawCalls, 1u) << "one page, one batch";
    ASSERT_EQ(r.batches().size(), 1u);
    EXPECT_EQ(r.batches()[0].texture, l->getTexture());
}

TEST_F(LabelBMFontTest, BadFontsGiveNoLabelAndMissingPagesDrawNothing) {
    EXPECT_EQ(LabelBMFont::create("A", "fonts/none.fnt"), nullptr);
    EXPECT_EQ(LabelBMFont::create("A", fixturePath("sheet.png")), nullptr);

    // A label created without a font is valid but has nothing to lay out with: setting a text is
    // allowed and gives no glyphs.
    LabelBMFont* blank = LabelBMFont::create();
    ASSERT_NE(blank, nullptr);
    blank->setString("AB");
    EXPECT_EQ(blank->getGlyphCount(), 0u);
    EXPECT_FALSE(blank->setFntFile("fonts/none.fnt"));

    std::string path = ::testing::TempDir() + "nopage_" + std::to_string(::getpid()) + ".fnt";
    {
        std::ofstream f(path);
        // This font is well formed and knows only the letter A, but its page names a picture that
        // does not exist. Loading must succeed and only the drawing be lost.
        f << "common lineHeight=10 base=8 scaleW=16 scaleH=16 pages=1\n"
             "page id=0 file=\"missing.png\"\n"
             "char id=65 x=0 y=0 width=5 height=5 xoffset=0 yoffset=0 xadvance=6 page=0 chnl=15\n";
    }
    LabelBMFont* l = LabelBMFont::create("AAA", path);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->getGlyphCount(), 0u);
    // Layout needs only the font's numbers: three advances of 6 make 18, and one line is 10 high.
    EXPECT_EQ(l->getContentSize(), Size(18, 10)) << "the text still takes its room";
    std::remove(path.c_str());
    // Drops the parsed fonts, so that no later test in this process is given data from the file
    // just deleted.
    LabelBMFont::purgeCachedData();
}

}  // namespace
}  // namespace eng
