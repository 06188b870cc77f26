// Walks every asset the game names — in its code, in "dat/ini.dat" and in
// its layouts — and opens each one the way the game does. Each check stops
// at the first missing or broken asset and says which one and who named it.
#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "AssetInventory.h"
#include "data/Config.h"
#include "engine/actions/Action.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/formats/BitmapFont.h"
#include "engine/formats/Image.h"
#include "engine/formats/Inflate.h"
#include "engine/formats/SpriteSheet.h"
#include "engine/formats/Utf8.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/FileUtils.h"
#include "gex/ConfigMgr.h"
#include "gex/EditorMgr.h"
#include "gex/ExNode.h"
#include "gex/Form.h"
#include "gex/ScreenRegistry.h"
#include "gex/Utils.h"
#include "support/HeadlessFixture.h"

namespace {

// Opens a picture as the game finds it: its rectangle of the atlas when the
// atlas index lists it, else its own file.
bool openPicture(const std::string& path, eng::Image& out) {
    // The index is looked up again on each call, so nothing has to be prepared beforehand. When it
    // lists no frames the loop is skipped and the path is opened as a file of its own.
    const eng::SpriteSheet index = eng::SpriteSheet::load(eng::TextureCache::kAtlasIndex);
    for (const eng::SpriteSheetFrame& f : index.frames) {
        if (f.name != path) continue;
        eng::Image atlas;
        if (!atlas.initWithFile(index.texturePath)) return false;
        const int x0 = int(f.rect.origin.x), y0 = int(f.rect.origin.y);
        const int w = int(f.rect.size.width), h = int(f.rect.size.height);
        // The copy below works on raw pixel pointers, so the rectangle has to be proved inside the
        // atlas first: a picture 10 wide at x0 = 95 on an atlas 100 wide reaches 105 and is
        // refused. A bad entry gives false at once instead of falling through to a file of the
        // same name, so the fault in the index shows up.
        if (f.rotated || x0 < 0 || y0 < 0 || w <= 0 || h <= 0 || x0 + w > atlas.width() ||
            y0 + h > atlas.height())
            return false;
        // Four bytes a pixel, RGBA. The sizes are widened before they are multiplied, and both are
        // known to be positive by now.
        std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
        // Copies one row at a time, because rows of the picture are not adjacent in the atlas.
        // With an atlas 100 wide, x0 = 3 and y0 = 2, the first row starts at pixel 203, which is
        // byte 812, and goes to byte 0 of px.
        for (int y = 0; y < h; ++y)
            std::copy_n(&atlas.pixels()[(size_t(y0 + y) * size_t(atlas.width()) + size_t(x0)) * 4],
                        size_t(w) * 4, &px[size_t(y) * size_t(w) * 4]);
        return out.initWithRgba(w, h, std::move(px));
    }
    // Reached only when no entry of the index has exactly this path.
    return out.initWithFile(path);
}

// What a screen's code does with a named node, so what the node must be.
enum class Kind { Node, Button, Sprite, Atlas, BMFont, Label };

// The words are written to finish a failure message such as "... is not a touchable node", so they
// carry their own article.
const char* kindName(Kind k) {
    switch (k) {
        case Kind::Node:
            return "a node";
        case Kind::Button:
            return "a touchable node";
        case Kind::Sprite:
            return "a sprite";
        case Kind::Atlas:
            return "an atlas label";
        case Kind::BMFont:
            return "a bitmap-font label";
        case Kind::Label:
            return "a label";
    }
    return "?";
}

// Asks the widget for its view as the wanted class and takes a null answer as "not that kind".
// Node is the loosest kind, needing only that a node exists, while Label accepts either of the two
// label classes that Atlas and BMFont tell apart.
bool isKind(const gex::EditorWidget& w, Kind k) {
    switch (k) {
        case Kind::Node:
            return w.node != nullptr;
        case Kind::Button:
            return w.asExNode() != nullptr;
        case Kind::Sprite:
            return w.asSprite() != nullptr;
        case Kind::Atlas:
            return w.asLabelAtlas() != nullptr;
        case Kind::BMFont:
            return w.asLabelBMFont() != nullptr;
        case Kind::Label:
            return w.asLabelAtlas() || w.asLabelBMFont();
    }
    return false;
}

// The named nodes the screens look up, the kind their code handles them as,
// and the characters the code writes into a label besides digits (an atlas
// must have glyphs for them).
struct Named {
    const char* layout;
    const char* name;
    Kind kind;
    // Left empty by most rows. The atlas check adds these characters to the digits, so "/" here
    // means the atlas needs a drawn cell for it too.
    const char* shows = "";
};
// A row is held to account from two sides: its layout must build a node of that name and kind, and
// some screen's code must look the name up in a file that loads the layout. Renaming a node
// therefore means changing the layout, the code and the row together.
const Named kNamed[] = {
    {"ui/menu.gui", "_btn_start", Kind::Button},
    {"ui/menu.gui", "_btn_conitune", Kind::Button},
    {"ui/menu.gui", "_btn_shop", Kind::Button},
    {"ui/menu.gui", "_btn_setting", Kind::Button},
    {"ui/menu.gui", "faceBtn", Kind::Button},
    {"ui/menu.gui", "_btn_rank", Kind::Button},
    {"ui/menu.gui", "_menu_quest", Kind::Button},
    {"ui/menu.gui", "_menu_about", Kind::Button},
    {"ui/menu.gui", "_gameCenter", Kind::Button},
    {"ui/menu.gui", "_numstar", Kind::Atlas},
    {"ui/menu.gui", "_task_completed", Kind::Atlas},
    {"ui/menu.gui", "_red", Kind::Node},
    {"ui/menu.gui", "_all_star", Kind::Node},
    {"ui/menu.gui", "node", Kind::Node},
    {"ui/scene.gui", "_levelNum", Kind::Label},
    {"ui/scene.gui", "_highScore", Kind::Label},
    {"ui/scene.gui", "_goalScore", Kind::Label},
    {"ui/scene.gui", "_curScore", Kind::Label},
    {"ui/scene.gui", "_starNum", Kind::Label},
    {"ui/scene.gui", "_resetNum", Kind::Label},
    {"ui/scene.gui", "_hammerNum", Kind::Label},
    {"ui/scene.gui", "_btn_pause", Kind::Button},
    {"ui/scene.gui", "_item_reset", Kind::Button},
    {"ui/scene.gui", "_item_hammer", Kind::Button},
    {"ui/over.gui", "score", Kind::BMFont},
    {"ui/over.gui", "node", Kind::Node},
    {"ui/over.gui", "_btn_close", Kind::Button},
    {"ui/over.gui", "_btn_continue", Kind::Button},
    {"ui/over.gui", "btn_fb", Kind::Button},
    {"ui/over.gui", "btn_rank", Kind::Button},
    {"ui/over.gui", "btn_shop", Kind::Button},
    {"ui/over.gui", "btn_gameCenter", Kind::Button},
    {"ui/pause.gui", "_op_back", Kind::Button},
    {"ui/pause.gui", "_op_menu", Kind::Button},
    {"ui/pause.gui", "_op_back_cap", Kind::BMFont},
    {"ui/pause.gui", "_op_menu_cap", Kind::BMFont},
    {"ui/pause.gui", "_op_quest", Kind::Button},
    {"ui/pause.gui", "_op_sound", Kind::Button},
    {"ui/pause.gui", "_op_help", Kind::Button},
    {"ui/pause.gui", "_op_mode", Kind::Button},
    {"ui/pause.gui", "_xx_num", Kind::Atlas, "/"},
    {"ui/pause.gui", "ribbon_text", Kind::Label},
    {"ui/fresh3.gui", "_tips3", Kind::Sprite},
    {"ui/fresh3.gui", "_btn_ok", Kind::Button},
    {"ui/quest.gui", "_xx_01", Kind::Label, ":"},
    {"ui/quest.gui", "_xx_02", Kind::Label, ":"},
    {"ui/quest.gui", "_xx_03", Kind::Label, ":"},
    {"ui/quest.gui", "_text01", Kind::Label},
    {"ui/quest.gui", "_text02", Kind::Label},
    {"ui/quest.gui", "_text03", Kind::Label},
    {"ui/quest.gui", "_percent01", Kind::Label, "/"},
    {"ui/quest.gui", "_percent02", Kind::Label, "/"},
    {"ui/quest.gui", "_percent03", Kind::Label, "/"},
    {"ui/quest.gui", "_btn_get01", Kind::Button},
    {"ui/quest.gui", "_btn_get02", Kind::Button},
    {"ui/quest.gui", "_btn_get03", Kind::Button},
    {"ui/quest.gui", "_btn_know", Kind::Button},
    {"ui/quest.gui", "_btn_refresh", Kind::Button},
    {"ui/buy.gui", "ok", Kind::Button},
    {"ui/buy.gui", "no", Kind::Button},
    {"ui/buy.gui", "node", Kind::Node},
    {"ui/tips.gui", "_btn_ok", Kind::Button},
    {"ui/tips.gui", "_btn_no", Kind::Button},
    {"ui/help.gui", "_exit", Kind::Button},
    {"ui/ranks.gui", "_list", Kind::Node},
    {"ui/ranks.gui", "_empty", Kind::Node},
    {"ui/ranks.gui", "_close", Kind::Button},
    {"ui/rank_row.gui", "_rank", Kind::BMFont},
    {"ui/rank_row.gui", "_score", Kind::BMFont},
    {"ui/rank_row.gui", "_level", Kind::BMFont},
    {"ui/rank_row.gui", "_date", Kind::BMFont, "-"},
    {"ui/stats.gui", "_games", Kind::Label},
    {"ui/stats.gui", "_bestLevel", Kind::Label},
    {"ui/stats.gui", "_bestScore", Kind::Label},
    {"ui/stats.gui", "_largestGroup", Kind::Label},
    {"ui/stats.gui", "_tilesPopped", Kind::Label},
    {"ui/stats.gui", "_toolsUsed", Kind::Label},
    {"ui/stats.gui", "_close", Kind::Button},
};

// Returns a pointer into the static table, valid for the whole run, or nullptr for a node without
// a row, which is an ordinary case: the callers then apply just their general rules.
const Named* namedEntry(const std::string& layout, const std::string& name) {
    for (const Named& n : kNamed)
        if (layout == n.layout && name == n.name) return &n;
    return nullptr;
}

// Every label of the game shows numbers.
const char* const kDigits = "0123456789";

// compare() cuts the range to the bytes there are, so input shorter than the magic, even empty
// input, compares unequal instead of reading past the end.
bool hasPrefix(const std::string& bytes, const char* magic) {
    return bytes.compare(0, std::char_traits<char>::length(magic), magic) == 0;
}

// The inventory is gathered once for the suite and then read by its tests, while the caches are
// emptied before and after each test. A check thus opens its assets afresh and cannot pass on
// something an earlier test left loaded.
class AssetWalk : public HeadlessFixture {
protected:
    static void SetUpTestSuite() {
        // Must come before the gathering, which reads layouts and data files through this root.
        eng::FileUtils::getInstance().setAssetRoot(GLEAMDROP_ASSET_DIR);
        inv = new assets::Inventory(assets::gatherInventory(GLEAMDROP_SOURCE_DIR));
    }
    static void TearDownTestSuite() {
        delete inv;
        inv = nullptr;
    }
    void SetUp() override {
        // The base fixture goes up first and comes down last, so the caches are cleared while it
        // is in place both times.
        HeadlessFixture::SetUp();
        clearCaches();
    }
    void TearDown() override {
        // The tests' listeners capture a local vector by reference. They remove them themselves,
        // but an exception thrown during a load would skip that, and a later call would write to a
        // vector that is gone.
        gex::setMissingFrameListener(nullptr);
        clearCaches();
        HeadlessFixture::TearDown();
    }
    // Works from the users down to what they use: the editor and config managers, then the sprite
    // frames, then the textures the frames are cut from.
    static void clearCaches() {
        gex::EditorMgr::purgeEditorMgr();
        gex::ConfigMgr::sharedConfigMgr()->purgeAll();
        eng::SpriteFrameCache::getInstance().removeSpriteFrames();
        eng::TextureCache::getInstance().removeAllTextures();
    }
    // Every sheet the game loads, as the game has them while its screens are up.
    static void loadSheets() {
        // The result is not looked at here; EverySheetParsesAndItsFramesLieOnItsPicture asserts on
        // the same call for each sheet, so a broken one is reported there by name.
        for (const std::string& sheet : inv->sheets)
            eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet);
    }
    // The origin reads "?" when the gathering recorded none for the name, so this can be used on
    // any string.
    static std::string who(const std::string& name) {
        return "\"" + name + "\" (named by " + inv->origin(name) + ")";
    }

