/*
 * Checks the sprite sheet reader on plist sheets of formats 0 to 3, some read from fixture files
 * and some put together from strings in the tests. The two fixture sheets share a rotated and a
 * trimmed frame, so one helper holds both to the same numbers. The other tests feed in damaged
 * frames, broken documents and awkward texture names: a bad frame is dropped alone, a bad document
 * gives an empty sheet, and a bad texture name gives an empty path.
 */
#include "engine/formats/SpriteSheet.h"

#include <gtest/gtest.h>

#include "FormatsFixture.h"

using eng::Rect;
using eng::Size;
using eng::SpriteSheet;
using eng::SpriteSheetFrame;
using eng::Vec2;
using formats_test::fixturePath;
using formats_test::readFixture;

namespace {

// The pointer aims into the sheet's own vector, so it is good only while that sheet lives and its
// frames stay unchanged. Null means no frame has exactly this name; an alias is not looked at.
const SpriteSheetFrame* find(const SpriteSheet& s, const std::string& name) {
    for (const auto& f : s.frames) {
        if (f.name == name) return &f;
    }
    return nullptr;
}

// ASSERT macros need a function that returns void, and a failed one leaves only this helper: the
// calling test runs on.
void expectSharedFrames(const SpriteSheet& sheet) {
    const SpriteSheetFrame* bar = find(sheet, "bar_rot.png");
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->rotated);
    // The rectangle keeps the upright size, 30 by 10, the same as the original size below,
    // although the frame is marked as rotated.
    EXPECT_EQ(bar->rect, Rect(24, 2, 30, 10));
    EXPECT_EQ(bar->originalSize, Size(30, 10));

    const SpriteSheetFrame* trimmed = find(sheet, "trimmed.png");
    ASSERT_NE(trimmed, nullptr);
    EXPECT_FALSE(trimmed->rotated);
    EXPECT_EQ(trimmed->rect, Rect(36, 2, 12, 8));
    // Only 12 by 8 pixels of the original 20 by 16 were kept, so a drawer needs both the offset
    // and the original size to place the frame as if it were untrimmed.
    EXPECT_EQ(trimmed->offset, Vec2(2, -1));
    EXPECT_EQ(trimmed->originalSize, Size(20, 16));
}

TEST(SpriteSheet, ReadsFormat2WithRotatedAndTrimmedFrames) {
    SpriteSheet sheet = SpriteSheet::load(fixturePath("sheet_format2.plist"));
    EXPECT_EQ(sheet.format, 2);
    EXPECT_EQ(sheet.textureFileName, "sheet.png");
    // The name stays as the sheet wrote it, while the path is joined to the folder the sheet was
    // loaded from.
    EXPECT_EQ(sheet.texturePath, fixturePath("sheet.png"));
    EXPECT_EQ(sheet.textureSize, Size(64, 32));
    ASSERT_EQ(sheet.frames.size(), 3u);
    EXPECT_EQ(sheet.frames[0].name, "bar_rot.png") << "file order is kept";
    const SpriteSheetFrame* red = find(sheet, "tile_red.png");
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->rect, Rect(2, 2, 20, 20));
    EXPECT_FALSE(red->rotated);
    EXPECT_EQ(red->originalSize, Size(20, 20));
    expectSharedFrames(sheet);
}

TEST(SpriteSheet, ReadsFormat3WithAliases) {
    SpriteSheet sheet = SpriteSheet::load(fixturePath("sheet_format3.plist"));
    EXPECT_EQ(sheet.format, 3);
    ASSERT_EQ(sheet.frames.size(), 2u);
    expectSharedFrames(sheet);
    // An alias is a further name kept on its frame, not a frame of its own, so the count above
    // stays at two.
    ASSERT_EQ(find(sheet, "trimmed.png")->aliases.size(), 1u);
    EXPECT_EQ(find(sheet, "trimmed.png")->aliases[0], "trimmed_copy.png");
}

