// The element reader and the skeleton files read with it.
#include "engine/formats/Skeleton.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "engine/formats/XmlTree.h"

namespace {

// Only elements become children. The b inside CDATA and the c inside the comment are plain
// characters to the parser, so the root has two children, the real b and c. The numeric reference
// &#xE9; comes out as two UTF-8 bytes.
TEST(XmlTree, ReadsElementsAndAttributesAroundTheClutter) {
    const char* doc =
        "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!DOCTYPE a [<!ENTITY x \"y\">]>\n"
        "<!-- lead -->\n<a k=\"1 &amp; &lt;2&gt;\" q='&quot;&apos;&#65;&#x42;&#xE9;'>"
        "text<![CDATA[<b/>]]><?pi x?><!-- <c/> --><b/>more<c n=\"x\"><d/></c></a>\n<!-- tail -->";
    eng::XmlElement root;
    ASSERT_TRUE(eng::XmlTree::parse(doc, root));
    EXPECT_EQ(root.name, "a");
    EXPECT_EQ(root.attr("k"), "1 & <2>");
    EXPECT_EQ(root.attr("q"), "\"'AB\xC3\xA9");
    ASSERT_EQ(root.children.size(), 2u);
    EXPECT_EQ(root.children[0].name, "b");
    EXPECT_EQ(root.children[1].attr("n"), "x");
    EXPECT_EQ(root.children[1].children.at(0).name, "d");
    EXPECT_EQ(root.attr("missing", "def"), "def");
}

TEST(XmlTree, MalformedDocumentsAreRejected) {
    const char* cases[] = {
        "",
        "   ",
        "<a>",
        "<a></b>",
        "<a><b></a></b>",
        "<a k=1/>",
        "<a k=\"1/>",
        "<a k=\"&bogus;\"/>",
        "<a k=\"&#0;\"/>",
        "<a k=\"&#x110000;\"/>",
        "<a k=\"<\"/>",
        "<a/><b/>",
        "<a/>trailing",
        "<!-- open",
        "<a><!-- open</a>",
        "<a><![CDATA[ open</a>",
        "< a/>",
        "<a",
    };
    for (const char* doc : cases) {
        SCOPED_TRACE(doc);
        eng::XmlElement root;
        // A failed parse must leave the caller's element as it was, so the name set here has to
        // survive.
        root.name = "untouched";
        EXPECT_FALSE(eng::XmlTree::parse(doc, root));
        EXPECT_EQ(root.name, "untouched");
    }
}

TEST(XmlTree, NestingBeyondTheLimitIsRejected) {
    auto nested = [](int depth) {
        std::string s;
        for (int i = 0; i < depth; ++i) s += "<e>";
        for (int i = 0; i < depth; ++i) s += "</e>";
        return s;
    };
    eng::XmlElement root;
    // The root is level 0, so kMaxDepth + 1 nested elements fit, and the next one is refused.
    EXPECT_TRUE(eng::XmlTree::parse(nested(eng::XmlTree::kMaxDepth + 1), root));
    EXPECT_FALSE(eng::XmlTree::parse(nested(eng::XmlTree::kMaxDepth + 2), root));
}

TEST(XmlTree, NumbersReadOnlyWhenWhollyNumbers) {
    eng::XmlElement e;
    ASSERT_TRUE(eng::XmlTree::parse(
        "<e a=\"2.5\" b=\"-3\" c=\"12px\" d=\"\" f=\"nan\" g=\"1e40\" h=\"inf\"/>", e));
    EXPECT_DOUBLE_EQ(e.attrNumber("a", 0), 2.5);
    EXPECT_EQ(e.attrInt("b", 0), -3);
    EXPECT_EQ(e.attrInt("a", 0), 2);
    // Text that is not wholly a finite number gives the default, just like a missing attribute:
    // "12px" is not read as 12. A number too large for int is different, as 1e40 saturates at
    // INT_MAX below.
    for (const char* key : {"c", "d", "f", "h", "none"}) EXPECT_EQ(e.attrFloat(key, 7), 7) << key;
    EXPECT_EQ(e.attrInt("g", 0), INT_MAX);
}

// Good entries are mixed with ones the reader has to drop or correct, such as a second "body", an
// opacity of 900, two keys at frame 8 and a track for an unknown bone. The counts and indices in
// the next test depend on the order here.
const char* kSkeleton = R"(<skeletons>
  <skeleton name="cat" fps="30">
    <bone name="body" x="1" y="2" rotation="3" scale="2" opacity="200" image="body.png" z="4">
      <bone name="tail" x="-10" anchorX="1" anchorY="0"/>
      <bone name="head" y="20"><bone name="ear"/></bone>
    </bone>
    <bone name="body"/>
    <bone/>
    <bone name="shadow" opacity="900"/>
    <animation name="swish" loop="0" blend="5">
      <track bone="tail">
        <key frame="8" rotation="40" ease="2"/>
        <key frame="0" rotation="-40"/>
        <key frame="8" rotation="30"/>
        <key frame="-1" rotation="99"/>
        <key rotation="99"/>
      </track>
      <track bone="nobody"><key frame="0"/></track>
      <track bone="head"/>
    </animation>
    <animation name="swish" frames="99"/>
    <animation name="sit" frames="12" loop="3"/>
  </skeleton>
  <skeleton fps="-5"/>
  <skeleton name="dog" fps="-5"/>
</skeletons>)";