    static assets::Inventory* inv;
    // googletest builds a new fixture object for each test, so each test has a pool of its own,
    // destroyed only after TearDown has run.
    eng::AutoreleasePool pool;
};

assets::Inventory* AssetWalk::inv = nullptr;

TEST_F(AssetWalk, FindsTheGamesAssetsAndMakesSenseOfEveryName) {
    // Reported without stopping, so one run lists every name the gathering could not make sense
    // of.
    for (const std::string& p : inv->problems) ADD_FAILURE() << p;
    // A walk that finds nothing proves nothing: the code, the data file and
    // the layouts must each have been read.
    EXPECT_GE(inv->layouts.size(), 10u);
    // One known name for each of several sets: if the gathering stopped recognising a whole
    // category, that set would be empty and loops over it would otherwise have nothing to fail on.
    EXPECT_TRUE(inv->sheets.count("image/newPic.plist"));
    EXPECT_TRUE(inv->frames.count("hammer010.png"));
    EXPECT_TRUE(inv->sounds.count("music/click.mp3"));
    EXPECT_FALSE(inv->atlases.empty());
    EXPECT_FALSE(inv->dataTexts.empty());
}

// The packed pictures lie on the atlas texture, upright, and neither on
// one another nor on a frame of a sheet drawn from the same texture.
TEST_F(AssetWalk, EveryPackedPictureHasAPlaceOfItsOwnOnTheAtlas) {
    const eng::SpriteSheet index = eng::SpriteSheet::load(eng::TextureCache::kAtlasIndex);
    ASSERT_FALSE(index.empty()) << eng::TextureCache::kAtlasIndex << " is missing or empty";
    eng::Image atlas;
    ASSERT_TRUE(atlas.initWithFile(index.texturePath)) << index.texturePath;
    // Starts with the frames of the sheets that share the texture, then grows by each packed
    // picture once it has been checked. A second picture is so compared with the sheets and with
    // the first, and each pair of pictures is compared once.
    std::vector<std::pair<std::string, eng::Rect>> taken;
    for (const std::string& sheet : inv->sheets) {
        const eng::SpriteSheet s = eng::SpriteSheet::load(sheet);
        // Coordinates on another texture say nothing about this one, so such sheets are left out.
        if (s.texturePath != index.texturePath) continue;
        for (const eng::SpriteSheetFrame& f : s.frames) {
            // A turned frame keeps its upright size in the sheet, so its sides are swapped to get
            // the area it really covers on the texture.
            const eng::Size size =
                f.rotated ? eng::Size(f.rect.size.height, f.rect.size.width) : f.rect.size;
            taken.emplace_back(sheet + " " + f.name, eng::Rect(f.rect.origin, size));
        }
    }
    // Without this, a changed texture path would leave nothing to collide with and the overlap
    // check would pass for the wrong reason.
    ASSERT_FALSE(taken.empty()) << "no sheet draws from " << index.texturePath;
    // The comparisons are strict, so rectangles that only share an edge do not overlap: spans 0 to
    // 10 and 10 to 20 give 10 < 10, which is false.
    auto overlap = [](const eng::Rect& a, const eng::Rect& b) {
        return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() &&
               a.getMinY() < b.getMaxY() && b.getMinY() < a.getMaxY();
    };
    for (const eng::SpriteSheetFrame& f : index.frames) {
        // openPicture() refuses turned entries as well, since it copies rows straight across.
        ASSERT_FALSE(f.rotated) << f.name << " is packed turned";
        ASSERT_TRUE(f.rect.origin.x >= 0 && f.rect.origin.y >= 0 &&
                    f.rect.getMaxX() <= atlas.width() && f.rect.getMaxY() <= atlas.height())
            << f.name << " lies off " << index.texturePath;
        // The index is asked before the file system in openPicture(), so a file left beside its
        // packed copy would go unread there, and the two could come to differ unnoticed.
        ASSERT_FALSE(eng::FileUtils::getInstance().exists(f.name))
            << f.name << " is packed and still shipped as a file of its own";
        for (const auto& [name, rect] : taken)
            ASSERT_FALSE(overlap(f.rect, rect)) << f.name << " lies over " << name;
        // Added after its own comparisons, or the picture would be found lying over itself.
        taken.emplace_back(f.name, f.rect);
    }
}

