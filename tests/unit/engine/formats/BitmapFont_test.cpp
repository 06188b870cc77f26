/*
 * Checks the reader for text bitmap fonts: what it takes from a complete file, what it drops from
 * a damaged one, and how kerning pairs are stored. Parsing goes line by line, so a bad line costs
 * only itself and the lines around it still count. Page files are resolved against the folder of
 * the font file. A font without any characters counts as empty, which is also the result for input
 * that cannot be read.
 */
#include "engine/formats/BitmapFont.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <utility>

#include "FormatsFixture.h"

using eng::BitmapFont;
using eng::BitmapFontChar;
using formats_test::fixturePath;
using formats_test::readFixture;

namespace {

TEST(BitmapFont, ReadsTheTextFormat) {
    BitmapFont font = BitmapFont::load(fixturePath("font.fnt"));
    ASSERT_FALSE(font.empty());
    EXPECT_EQ(font.face, "Gleam Round");
    EXPECT_EQ(font.size, 16);
    EXPECT_TRUE(font.bold);
    EXPECT_TRUE(font.unicode);
    EXPECT_EQ(font.padding[1], 2);
    EXPECT_EQ(font.padding[3], 4);
    EXPECT_EQ(font.spacing[0], 1);
    EXPECT_EQ(font.outline, 2);
    EXPECT_EQ(font.lineHeight, 16);
    EXPECT_EQ(font.base, 12);
    EXPECT_EQ(font.scaleW, 32);
    EXPECT_EQ(font.scaleH, 16);
    EXPECT_EQ(font.pages, 1);
    // Must hold before the first element is read below; ASSERT leaves the test where EXPECT would
    // go on. The pointers from findChar are checked the same way.
    ASSERT_EQ(font.pageList.size(), 1u);
    EXPECT_EQ(font.pageList[0].file, "font.png");
    // The name in the file is relative, and the path has the font's own folder put in front.
    EXPECT_EQ(font.pageList[0].path, fixturePath("font.png"));
    EXPECT_EQ(font.declaredCharCount, 5);
    EXPECT_EQ(font.chars.size(), 5u);

    const BitmapFontChar* v = font.findChar('V');
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->x, 19);
    EXPECT_EQ(v->width, 11);
    EXPECT_EQ(v->height, 12);
    EXPECT_EQ(v->xoffset, -1);
    EXPECT_EQ(v->yoffset, 2);
    EXPECT_EQ(v->xadvance, 9);
    EXPECT_EQ(v->chnl, 15);
    ASSERT_NE(font.findChar('"'), nullptr) << "letter=\"\"\" must not spoil the line";
    EXPECT_EQ(font.findChar('"')->y, 12);
    EXPECT_EQ(font.findChar('Z'), nullptr);

    EXPECT_EQ(font.kerningCount(), 2u);
    EXPECT_EQ(font.kerningAmount('A', 'V'), -2);
    EXPECT_EQ(font.kerningAmount('V', 'A'), -1);
    EXPECT_EQ(font.kerningAmount('A', 'B'), 0);
}

TEST(BitmapFont, DamagedLinesAreSkipped) {
    // Each bad line breaks one rule while good lines stand before and between them, so the counts
    // below show that nothing spread. The last argument is the font's own path, whose folder leads
    // the page paths.
    BitmapFont font = BitmapFont::parse(
        "common lineHeight=20 base=15 scaleW=64 scaleH=64 pages=1\n"
        "page id=0 file=\"a b.png\"\n"
        "page id=1 file=\"../../../secret.png\"\n"
        "page id=999 file=\"big.png\"\n"
        "char id=65 x=1 y=2 width=3 height=4 xoffset=0 yoffset=0 xadvance=5 page=0\n"
        "char id=66 x=1 y=2 width=oops height=4\n"         // not a number
        "char id=67 x=1 y=2 width=-3 height=4\n"           // negative size
        "char id=68 x=1 y=2 width=3 height=4 page=4096\n"  // no such page range
        "char x=1 y=2\n"                                   // no id
        "char id=69 x=1 y=2 width=3 height=4 dangling\n"   // word without value
        "char id=70 face=\"unterminated\n"
        "char id=9999999999 x=0\n"
        "kerning first=65 second=66\n"  // no amount
        "kerning first=65 second=66 amount=x\n"
        "kerning first=65 second=65 amount=3\n"
        "common lineHeight=-5 base=1 scaleW=1 scaleH=1 pages=1\n"  // ignored, earlier values stay
        "\n  \n garbage line with words\n",
        "fonts/x.fnt");
    // Only id 65, the letter A, is complete and in range. The other char lines leave nothing
    // behind, not even an entry with default values.
    ASSERT_EQ(font.chars.size(), 1u);
    EXPECT_NE(font.findChar('A'), nullptr);
    EXPECT_EQ(font.lineHeight, 20);
    EXPECT_EQ(font.kerningCount(), 1u);
    EXPECT_EQ(font.kerningAmount('A', 'A'), 3);
    // Page 1 is kept with an empty path, so its id is still known, while page 999 is dropped
    // altogether.
    ASSERT_EQ(font.pageList.size(), 2u);
    EXPECT_EQ(font.findPage(0)->path, "fonts/a b.png");
    EXPECT_EQ(font.findPage(1)->path, "") << "a page file may not leave the asset tree";
    EXPECT_EQ(font.findPage(999), nullptr);
}