TEST(SkeletonFile, ReadsBonesTreeAnimationsAndTheirDefaults) {
    const std::vector<eng::SkeletonData> all = eng::SkeletonFile::parse(kSkeleton);
    ASSERT_EQ(all.size(), 2u);  // the nameless skeleton is left out
    const eng::SkeletonData& cat = all[0];
    EXPECT_EQ(cat.name, "cat");
    EXPECT_FLOAT_EQ(cat.fps, 30);
    EXPECT_FLOAT_EQ(all[1].fps, 60);  // a rate that is no rate

    // Parents before children; repeated and nameless bones left out.
    ASSERT_EQ(cat.bones.size(), 5u);
    // Bones are stored flat, in document order, with parent as an index into the same list and -1
    // for a root. "ear" sits inside "head", which is number 2. Since parents come first, one pass
    // from the front can place the whole skeleton.
    const char* names[] = {"body", "tail", "head", "ear", "shadow"};
    const int parents[] = {-1, 0, 0, 2, -1};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(cat.bones[i].name, names[i]);
        EXPECT_EQ(cat.bones[i].parent, parents[i]) << names[i];
    }
    const eng::BoneData& body = cat.bones[0];
    EXPECT_FLOAT_EQ(body.rest.x, 1);
    EXPECT_FLOAT_EQ(body.rest.rotation, 3);
    EXPECT_FLOAT_EQ(body.rest.scaleX, 2);
    // The single scale attribute sets both axes.
    EXPECT_FLOAT_EQ(body.rest.scaleY, 2);
    EXPECT_FLOAT_EQ(body.rest.opacity, 200);
    EXPECT_EQ(body.image, "body.png");
    EXPECT_EQ(body.z, 4);
    EXPECT_FLOAT_EQ(cat.bones[1].anchorX, 1);
    EXPECT_FLOAT_EQ(cat.bones[2].anchorX, 0.5f);
    EXPECT_FLOAT_EQ(cat.bones[4].rest.opacity, 255);  // clamped

    // The first "swish" counts; keys sorted, the later of one frame wins,
    // keys without a usable frame and tracks without a bone or keys dropped.
    ASSERT_EQ(cat.animations.size(), 2u);
    const eng::SkeletalAnimation* swish = cat.animation("swish");
    ASSERT_NE(swish, nullptr);
    EXPECT_EQ(swish->loop, 0);
    EXPECT_FLOAT_EQ(swish->blend, 5);
    EXPECT_FLOAT_EQ(swish->frames, 8);  // the last key when "frames" is absent
    ASSERT_EQ(swish->tracks.size(), 1u);
    const eng::BoneTrack& tail = swish->tracks[0];
    // A track refers to its bone by index, and 1 is "tail".
    EXPECT_EQ(tail.bone, 1);
    ASSERT_EQ(tail.keys.size(), 2u);
    EXPECT_FLOAT_EQ(tail.keys[0].pose.rotation, -40);
    // The later key at frame 8 replaces the earlier one whole: its rotation is 30, and the ease of
    // the dropped key goes too, leaving the default LINEAR.
    EXPECT_FLOAT_EQ(tail.keys[1].pose.rotation, 30);
    EXPECT_EQ(tail.keys[1].ease, eng::KeyEase::LINEAR);
    // The key gives only a rotation, so x comes from the tail's own x of -10, not from 0.
    EXPECT_FLOAT_EQ(tail.keys[0].pose.x, -10);  // unkeyed values: the bone's rest pose
    EXPECT_EQ(cat.animation("sit")->loop, 3);
    EXPECT_EQ(cat.animation("run"), nullptr);
}