TEST_F(AssetWalk, EverySheetParsesAndItsFramesLieOnItsPicture) {
    ASSERT_FALSE(inv->sheets.empty());
    for (const std::string& sheet : inv->sheets) {
        const eng::SpriteSheet s = eng::SpriteSheet::load(sheet);
        ASSERT_FALSE(s.empty()) << "sheet " << who(sheet) << " is missing or holds no frame";
        eng::Image picture;
        // Goes through openPicture() because a sheet's texture may be listed in the atlas index
        // instead of having its own file.
        ASSERT_TRUE(openPicture(s.texturePath, picture))
            << "the picture \"" << s.texturePath << "\" of sheet " << who(sheet)
            << " does not decode";
        // A width of 0 is taken as a sheet that states no size, which leaves nothing to compare
        // with.
        if (s.textureSize.width > 0) {
            ASSERT_EQ(eng::Size(float(picture.width()), float(picture.height())), s.textureSize)
                << sheet;
        }
        for (const eng::SpriteSheetFrame& f : s.frames) {
            // Width and height as they lie on the picture. A frame of 30 x 50 turned at x = 60
            // covers 50 across and ends at 110, off a picture 100 wide, though its upright width
            // would end at 90 and seem to fit.
            const float w = f.rotated ? f.rect.size.height : f.rect.size.width;
            const float h = f.rotated ? f.rect.size.width : f.rect.size.height;
            ASSERT_TRUE(f.rect.origin.x >= 0 && f.rect.origin.y >= 0 && w > 0 && h > 0 &&
                        f.rect.origin.x + w <= picture.width() &&
                        f.rect.origin.y + h <= picture.height())
                << "frame \"" << f.name << "\" of " << sheet << " lies off its picture";
        }
        // Parsing the file is not enough: the cache must accept the sheet too, since that is how
        // frames are found by name later.
        ASSERT_TRUE(eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet)) << sheet;
    }
}

