// Character-map label: which cell each character samples and where it sits.
#include "engine/scene/LabelAtlas.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/formats/Image.h"
#include "engine/render/Renderer.h"

namespace eng {
namespace {

// A 48 × 20 map of 8 × 10 cells, six to a row: "012345" then "6789:".
std::string charMapPath() {
    // The static is initialised on the first call, so the picture is written once and later calls
    // just return its path.
    static const std::string path = [] {
        // One file per process: ctest runs each case as its own process, in parallel.
        std::string p = ::testing::TempDir() + "digits_map_" + std::to_string(::getpid()) + ".png";
        std::vector<uint8_t> px(48 * 20 * 4, 255);
        EXPECT_TRUE(Image::writePng(p, 48, 20, px.data()));
        return p;
    }();
    return path;
}

TEST(LabelAtlas, EachCharacterSamplesItsCell) {
    AutoreleasePool pool;
    LabelAtlas* l = LabelAtlas::create("12:5", charMapPath(), 8, 10, '0');
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->getContentSize(), Size(32, 10));
    ASSERT_EQ(l->getQuadCount(), 4u);
    const auto& colon = l->getQuad(2);  // ':' is cell 10: row 1, column 4
    // The quad's place comes from the character's position in the text, not from its cell: the
    // third character starts at 2 × 8 = 16 and ends at 24.
    EXPECT_EQ(colon.bl.x, 16);
    EXPECT_EQ(colon.tr.x, 24);
    EXPECT_EQ(colon.tr.y, 10);
    EXPECT_FLOAT_EQ(colon.tl.u, 32.f / 48);
    EXPECT_FLOAT_EQ(colon.tl.v, 10.f / 20);
    EXPECT_FLOAT_EQ(colon.br.u, 40.f / 48);
    EXPECT_FLOAT_EQ(colon.br.v, 1);
    const auto& one = l->getQuad(0);
    EXPECT_FLOAT_EQ(one.tl.u, 8.f / 48);
    EXPECT_FLOAT_EQ(one.tl.v, 0);

    // A shorter text on the same label has to shrink both the size and the quads. The draw below
    // confirms it with one quad submitted, not the earlier four.
    l->setString("9");
    EXPECT_EQ(l->getContentSize(), Size(8, 10));
    EXPECT_FLOAT_EQ(l->getQuad(0).tl.u, 24.f / 48);  // cell 9: row 1, column 3

    Renderer r;
    r.beginFrame(Size(480, 800), 480, 800);
    l->visit(&r, AffineTransform::IDENTITY);
    r.endFrame();
    EXPECT_EQ(r.stats().quads, 1u);
}

TEST(LabelAtlas, CharactersOutsideTheMapKeepTheirPlaceButDrawNothing) {
    AutoreleasePool pool;
    // The space comes before '0', and '~' lies 78 places after it, far past the map's 12 cells.
    // Both count towards the width, 4 × 8 = 32, but make no quad, so '2' is quad 1 and still sits
    // at 2 × 8 = 16.
    LabelAtlas* l = LabelAtlas::create("1 2~", charMapPath(), 8, 10, '0');
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->getContentSize(), Size(32, 10));
    ASSERT_EQ(l->getQuadCount(), 2u);
    EXPECT_EQ(l->getQuad(1).bl.x, 16);
}

TEST(LabelAtlas, BadArgumentsGiveNoLabel) {
    AutoreleasePool pool;
    EXPECT_EQ(LabelAtlas::create("1", "no/such.png", 8, 10, '0'), nullptr);
    EXPECT_EQ(LabelAtlas::create("1", charMapPath(), 0, 10, '0'), nullptr);
    EXPECT_EQ(LabelAtlas::create("1", charMapPath(), 8, -1, '0'), nullptr);
    // A cell size of zero or below is refused, but a positive one larger than the picture is not:
    // 48 / 100 leaves no whole column, so no character has a cell to sample.
    LabelAtlas* huge = LabelAtlas::create("1", charMapPath(), 100, 100, '0');
    ASSERT_NE(huge, nullptr) << "cells bigger than the picture: a label with nothing to draw";
    EXPECT_EQ(huge->getQuadCount(), 0u);
}

}  // namespace
}  // namespace eng
