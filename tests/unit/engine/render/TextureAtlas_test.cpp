// Pictures packed into the shared atlas are found by their own names: as
// sprites, as a sprite sheet's texture, as a character map; a picture the
// index does not list comes from its own file, and a damaged index leaves
// every picture to its file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/formats/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/FileUtils.h"
#include "support/SheetFixture.h"

namespace eng {
namespace {

// A sheet-format index naming pictures by asset path.
std::string indexXml(const std::string& texture,
                     const std::vector<std::pair<std::string, std::string>>& frames) {
    std::string s =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
        "<key>frames</key><dict>";
    // Rectangles are written as "{{x,y},{w,h}}" in pixels of the texture. The source size is 16 ×
    // 16 for every frame, whatever its rectangle, and names go in unescaped, so they must hold no
    // XML special characters.
    for (const auto& [name, rect] : frames)
        s += "<key>" + name + "</key><dict><key>frame</key><string>" + rect +
             "</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
             "<key>sourceSize</key><string>{16,16}</string></dict>";
    s += "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
         "<key>textureFileName</key><string>" +
         texture + "</string></dict></dict></plist>\n";
    return s;
}

// Builds a small asset folder with an atlas, its index, a packed sheet and one loose picture, then
// points the engine's singletons at it. Whatever is changed in them has to be put back in
// TearDown(), because they outlive the test.
class TextureAtlas : public ::testing::Test {
protected:
    void SetUp() override {
        previousRoot = FileUtils::getInstance().getAssetRoot();
        root = test::makeTempDir("atlas");
        std::filesystem::create_directories(root + "image");
        std::filesystem::copy_file(test::sheetFixture().pngPath, root + "image/atlas.png");
        // A plain picture with a file of its own: 3 × 2 pixels.
        std::vector<uint8_t> px(3 * 2 * 4, 255);
        ASSERT_TRUE(Image::writePng(root + "plain.png", 3, 2, px.data()));
        // A sheet whose texture was packed: its frames sit 32,16 further on.
        write("image/sub.plist", indexXml("sub.png", {{"half.png", "{{0,0},{8,16}}"}}));
        // Set-up writes no files for these four names, so finding one proves that the index was
        // used. Two of them share the rectangle at 0,16, which is harmless as the tests look only
        // at positions.
        write("image/atlas.plist", indexXml("atlas.png", {{"image/known.png", "{{0,16},{16,16}}"},
                                                          {"image/sub.png", "{{32,16},{16,16}}"},
                                                          {"fonts/map.png", "{{0,16},{16,16}}"},
                                                          {"spark.png", "{{48,0},{16,16}}"}}));
        FileUtils::getInstance().setAssetRoot(root);
        // The cache may still hold textures and an index from an earlier root. Clearing it after
        // the root has changed makes the next lookup read the files written above.
        textures.removeAllTextures();
    }
    void TearDown() override {
        // Sprite frames refer to textures, so both caches are emptied, and the old root comes back
        // only after that.
        SpriteFrameCache::getInstance().removeSpriteFrames();
        textures.removeAllTextures();
        FileUtils::getInstance().setAssetRoot(previousRoot);
        setLogSink(nullptr);
    }
    // A file that cannot be opened gives an empty string, which the caller has to check. Binary
    // mode keeps line ends as they are, so the text search in the particle test sees the real
    // bytes.
    static std::string readFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void write(const std::string& path, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the next line runs. An existing file is replaced, and the folder must already exist.
        std::ofstream(root + path, std::ios::binary) << text;
    }