TEST_F(AssetWalk, EveryFrameTheCodeAndTheLayoutsNameIsInASheet) {
    // All sheets are loaded before any lookup, so a frame passes if any one of them holds it;
    // which sheet that is does not matter here.
    loadSheets();
    ASSERT_FALSE(inv->frames.empty());
    for (const std::string& frame : inv->frames)
        ASSERT_NE(eng::SpriteFrameCache::getInstance().getSpriteFrameByName(frame), nullptr)
            << "no sheet holds frame " << who(frame);
}

TEST_F(AssetWalk, EveryPlainPictureDecodes) {
    // Doubles as the guard against an empty set, which would let the loop pass without opening
    // anything.
    ASSERT_TRUE(inv->pictures.count("error.png"));
    for (const std::string& picture : inv->pictures) {
        eng::Image image;
        // A picture that opens but has no pixels counts as broken too.
        ASSERT_TRUE(openPicture(picture, image) && !image.empty())
            << "picture " << who(picture) << " is missing or does not decode";
    }
}

// The tile sheet is decoded before the first frame can be drawn, and undoing
// row filters is a pass over each of its bytes: it is stored without them
// (tools/assets/common.py), which also makes its flat colours smaller.
TEST_F(AssetWalk, TheTileSheetIsStoredWithUnfilteredRows) {
    const std::string png = eng::FileUtils::getInstance().readAll("image/newPic.png");
    // A PNG begins with an 8-byte signature and a 25-byte IHDR chunk: 4 of length, 4 of type, 13
    // of data and 4 of checksum. Anything no longer than that holds no picture data.
    ASSERT_GT(png.size(), 8u + 25u);
    // PNG stores its numbers with the highest byte first, so 00 00 04 00 is 1024. Each char goes
    // through uint8_t first, since where char is signed a byte of 0xff would widen to a number
    // with all its upper bits set.
    auto be32 = [&](size_t at) {
        return uint32_t(uint8_t(png[at])) << 24 | uint32_t(uint8_t(png[at + 1])) << 16 |
               uint32_t(uint8_t(png[at + 2])) << 8 | uint32_t(uint8_t(png[at + 3]));
    };
    uint32_t width = 0, height = 0;
    std::string data;
    // Steps from chunk to chunk. Each takes 12 bytes besides its data, for length, type and
    // checksum. The condition adds to the position instead of subtracting from the size, which is
    // unsigned and could wrap round.
    for (size_t at = 8; at + 12 <= png.size();) {
        const uint32_t length = be32(at);
        const std::string kind = png.substr(at + 4, 4);
        // Checked before any data is touched, so the reads and the step below stay within the
        // file.
        ASSERT_LE(at + 12 + length, png.size()) << "a chunk runs past the end";
        if (kind == "IHDR") {
            // The chunk's data begins 8 bytes in: width, height, then single bytes for bit depth
            // at 16, colour type at 17 and interlacing at 20. The row arithmetic further down
            // holds only for 8-bit RGBA without interlacing, hence the three assertions.
            width = be32(at + 8);
            height = be32(at + 12);
            ASSERT_EQ(png[at + 16], 8) << "bits a channel";
            ASSERT_EQ(png[at + 17], 6) << "RGBA";
            ASSERT_EQ(png[at + 20], 0) << "not interlaced";
        } else if (kind == "IDAT") {
            // The compressed stream may be split over several IDAT chunks at arbitrary points, so
            // the pieces are joined before inflating.
            data += png.substr(at + 8, length);
        }
        at += 12 + length;
    }
    std::string rows;
    ASSERT_TRUE(eng::inflateData(data, rows, eng::DeflateWrapper::Zlib));
    // Each row is stored as one filter byte followed by its pixels. A width of 2 gives 9 bytes,
    // with the filter bytes at 0, 9, 18 and so on.
    const size_t stride = size_t(width) * 4 + 1;
    // Makes the indexing by stride below valid and shows that the header and the data agree.
    ASSERT_EQ(rows.size(), stride * height);
    size_t filtered = 0;
    // Filter type 0 means the row is stored as it is. Rows are counted rather than stopped at, so
    // the message tells a single stray row from a sheet saved with filters throughout.
    for (size_t y = 0; y < height; ++y) filtered += rows[y * stride] != 0;
    EXPECT_EQ(filtered, 0u) << "of " << height << " rows";
}