TEST(SkeletonFile, DocumentsThatAreNotSkeletonFilesGiveNothing) {
    // The second document is well-formed XML with the wrong root, and the third has the right root
    // but is never closed.
    for (const char* doc : {"", "<plist/>", "<skeletons><skeleton name=\"a\">", "not xml"}) {
        EXPECT_TRUE(eng::SkeletonFile::parse(doc).empty()) << doc;
    }
}

TEST(SkeletonFile, TracksTweenBetweenKeysWithTheEarlierKeysEase) {
    eng::BoneTrack track;
    auto key = [](float frame, float x, eng::KeyEase ease) {
        eng::BoneKey k;
        k.frame = frame;
        k.pose.x = x;
        // Opacity runs against x, so one expected number checks two pose values moving in opposite
        // directions.
        k.pose.opacity = 255 - x;
        k.ease = ease;
        return k;
    };
    track.keys = {key(10, 0, eng::KeyEase::LINEAR), key(20, 100, eng::KeyEase::IN),
                  key(30, 200, eng::KeyEase::OUT),  key(40, 100, eng::KeyEase::IN_OUT),
                  key(50, 0, eng::KeyEase::HOLD),   key(60, 50, eng::KeyEase::LINEAR)};
    struct Case {
        float frame, x;
    };
    // Each key's ease shapes the way to the next key. At 25, halfway from 100 to 200, IN gives 0.5
    // * 0.5 = 0.25, hence 125. At 35 OUT gives 0.75 of the drop from 200 to 100, again 125. At 42
    // IN_OUT gives 2 * 0.2 * 0.2 = 0.08, hence 92. Frames before the first key or after the last
    // take that key's pose.
    const Case cases[] = {
        {0, 0},    {10, 0},    {15, 50},  // linear
        {25, 125},                        // in: 0.25 of the way
        {35, 125},                        // out: 0.75 of the way down
        {42, 92},  {45, 50},              // in-out: 0.08, 0.5
        {55, 0},   {59.9f, 0},            // hold until the next key
        {60, 50},  {1000, 50},
    };
    for (const Case& c : cases) {
        const eng::BonePose p = eng::SkeletonFile::sample(track, c.frame);
        EXPECT_NEAR(p.x, c.x, 1e-3) << c.frame;
        EXPECT_NEAR(p.opacity, 255 - c.x, 1e-3) << c.frame;
    }
    // One ease for all keys replaces theirs.
    EXPECT_NEAR(eng::SkeletonFile::sample(track, 25, eng::KeyEase::LINEAR).x, 150, 1e-3);
    // HOLD keeps the value of the key at frame 10, where that key's own LINEAR gave 50.
    EXPECT_NEAR(eng::SkeletonFile::sample(track, 15, eng::KeyEase::HOLD).x, 0, 1e-3);
}

}  // namespace
