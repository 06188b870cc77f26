/*
 * Reads particle settings from plist files and from inline text, and checks the fields, the
 * texture and how bad values are handled. A texture arrives either as a file name, resolved to a
 * path beside the plist, or as an embedded image that decodeEmbeddedImage turns from base64,
 * compressed or not, back into picture bytes. The last test exercises the inflate functions
 * directly, since the embedded images depend on them.
 */
#include "engine/formats/ParticleConfig.h"

#include <gtest/gtest.h>

#include "FormatsFixture.h"
#include "engine/formats/Base64.h"
#include "engine/formats/Image.h"
#include "engine/formats/Inflate.h"

using eng::ParticleConfig;
using formats_test::fixturePath;
using formats_test::readFixture;

namespace {

TEST(ParticleConfig, ReadsEveryFieldOfAnEditorFile) {
    ParticleConfig c = ParticleConfig::load(fixturePath("particle_file.plist"));
    ASSERT_TRUE(c.valid);
    EXPECT_EQ(c.maxParticles, 25);
    EXPECT_FLOAT_EQ(c.duration, -1);
    EXPECT_FLOAT_EQ(c.angle, 90);
    EXPECT_FLOAT_EQ(c.angleVariance, 360);
    EXPECT_EQ(c.blendFuncSource, 770u);
    EXPECT_EQ(c.blendFuncDestination, 771u);
    EXPECT_EQ(c.emitterType, ParticleConfig::Radial);
    EXPECT_FLOAT_EQ(c.startColor.r, 1);
    EXPECT_FLOAT_EQ(c.startColor.g, 0.8f);
    EXPECT_FLOAT_EQ(c.startColor.b, 0.2f);
    EXPECT_FLOAT_EQ(c.startColor.a, 1);
    EXPECT_FLOAT_EQ(c.startColorVariance.g, 0.1f);
    EXPECT_FLOAT_EQ(c.finishColor.g, 0.5f);
    EXPECT_FLOAT_EQ(c.finishColor.b, 0.25f);
    EXPECT_FLOAT_EQ(c.finishColor.a, 0);
    EXPECT_FLOAT_EQ(c.startParticleSize, 24);
    EXPECT_FLOAT_EQ(c.startParticleSizeVariance, 6);
    EXPECT_FLOAT_EQ(c.finishParticleSize, 4);
    EXPECT_FLOAT_EQ(c.finishParticleSizeVariance, 1);
    EXPECT_EQ(c.sourcePosition, eng::Vec2(160, 240));
    EXPECT_EQ(c.sourcePositionVariance, eng::Vec2(7, 3));
    EXPECT_FLOAT_EQ(c.rotationStartVariance, 45);
    EXPECT_FLOAT_EQ(c.rotationEnd, 360);
    EXPECT_EQ(c.gravity, eng::Vec2(0, -300));
    EXPECT_FLOAT_EQ(c.speed, 150);
    EXPECT_FLOAT_EQ(c.speedVariance, 30);
    EXPECT_FLOAT_EQ(c.radialAcceleration, -20);
    EXPECT_FLOAT_EQ(c.radialAccelerationVariance, 5);
    EXPECT_FLOAT_EQ(c.tangentialAcceleration, 10);
    EXPECT_FLOAT_EQ(c.tangentialAccelerationVariance, 2);
    EXPECT_FLOAT_EQ(c.maxRadius, 80);
    EXPECT_FLOAT_EQ(c.maxRadiusVariance, 10);
    EXPECT_FLOAT_EQ(c.minRadius, 5);
    EXPECT_FLOAT_EQ(c.rotatePerSecond, 180);
    EXPECT_FLOAT_EQ(c.rotatePerSecondVariance, 30);
    EXPECT_FLOAT_EQ(c.particleLifespan, 0.8f);
    EXPECT_FLOAT_EQ(c.particleLifespanVariance, 0.2f);
    EXPECT_EQ(c.positionType, 2);
    EXPECT_EQ(c.textureFileName, "spark.png");
    // The texture name is resolved against the folder of the plist, not the working directory.
    // With a file name and no embedded data, the image bytes stay empty.
    EXPECT_EQ(c.texturePath, fixturePath("spark.png"));
    EXPECT_TRUE(c.textureImageBytes.empty());
}

TEST(ParticleConfig, DecodesTheEmbeddedTexture) {
    ParticleConfig c = ParticleConfig::load(fixturePath("particle_embedded.plist"));
    ASSERT_TRUE(c.valid);
    EXPECT_EQ(c.maxParticles, 40);
    EXPECT_EQ(c.emitterType, ParticleConfig::Gravity);
    EXPECT_EQ(c.positionType, -1) << "absent";
    // The bytes must equal the original file exactly: decoding strips the wrapping but does not
    // re-encode the picture.
    EXPECT_EQ(c.textureImageBytes, readFixture("spark.png"));
    eng::Image img;
    ASSERT_TRUE(img.initWithBytes(c.textureImageBytes));
    EXPECT_EQ(img.width(), 4);
    // White with alpha 0 keeps its colour because initWithBytes was not asked to premultiply;
    // premultiplied, it would read 0.
    EXPECT_EQ(img.pixelAt(0, 0), 0xFFFFFF00u);
    EXPECT_EQ(img.pixelAt(1, 1), 0xFFFFFFFFu);
}

TEST(ParticleConfig, EmbeddedImageInEveryWrapping) {
    std::string png = readFixture("spark.png");
    ASSERT_FALSE(png.empty());
    struct Case {
        const char* what;
        std::string base64;
        bool ok;
    };
    // Base64 comes off first, then any compression, and what is left must be a picture. That is
    // why "hello" fails although its gzip data is sound, and why a plain PNG passes with no
    // compression at all.
    const Case cases[] = {
        {"gzip", eng::base64Encode(eng::deflateData(png, eng::DeflateWrapper::Gzip)), true},
        {"zlib", eng::base64Encode(eng::deflateData(png, eng::DeflateWrapper::Zlib)), true},
        {"raw deflate", eng::base64Encode(eng::deflateData(png, eng::DeflateWrapper::Raw)), true},
        {"uncompressed", eng::base64Encode(png), true},
        {"not base64", "%%%", false},
        {"compressed non-picture",
         eng::base64Encode(eng::deflateData("hello", eng::DeflateWrapper::Gzip)), false},
        {"truncated gzip",
         eng::base64Encode(eng::deflateData(png, eng::DeflateWrapper::Gzip).substr(0, 30)), false},
        {"garbage", eng::base64Encode("\x01\x02\x03\x04garbage"), false},
    };
    for (const Case& c : cases) {
        std::string bytes = ParticleConfig::decodeEmbeddedImage(c.base64);
        EXPECT_EQ(bytes == png, c.ok) << c.what;
        // Differing from the PNG is not enough for a failed case: partly inflated bytes must not
        // come back either.
        if (!c.ok) {
            EXPECT_TRUE(bytes.empty()) << c.what;
        }
    }
}

TEST(ParticleConfig, MissingKeysAreZeroAndHostileValuesAreTamed) {
    // Bad numbers do not make the file invalid; each is brought into range by itself. 1e12
    // particles drop to kMaxParticles, the unknown emitter type 7 falls back to Gravity, a blend
    // factor of -1 becomes 0, and a texture name that climbs out of the folder gives no path.
    ParticleConfig c = ParticleConfig::parse(
        "<plist><dict><key>maxParticles</key><real>1e12</real><key>speed</key><real>nan</real>"
        "<key>angle</key><real>inf</real><key>angleVariance</key><real>1e300</"
        "real><key>emitterType</key><integer>7</integer>"
        "<key>blendFuncSource</key><integer>-1</integer>"
        "<key>textureFileName</key><string>../../../../etc/passwd</string></dict></plist>",
        "particles/p.plist");
    ASSERT_TRUE(c.valid);
    EXPECT_EQ(c.maxParticles, ParticleConfig::kMaxParticles);
    EXPECT_EQ(c.speed, 0);
    EXPECT_EQ(c.angle, 0) << "non-finite reads as zero";
    EXPECT_EQ(c.angleVariance, 1e30f) << "beyond float range saturates";
    EXPECT_EQ(c.emitterType, ParticleConfig::Gravity);
    EXPECT_EQ(c.blendFuncSource, 0u);
    EXPECT_EQ(c.duration, 0);
    EXPECT_EQ(c.startColor.a, 0);
    EXPECT_EQ(c.texturePath, "");

    // valid says that the root was a dict, not that it held anything useful, so a caller can get
    // zero particles from a valid config.
    ParticleConfig none = ParticleConfig::parse("<plist><dict/></plist>", "p.plist");
    EXPECT_TRUE(none.valid);
    EXPECT_EQ(none.maxParticles, 0);
}

TEST(ParticleConfig, MalformedOrTruncatedFilesAreInvalid) {
    std::string good = readFixture("particle_file.plist");
    ASSERT_FALSE(good.empty());
    EXPECT_FALSE(ParticleConfig::parse(good.substr(0, good.size() - 20), "p.plist").valid);
    EXPECT_FALSE(ParticleConfig::parse("<plist><array/></plist>", "p.plist").valid);
    EXPECT_FALSE(ParticleConfig::parse("", "p.plist").valid);
    EXPECT_FALSE(ParticleConfig::load("particles/none.plist").valid);
}

TEST(Inflate, RejectsCorruptTruncatedAndOversizedData) {
    std::string text(100000, 'a');
    std::string gz = eng::deflateData(text, eng::DeflateWrapper::Gzip), out;
    ASSERT_TRUE(eng::inflateData(gz, out));
    EXPECT_EQ(out, text);
    EXPECT_TRUE(eng::inflateData(gz + gz, out)) << "concatenated members";
    // The same out is reused throughout. Its size is exactly 200000, so earlier contents were
    // replaced, not appended to.
    EXPECT_EQ(out.size(), 2 * text.size());
    // The limit is one byte below the 100000 the data inflates to, and the failure also clears
    // out.
    EXPECT_FALSE(eng::inflateData(gz, out, eng::DeflateWrapper::Auto, text.size() - 1))
        << "over the limit";
    EXPECT_TRUE(out.empty());
    // A gzip trailer is a 4-byte CRC followed by a 4-byte length. Cutting 4 bytes loses the
    // length, although the text itself is still complete.
    EXPECT_FALSE(eng::inflateData(gz.substr(0, gz.size() - 4), out)) << "trailer cut off";
    std::string flipped = gz;
    // Six bytes from the end lies inside the CRC, which takes the places 8 to 5 from the end.
    flipped[gz.size() - 6] ^= 0x55;  // breaks the CRC
    EXPECT_FALSE(eng::inflateData(flipped, out));
    EXPECT_FALSE(eng::inflateData("", out));
    // The start is a genuine gzip signature and method, so the failure has to come from what
    // follows it.
    EXPECT_FALSE(eng::inflateData("\x1f\x8b\x08garbage-garbage", out));
    EXPECT_TRUE(eng::looksZlib(eng::deflateData("x", eng::DeflateWrapper::Zlib)));
    EXPECT_FALSE(eng::looksZlib("ab"));
}

}  // namespace