TEST_F(AssetWalk, EveryBitmapFontHasItsPagesAndAGlyphForEveryCharacterItShows) {
    ASSERT_FALSE(inv->fonts.empty());
    for (const std::string& path : inv->fonts) {
        const eng::BitmapFont font = eng::BitmapFont::load(path);
        ASSERT_FALSE(font.empty()) << "font " << who(path) << " is missing or has no glyph";
        ASSERT_FALSE(font.pageList.empty()) << path;
        // Kept in the order of pageList, so a page's position there is also the position of its
        // decoded image.
        std::vector<eng::Image> pages(font.pageList.size());
        for (size_t i = 0; i < font.pageList.size(); ++i) {
            const eng::BitmapFontPage& page = font.pageList[i];
            ASSERT_TRUE(openPicture(page.path, pages[i]))
                << "page \"" << page.file << "\" of font " << path << " does not decode";
        }
        for (const auto& [id, glyph] : font.chars) {
            const eng::BitmapFontPage* page = font.findPage(glyph.page);
            ASSERT_NE(page, nullptr) << path << ": glyph " << id << " is on no page";
            // A glyph names its page by id, which need not be its position. findPage() gives a
            // pointer into pageList, and its distance from the start is the index: the third entry
            // gives 2.
            const eng::Image& image = pages[size_t(page - font.pageList.data())];
            // Zero width or height is allowed, as a space may have no pixels.
            ASSERT_TRUE(glyph.x >= 0 && glyph.y >= 0 && glyph.x + glyph.width <= image.width() &&
                        glyph.y + glyph.height <= image.height())
                << path << ": glyph " << id << " lies off its page";
        }
        // Whatever a label of this font may be given: its layout texts, the
        // data file's words and task descriptions, and numbers with ":" and "/".
        std::set<std::string> texts = inv->dataTexts;
        // A font no layout gives text to is still checked against the data file's texts and the
        // digits.
        if (auto it = inv->fontTexts.find(path); it != inv->fontTexts.end())
            texts.insert(it->second.begin(), it->second.end());
        texts.insert(std::string(kDigits) + ":/");
        for (const std::string& text : texts)
            for (uint32_t c : eng::decodeUtf8(text)) {
                // A line break moves to the next line and draws nothing, so the font needs no
                // glyph for it.
                if (c == '\n') continue;
                ASSERT_NE(font.findChar(c), nullptr) << "font " << path << " has no glyph for U+"
                                                     << std::hex << c << " of \"" << text << "\"";
            }
    }
}