// Wraps the keys of a single frame, f.png, in a whole document. The metadata goes beside the
// frames dict, not inside it; left out, the sheet names neither a format nor a texture.
std::string sheetWith(const std::string& frameDict, const std::string& meta = "") {
    return "<plist><dict><key>frames</key><dict><key>f.png</key><dict>" + frameDict +
           "</dict></dict>" + meta + "</dict></plist>";
}

TEST(SpriteSheet, ReadsFormats0And1) {
    // Format 0 spreads its numbers over separate keys, and real and integer elements are mixed
    // here because both must be read.
    SpriteSheet f0 = SpriteSheet::parse(
        sheetWith(
            "<key>x</key><real>3</real><key>y</key><integer>4</integer><key>width</key><real>5</"
            "real>"
            "<key>height</key><real>6</real><key>offsetX</key><real>0.5</real><key>offsetY</key>"
            "<real>-1</real><key>originalWidth</key><integer>-8</integer><key>originalHeight</key>"
            "<integer>9</integer>",
            "<key>metadata</key><dict><key>format</key><integer>0</integer></dict>"),
        "pics/old.plist");
    ASSERT_EQ(f0.frames.size(), 1u);
    EXPECT_EQ(f0.frames[0].rect, Rect(3, 4, 5, 6));
    EXPECT_EQ(f0.frames[0].offset, Vec2(0.5f, -1));
    EXPECT_EQ(f0.frames[0].originalSize, Size(8, 9))
        << "a negative original size is taken by magnitude";
    EXPECT_EQ(f0.texturePath, "pics/old.png")
        << "with no texture named, the picture sits next to the sheet";

    // No metadata here, so the reader has to manage without a stated format. The spaces inside the
    // braces must not matter.
    SpriteSheet f1 =
        SpriteSheet::parse(sheetWith("<key>frame</key><string>{ {1, 2}, {3, 4} "
                                     "}</string><key>offset</key><string>{1,1}</string>"
                                     "<key>sourceSize</key><string>{5,6}</string>"),
                           "a.plist");
    ASSERT_EQ(f1.frames.size(), 1u);
    EXPECT_EQ(f1.frames[0].rect, Rect(1, 2, 3, 4));
    EXPECT_EQ(f1.frames[0].originalSize, Size(5, 6));
}

TEST(SpriteSheet, GeometryStrings) {
    struct Case {
        const char* text;
        bool ok;
        float v[4];
    };
    // Spaces, signs and exponents are accepted, so 2e1 reads as 20. Refused are a wrong count of
    // numbers, unbalanced braces, an empty place and trailing letters. The inf and nan rows matter
    // because strtod would take both as numbers.
    const Case rects[] = {
        {"{{1,2},{3,4}}", true, {1, 2, 3, 4}},
        {" { { -1.5 , 2e1 } , { +3 , 4.25 } } ", true, {-1.5f, 20, 3, 4.25f}},
        {"{{1,2},{3}}", false, {}},
        {"{{1,2},{3,4,5}}", false, {}},
        {"{{1,2},{3,4}", false, {}},
        {"{{1,2},{3,4}}}", false, {}},
        {"{{1,,2},{3,4}}", false, {}},
        {"{{1,2},{3,x}}", false, {}},
        {"{{1,2},{3,inf}}", false, {}},
        {"{{1,2},{3,nan}}", false, {}},
        {"", false, {}},
    };
    for (const Case& c : rects) {
        Rect r;
        ASSERT_EQ(eng::parseRectString(c.text, r), c.ok) << c.text;
        // For a refused string only the returned flag is checked; what the parser leaves in the
        // rectangle is not pinned.
        if (c.ok) {
            EXPECT_EQ(r, Rect(c.v[0], c.v[1], c.v[2], c.v[3])) << c.text;
        }
    }
    Vec2 p;
    EXPECT_TRUE(eng::parsePointString("{-3,4}", p));
    EXPECT_EQ(p, Vec2(-3, 4));
    EXPECT_FALSE(eng::parsePointString("{{1,2},{3,4}}", p));
    EXPECT_FALSE(eng::parsePointString("{1}", p));
}