    // Being a fixture member, the pool outlasts the test body and TearDown(), so autoreleased
    // sprites, labels and frames stay valid for the whole test.
    AutoreleasePool pool;
    TextureCache& textures = TextureCache::getInstance();
    std::string root, previousRoot;
};

TEST_F(TextureAtlas, PackedPicturesAreRectanglesOfTheAtlasAndOthersTheirOwnFiles) {
    EXPECT_TRUE(textures.isPacked("image/known.png"));
    EXPECT_FALSE(textures.isPacked("plain.png"));
    const TextureRegion known = textures.getRegion("image/known.png");
    ASSERT_TRUE(known);
    EXPECT_EQ(known.texture, textures.getTextureForKey("image/atlas.png"));
    EXPECT_EQ(known.rect, Rect(0, 16, 16, 16));
    const TextureRegion plain = textures.getRegion("plain.png");
    ASSERT_TRUE(plain);
    EXPECT_NE(plain.texture, known.texture);
    // A loose picture's region is its whole texture, here the 3 × 2 pixels written in SetUp().
    EXPECT_EQ(plain.rect, Rect(0, 0, 3, 2));
    EXPECT_FALSE(textures.getRegion("nowhere.png"));

    // A sprite of a packed picture shows just its rectangle.
    Sprite* s = Sprite::create("image/known.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getTexture(), known.texture);
    EXPECT_EQ(s->getTextureRect(), Rect(0, 16, 16, 16));
    EXPECT_EQ(s->getContentSize(), Size(16, 16));
    // The rectangle passed in counts from the picture's own corner, not the atlas's: 4,2 inside a
    // picture placed at 0,16 becomes 4,18.
    Sprite* part = Sprite::create("image/known.png", Rect(4, 2, 8, 8));
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->getTextureRect(), Rect(4, 18, 8, 8));
}

TEST_F(TextureAtlas, ASheetOfAPackedPictureKeepsItsFramesWhereThePictureWent) {
    // The sheet names its texture "sub.png", which is taken relative to the sheet's folder and so
    // matches "image/sub.png" in the index. The frame at 0,0 moves by that picture's place, 32,16,
    // and keeps its 8 × 16 size.
    ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("image/sub.plist"));
    SpriteFrame* half = SpriteFrameCache::getInstance().getSpriteFrameByName("half.png");
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(half->getTexture(), textures.getTextureForKey("image/atlas.png"));
    EXPECT_EQ(half->getRect(), Rect(32, 16, 8, 16));
}

TEST_F(TextureAtlas, ACharacterMapInTheAtlasTakesItsCellsFromItsRectangle) {
    // 16 × 16 at 0,16 of a 64 × 32 atlas: four 8 × 8 cells, '0' the first.
    LabelAtlas* label = LabelAtlas::create("03", "fonts/map.png", 8, 8, '0');
    ASSERT_NE(label, nullptr);
    ASSERT_EQ(label->getQuadCount(), 2u);
    EXPECT_FLOAT_EQ(label->getQuad(0).tl.u, 0.0f);
    EXPECT_FLOAT_EQ(label->getQuad(0).tl.v, 16.0f / 32);
    // The map is 16 / 8 = 2 cells wide, so cell 3 is column 1, row 1. Its corner lies at 0 + 8, 16
    // + 8 = 8,24 in the atlas, and its bottom edge at 32 is the atlas's own, hence v = 1.
    EXPECT_FLOAT_EQ(label->getQuad(1).tl.u, 8.0f / 64);  // '3': second column, second row
    EXPECT_FLOAT_EQ(label->getQuad(1).tl.v, 24.0f / 32);
    EXPECT_FLOAT_EQ(label->getQuad(1).br.u, 16.0f / 64);
    EXPECT_FLOAT_EQ(label->getQuad(1).br.v, 1.0f);
}

// Sparks (additive) and hearts (alpha blended) of a packed picture draw
// with the sprites of the atlas in one draw call: additive light over a
// premultiplied texture is the premultiplied blend at alpha 0.
TEST_F(TextureAtlas, ParticlesOfAPackedPictureShareTheSpritesDrawCall) {
    const std::string fixture =
        readFile(std::string(GLEAMDROP_SOURCE_DIR) + "/tests/fixtures/formats/particle_file.plist");
    ASSERT_FALSE(fixture.empty());
    write("hearts.plist", fixture);  // SRC_ALPHA, ONE_MINUS_SRC_ALPHA
    std::string additive = fixture;
    const std::string dst = "<key>blendFuncDestination</key>\n\t<integer>771</integer>";
    // The two files must differ in their blend function. If the fixture's layout changes and the
    // text is no longer found, the test stops here instead of comparing two equal files.
    ASSERT_NE(additive.find(dst), std::string::npos);
    additive.replace(additive.find(dst), dst.size(),
                     "<key>blendFuncDestination</key>\n\t<integer>1</integer>");
    write("sparks.plist", additive);

    // This node hides the fixture's path of the same name; write() is a member and still uses the
    // path.
    Node* root = Node::create();
    root->addChild(Sprite::create("image/known.png"));
    for (const char* file : {"sparks.plist", "hearts.plist"}) {
        ParticleSystem* p = ParticleSystem::create(file);
        ASSERT_NE(p, nullptr) << file;
        EXPECT_EQ(p->getTexture(), textures.getTextureForKey("image/atlas.png")) << file;
        // Texture coordinates are fractions of the 64 × 32 atlas: the rectangle 48,0 with size 16
        // × 16 gives 0.75, 0, 0.25 and 0.5.
        EXPECT_EQ(p->getTextureCoords(), Rect(48.0f / 64, 0, 16.0f / 64, 16.0f / 32)) << file;
        p->setPosition(100, 100);
        // Half a second of emission gives each system live particles. Without them nothing but the
        // sprite would draw, and a single batch would prove nothing.
        p->update(0.5f);
        ASSERT_GT(p->getParticleCount(), 0u) << file;
        root->addChild(p);
    }
    Renderer r;
    r.beginFrame(Size(480, 800), 480, 800);
    root->visit(&r, AffineTransform::IDENTITY);
    r.endFrame();
    ASSERT_EQ(r.batches().size(), 1u);
    EXPECT_EQ(r.batches()[0].blend, BlendFunc::ALPHA_PREMULTIPLIED);
}

TEST_F(TextureAtlas, ADamagedIndexLeavesEveryPictureToItsOwnFile) {
    std::vector<std::string> lines;
    setLogSink([&](const std::string& line) { lines.push_back(line); });
    write("image/atlas.plist", "<plist><dict><key>frames</key>");
    // The index was replaced after SetUp() had cleared the cache, so it is cleared again to have
    // the damaged text read by the next lookup.
    textures.removeAllTextures();
    EXPECT_FALSE(textures.isPacked("image/known.png"));
    EXPECT_FALSE(textures.getRegion("image/known.png"));  // it has no file
    ASSERT_TRUE(textures.getRegion("plain.png"));
    ASSERT_FALSE(lines.empty());
    // rfind() with start 0 can match only at the beginning, so this tests a prefix: the first
    // logged line has to open with the path of the damaged file.
    EXPECT_EQ(lines.front().rfind("image/atlas.plist: ", 0), 0u) << lines.front();
}

}  // namespace
}  // namespace eng