TEST_F(AssetWalk, EveryAtlasLabelHasADrawnCellForEveryCharacterItShows) {
    ASSERT_FALSE(inv->atlases.empty());
    for (const assets::AtlasUse& use : inv->atlases) {
        const std::string label = use.layout + " " + use.node;
        eng::Image map;
        ASSERT_TRUE(openPicture(use.picture, map))
            << label << ": atlas \"" << use.picture << "\" does not decode";
        // The sizes are tested for being positive first, so the remainders never divide by zero. A
        // remainder would mean the cell size and the picture do not belong together and every cell
        // after the first could be cut wrongly.
        ASSERT_TRUE(use.itemW > 0 && use.itemH > 0 && map.width() % use.itemW == 0 &&
                    map.height() % use.itemH == 0)
            << label << ": " << use.picture << " is not a whole number of " << use.itemW << " x "
            << use.itemH << " cells";
        const int columns = map.width() / use.itemW;
        const int cells = columns * (map.height() / use.itemH);
        // The digits are required even of a label whose layout text is empty, because the code may
        // put any number there at run time.
        std::string shows = use.text + kDigits;
        if (const Named* n = namedEntry(use.layout, use.node)) shows += n->shows;
        for (char ch : shows) {
            // Cells follow character codes from startChar on. With startChar 48, '7' (55) is cell
            // 7, while '/' (47) gives -1 and fails. The cast keeps bytes above 127 from turning
            // negative.
            const int cell = static_cast<unsigned char>(ch) - use.startChar;
            ASSERT_TRUE(cell >= 0 && cell < cells)
                << label << " shows '" << ch << "', outside " << use.picture << " from character "
                << use.startChar;
            // A cell with no opaque pixel would draw the character as a gap.
            const int x0 = (cell % columns) * use.itemW, y0 = (cell / columns) * use.itemH;
            bool drawn = false;
            // Looks at the alpha byte alone, and both loops end at the first pixel that is not
            // fully transparent.
            for (int y = y0; y < y0 + use.itemH && !drawn; ++y)
                for (int x = x0; x < x0 + use.itemW && !drawn; ++x)
                    drawn = map.pixels()[size_t(y * map.width() + x) * 4 + 3] > 0;
            ASSERT_TRUE(drawn) << label << ": the cell of '" << ch << "' in " << use.picture
                               << " is empty";
        }
    }
}

TEST_F(AssetWalk, EveryParticleFileMakesAnEffectWithItsTexture) {
    ASSERT_FALSE(inv->particles.empty());
    for (const std::string& file : inv->particles) {
        // No sheets are loaded in this test, so the effect has to find its texture without their
        // help.
        eng::ParticleSystem* effect = eng::ParticleSystem::create(file);
        ASSERT_NE(effect, nullptr)
            << "particle file " << who(file) << " is missing or does not parse";
        EXPECT_GT(effect->getTotalParticles(), 0) << file;
        ASSERT_NE(effect->getTexture(), nullptr)
            << "the texture of " << who(file) << " does not resolve";
    }
}