TEST(SpriteSheet, DamagedFramesAreLeftOutAndTheRestLoad) {
    // After the good frame, each entry has one defect, in this order: too few numbers, a negative
    // width, an origin left of the texture, a string in place of a dict, an empty name, and an x
    // without the other measures.
    std::string text =
        "<plist><dict><key>frames</key><dict>"
        "<key>good.png</key><dict><key>frame</key><string>{{0,0},{4,4}}</string></dict>"
        "<key>badrect.png</key><dict><key>frame</key><string>{{0,0},{4}}</string></dict>"
        "<key>negative.png</key><dict><key>frame</key><string>{{0,0},{-4,4}}</string></dict>"
        "<key>outside.png</key><dict><key>frame</key><string>{{-1,0},{4,4}}</string></dict>"
        "<key>nodict.png</key><string>x</string>"
        "<key></key><dict><key>frame</key><string>{{0,0},{4,4}}</string></dict>"
        "<key>old.png</key><dict><key>x</key><real>1</real></dict>"
        "</dict></dict></plist>";
    SpriteSheet sheet = SpriteSheet::parse(text, "s.plist");
    ASSERT_EQ(sheet.frames.size(), 1u);
    EXPECT_EQ(sheet.frames[0].name, "good.png");
}

TEST(SpriteSheet, MalformedOrTruncatedFilesAreEmpty) {
    std::string good = readFixture("sheet_format2.plist");
    // An unread fixture would be empty text, and the two cut cases below would then pass without
    // testing a cut.
    ASSERT_FALSE(good.empty());
    EXPECT_TRUE(SpriteSheet::parse(good.substr(0, good.size() / 2), "s.plist").empty());
    // Here the frames are all whole and only the closing tag is gone, yet nothing is kept: a
    // document that does not end properly gives no partial sheet.
    EXPECT_TRUE(SpriteSheet::parse(good.substr(0, good.rfind("</plist>")), "s.plist").empty());
    EXPECT_TRUE(
        SpriteSheet::parse("<plist><dict><key>metadata</key><dict/></dict></plist>", "s.plist")
            .empty());
    EXPECT_TRUE(SpriteSheet::parse("<plist><array/></plist>", "s.plist").empty());
    EXPECT_TRUE(SpriteSheet::parse("\x89PNG\r\n\x1a\n", "s.plist").empty());
    EXPECT_TRUE(SpriteSheet::load("no/such/sheet.plist").empty());
}

TEST(SpriteSheet, TextureNameCannotLeaveTheAssetTree) {
    struct Case {
        const char* sheet;
        const char* texture;
        const char* path;
    };
    // Each ".." uses up one folder of the sheet's path: from image/ui, "../shared/b.png" becomes
    // image/shared/b.png, but from image, "../../etc/passwd" climbs past the top and is refused.
    // For a sheet with an absolute path the limit is its own folder, so even one step up fails.
    // Backslashes and a drive letter are refused as well.
    const Case cases[] = {
        {"image/a.plist", "a.png", "image/a.png"},
        {"image/a.plist", "sub/./b.png", "image/sub/b.png"},
        {"image/ui/a.plist", "../shared/b.png", "image/shared/b.png"},
        {"a.plist", "b.png", "b.png"},
        {"image/a.plist", "../../etc/passwd", ""},
        {"image/a.plist", "/etc/passwd", ""},
        {"image/a.plist", "..\\..\\x.png", ""},
        {"image/a.plist", "C:x.png", ""},
        {"/abs/dir/a.plist", "b.png", "/abs/dir/b.png"},
        {"/abs/dir/a.plist", "../b.png", ""},
        {"image/a.plist", "..", ""},
    };
    for (const Case& c : cases) {
        std::string text =
            sheetWith("<key>frame</key><string>{{0,0},{1,1}}</string>",
                      std::string("<key>metadata</key><dict><key>textureFileName</key><string>") +
                          c.texture + "</string></dict>");
        SpriteSheet sheet = SpriteSheet::parse(text, c.sheet);
        EXPECT_EQ(sheet.texturePath, c.path) << c.sheet << " + " << c.texture;
        // The name is kept as written even where the path was refused, so only an empty path tells
        // of the refusal.
        EXPECT_EQ(sheet.textureFileName, c.texture);
    }
}

}  // namespace