TEST(BitmapFont, KerningOfEveryRangeReadsBackAsSet) {
    // ASCII pairs are answered from a table, others from the map; amounts
    // beyond the table's 16 bits, and a pair set again, must read back too.
    struct Case {
        uint32_t first, second;
        int amount;
    };
    // The values sit on the edges: 0 and 127 are the ends of ASCII and 128 is the first code
    // beyond it. 40000 is above the 16-bit maximum of 32767, and 65536 has only zeros in its low
    // 16 bits, so cutting it short would read back as 0.
    const Case cases[] = {
        {'A', 'V', -2},    {'V', 'A', 5},      {0, 127, 1},           {127, 0, -1},
        {'A', 0x4E2D, 7},  {0x4E2D, 'A', -4},  {0x4E2D, 0x4E2E, 3},   {128, 'A', 2},
        {'B', 'C', 40000}, {'C', 'B', -40000}, {'D', 'E', INT16_MIN}, {'E', 'D', INT16_MAX},
        {'F', 'G', 65536}, {'G', 'F', -65536},
    };
    BitmapFont font;
    EXPECT_EQ(font.kerningAmount('A', 'V'), 0) << "no pairs at all";
    // A first round with 99 everywhere makes the second one overwrite every pair. An amount that
    // moves between table and map must not leave the old 99 to be found.
    for (const Case& c : cases) font.setKerning(c.first, c.second, 99);
    for (const Case& c : cases) font.setKerning(c.first, c.second, c.amount);
    for (const Case& c : cases)
        EXPECT_EQ(font.kerningAmount(c.first, c.second), c.amount)
            << "U+" << std::hex << c.first << " U+" << c.second;
    // Fourteen pairs, each set twice, still count as fourteen.
    EXPECT_EQ(font.kerningCount(), std::size(cases));
    // Near misses: known characters in a new combination, or a code one beyond a listed one, such
    // as 129 after 128.
    for (const auto& [first, second] : {std::pair<uint32_t, uint32_t>{'A', 'B'},
                                        {'V', 'V'},
                                        {'A', 0x4E2E},
                                        {0x4E2E, 'A'},
                                        {0, 0},
                                        {129, 'A'}})
        EXPECT_EQ(font.kerningAmount(first, second), 0) << "an unlisted pair";
}

TEST(BitmapFont, MalformedOrTruncatedFilesAreEmpty) {
    std::string good = readFixture("font.fnt");
    // Without this, a fixture that failed to load would let the next check pass for the wrong
    // reason.
    ASSERT_FALSE(good.empty());
    // Cut before the first char line: nothing to draw.
    EXPECT_TRUE(BitmapFont::parse(good.substr(0, good.find("char id=32")), "f.fnt").empty());
    // Cut inside a later line: the lines before it still count.
    BitmapFont partial = BitmapFont::parse(good.substr(0, good.find("char id=66") + 14), "f.fnt");
    EXPECT_EQ(partial.chars.size(), 2u);
    EXPECT_TRUE(BitmapFont::parse("", "f.fnt").empty());
    // The length is given because the data contains zero bytes; a plain C string would end at the
    // first one.
    EXPECT_TRUE(BitmapFont::parse(std::string("BMF\x03\x01\x00\x00", 7), "f.fnt").empty());
    EXPECT_TRUE(BitmapFont::load("fonts/none.fnt").empty());
}

}  // namespace