// SDL2_mixer as the desktop host runs it, on SDL's dummy audio driver:
// loading an effect decodes the whole file.
class SoundDecoder {
public:
    // The hint has to be set before the audio subsystem starts, as that is when SDL picks its
    // driver. Nothing is asserted here; the outcome of each step is kept for the test to ask
    // about.
    SoundDecoder() {
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        _sdl = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        // Mix_Init() returns a mask of the decoders that are ready, which may be only some of
        // those asked for, so the mask is kept and not a yes or no.
        _formats = Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
        _open = _sdl && Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0;
    }
    // Undoes the constructor in reverse order, closing the device and the subsystem only if they
    // were opened.
    ~SoundDecoder() {
        if (_open) Mix_CloseAudio();
        Mix_Quit();
        if (_sdl) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    bool open() const { return _open; }
    int formats() const { return _formats; }

private:
    bool _sdl = false, _open = false;
    int _formats = 0;
};

TEST_F(AssetWalk, EverySoundIsOfItsKindAndDecodesToAudibleSamples) {
    SoundDecoder decoder;
    ASSERT_TRUE(decoder.open()) << "SDL2_mixer did not open the dummy audio driver: "
                                << Mix_GetError();
    // Masked before comparing, since other decoders may be ready as well; both of these bits must
    // be set.
    ASSERT_EQ(decoder.formats() & (MIX_INIT_OGG | MIX_INIT_MP3), MIX_INIT_OGG | MIX_INIT_MP3)
        << "this SDL2_mixer cannot decode OGG and MP3: " << Mix_GetError();
    // The device may have been opened with other settings than were asked for, and the mixer
    // converts what it loads to the actual ones, so lengths are worked out from these.
    int rate = 0, channels = 0;
    Uint16 format = 0;
    ASSERT_TRUE(Mix_QuerySpec(&rate, &format, &channels));
    // Bytes for one moment of sound over all channels: 16 bits in stereo make 2 * 2 = 4.
    const int frameBytes = channels * int(SDL_AUDIO_BITSIZE(format) / 8);
    ASSERT_FALSE(inv->sounds.empty());
    for (const std::string& sound : inv->sounds) {
        const std::string bytes = eng::FileUtils::getInstance().readAll(sound);
        ASSERT_FALSE(bytes.empty()) << "sound " << who(sound) << " is missing";
        // The extension says which decoder a host picks; the bytes must agree.
        const bool ogg = sound.size() > 4 && sound.compare(sound.size() - 4, 4, ".ogg") == 0;
        if (ogg) {
            // Ogg is only a container, so the prefix alone would let another codec pass; the
            // second string opens the Vorbis identification header.
            ASSERT_TRUE(hasPrefix(bytes, "OggS") && bytes.find("\x01vorbis") != std::string::npos)
                << sound << " is not an Ogg Vorbis stream";
        } else {
            // An MP3 without an ID3 tag starts directly with a frame, marked by 11 set bits: all
            // of the first byte and the top three of the second. FF FB passes, as FB & E0 is E0.
            const bool frameSync =
                bytes.size() > 1 && uint8_t(bytes[0]) == 0xff && (uint8_t(bytes[1]) & 0xe0) == 0xe0;
            ASSERT_TRUE(hasPrefix(bytes, "ID3") || frameSync) << sound << " is not an MP3 stream";
        }
        // SDL reads from this memory without copying it, so bytes must stay alive and unchanged
        // until the load is done.
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
        // The 1 hands rw over to the mixer, which closes it whether or not the decoding works.
        Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
        ASSERT_NE(chunk, nullptr) << "sound " << who(sound)
                                  << " does not decode: " << Mix_GetError();
        // At 44100 frames a second of 4 bytes, a second takes 176400 bytes, so the limit of 0.05
        // below is 8820 bytes.
        const double seconds = double(chunk->alen) / (rate * frameBytes);
        bool audible = false;
        // Silence is all zero bytes in the signed format the device was asked for, so one other
        // byte is enough.
        for (Uint32 i = 0; i < chunk->alen && !audible; ++i) audible = chunk->abuf[i] != 0;
        // Freed before the checks, because a failed ASSERT returns from the test at once and would
        // leave the chunk behind. What they need has been worked out already.
        Mix_FreeChunk(chunk);
        EXPECT_GE(seconds, 0.05) << sound << " is too short to hear";
        ASSERT_TRUE(audible) << sound << " decodes to silence";
    }
}

TEST_F(AssetWalk, EveryLayoutParsesAndLoadsWithoutAnErrorPictureFallback) {
    loadSheets();
    for (const std::string& layout : inv->layouts) {
        const rapidjson::Value& root = gex::ConfigMgr::sharedConfigMgr()->open(layout);
        ASSERT_TRUE(root.IsObject() || root.IsArray())
            << "layout " << who(layout) << " is missing or does not parse";
        std::vector<std::string> fallbacks;
        // Listens only during the load, and is removed before the first ASSERT that could leave
        // this scope and destroy the vector it refers to.
        gex::setMissingFrameListener([&](const std::string& name) { fallbacks.push_back(name); });
        eng::Node* parent = eng::Node::create();
        const gex::EditorMgr::WidgetMap names =
            gex::EditorMgr::sharedEditorMgr()->loadUI(parent, layout);
        gex::setMissingFrameListener(nullptr);
        ASSERT_FALSE(parent->getChildren().empty()) << layout << " built nothing";
        // The message reads fallbacks[0] only when the assertion fails, which is when the vector
        // has an element.
        ASSERT_TRUE(fallbacks.empty())
            << layout << " shows the error picture for \"" << fallbacks[0] << "\"";
        for (const Named& n : kNamed) {
            if (layout != n.layout) continue;
            auto it = names.find(n.name);
            ASSERT_TRUE(it != names.end() && it->second.node)
                << layout << " has no node \"" << n.name << "\"";
            ASSERT_TRUE(isKind(it->second, n.kind))
                << layout << ": \"" << n.name << "\" is not " << kindName(n.kind);
        }
    }
}

// Maps the uses found in the source onto the kinds isKind() knows. The gathered uses are coarser
// than the table's: none of them yields Sprite, Atlas or BMFont.
Kind kindFor(assets::Use use) {
    switch (use) {
        case assets::Use::Button:
            return Kind::Button;
        case assets::Use::Label:
            return Kind::Label;
        case assets::Use::Node:
            break;
    }
    return Kind::Node;
}

// Every name a screen's code looks up is in a layout that code loads, and is
// the kind of node the code uses it as, so a new screen is checked without
// being listed anywhere; kNamed adds stricter kinds and the characters a
// label must show, and each of its entries must still be looked up.
TEST_F(AssetWalk, EveryNameTheScreensLookUpIsInTheirLayoutsAsTheirCodeUsesIt) {
    const std::vector<assets::ScreenLookups> screens =
        assets::gatherScreenLookups(GLEAMDROP_SOURCE_DIR);
    ASSERT_GE(screens.size(), 8u) << "the screens' layout loads were not found in the code";
    loadSheets();
    // Each layout is built once, however many screens load it. A std::map keeps its elements in
    // place as it grows, so the references namesOf() returns and the pointer kept in found stay
    // valid while further layouts are loaded.
    std::map<std::string, gex::EditorMgr::WidgetMap> loaded;
    std::vector<eng::RefPtr<eng::Node>> keep;  // the loaded nodes, alive while looked at
    auto namesOf = [&](const std::string& layout) -> const gex::EditorMgr::WidgetMap& {
        auto it = loaded.find(layout);
        if (it == loaded.end()) {
            keep.emplace_back(eng::Node::create());
            it = loaded
                     .emplace(layout,
                              gex::EditorMgr::sharedEditorMgr()->loadUI(keep.back().get(), layout))
                     .first;
        }
        return it->second;
    };
    std::set<std::pair<std::string, std::string>> used;
    for (const assets::ScreenLookups& s : screens) {
        for (const auto& [name, use] : s.uses) {
            const gex::EditorWidget* found = nullptr;
            for (const std::string& layout : s.layouts) {
                // Noted for every layout the file loads, whether or not the node is there, because
                // the gathered lookups do not say which layout a name was meant for.
                if (namedEntry(layout, name)) used.insert({layout, name});
                const gex::EditorMgr::WidgetMap& names = namesOf(layout);
                auto it = names.find(name);
                // The first layout in the set's order that has the name supplies the node to
                // check. The loop goes on after that so the remaining layouts can still mark their
                // rows as used.
                if (!found && it != names.end() && it->second.node) found = &it->second;
            }
            if (!found) {
                ADD_FAILURE() << s.file << " looks up \"" << name
                              << "\", which no layout it loads has";
                // Carries on with the next name, so one run reports all the lookups that fail.
                continue;
            }
            EXPECT_TRUE(isKind(*found, kindFor(use)))
                << s.file << " uses \"" << name << "\" as " << kindName(kindFor(use));
        }
    }
    for (const Named& n : kNamed)
        EXPECT_TRUE(used.count({n.layout, n.name}))
            << "no screen looks up " << n.layout << " " << n.name;
}

// The screens others open by name register from their own files, which
// this program refers to nowhere: finding them shows the registrations reach
// a program. Each must be a screen that loads the layout it is named by.
TEST_F(AssetWalk, EveryRegisteredScreenLoadsTheLayoutItIsNamedBy) {
    EXPECT_TRUE(gex::refusedScreens().empty())
        << "two screens claim \"" << gex::refusedScreens()[0] << "\"";
    const std::vector<std::string> names = gex::screenNames();
    // These names guard the loop below, which would pass without a single check if no screen had
    // registered.
    for (const char* known : {"ui/help.gui", "ui/ranks.gui", "ui/stats.gui"})
        EXPECT_TRUE(gex::hasScreen(known)) << known << " is not registered in this program";
    loadSheets();
    for (const std::string& name : names) {
        ASSERT_TRUE(inv->layouts.count(name))
            << "the screen \"" << name << "\" is not named by a layout the game has";
        eng::Node* made = gex::createScreen(name);
        // The cast gives null both for a null result and for a node that is not a Form, so one
        // assertion covers the two.
        auto* screen = dynamic_cast<gex::Form*>(made);
        ASSERT_NE(screen, nullptr) << name << " makes no screen";
        scene()->addChild(screen);
        // Loads the same layout a second time under a throwaway parent, to learn which names it
        // should produce. Only the names are used afterwards, not the nodes.
        const gex::EditorMgr::WidgetMap layout =
            gex::EditorMgr::sharedEditorMgr()->loadUI(eng::Node::create(), name);
        ASSERT_FALSE(layout.empty()) << name;
        // Checked in one direction only: the screen must have every name of this layout, but may
        // have more, for instance from a second layout.
        for (const auto& entry : layout)
            EXPECT_TRUE(screen->getUiMap().count(entry.first))
                << "the screen registered as " << name << " did not load it (no \"" << entry.first
                << "\")";
        screen->removeFromParent();
    }
}

TEST_F(AssetWalk, EveryActionFileGivesAnActionWithoutAnErrorPictureFallback) {
    // The sheets must be in the cache first, or frames that do exist would be reported as missing.
    loadSheets();
    ASSERT_FALSE(inv->actions.empty());
    for (const std::string& file : inv->actions) {
        std::vector<std::string> fallbacks;
        gex::setMissingFrameListener([&](const std::string& name) { fallbacks.push_back(name); });
        eng::Action* action = gex::EditorMgr::sharedEditorMgr()->readActionFormFile(file);
        gex::setMissingFrameListener(nullptr);
        ASSERT_NE(action, nullptr)
            << "action file " << who(file) << " is missing or gives no action";
        ASSERT_TRUE(fallbacks.empty())
            << file << " animates the error picture for \"" << fallbacks[0] << "\"";
    }
}

TEST_F(AssetWalk, TheDataFilesParseAndGiveValidLevels) {
    for (const std::string& file : inv->dataFiles) {
        rapidjson::Document doc;
        doc.Parse(eng::FileUtils::getInstance().readAll(file).c_str());
        // A document that fails to parse is left null, so this one test covers an empty text,
        // broken JSON and a root of another type.
        ASSERT_TRUE(doc.IsObject()) << "data file " << who(file) << " is missing or does not parse";
    }
    Config* config = Config::getInstance();
    // Config is a single shared object, so it is reset before use, to count only what is loaded
    // here, and again at the end, to leave nothing to later tests.
    config->reset();
    config->initLoading();
    // EXPECT and not ASSERT from here on, so that a failure still reaches the final reset.
    EXPECT_TRUE(config->initLevel()) << "dat/level.dat holds a layout that is not 100 tiles of 0-4";
    EXPECT_GE(config->getSizeMapLevelData(), 20);
    EXPECT_GT(config->getSizeTaskContent(), 0);
    config->reset();
}

}  // namespace
