// The built-in decoder stands in for zlib in the web build, so it is held
// against zlib (Inflate.h, native build) on the same streams.
#include "engine/formats/BuiltinInflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>

#include "engine/formats/Inflate.h"

namespace {

// Text-like data (long matches, dynamic codes), noise (stored or literal-
// heavy blocks) and tiny inputs (fixed codes), in the sizes that matter.
std::vector<std::string> samples() {
    // A fixed seed gives the same noise in each run, so a failure can be repeated.
    std::mt19937 rng(7);
    std::string noise(70000, '\0');
    for (char& c : noise) c = char(rng());
    std::string text;
    while (text.size() < 200000)
        text += "the tile pops, the tiles above fall " + std::to_string(rng() % 97);
    std::string runs(100000, 'a');
    // The order matters: another test takes element 4, the long text. The last sample puts 17
    // bytes of noise before the text, so that it starts with bytes that hardly compress.
    return {"", "a", "ab", text.substr(0, 300), text, noise, runs, noise.substr(0, 17) + text};
}

// zlib at a given level and wrapping (windowBits as zlib takes them).
std::string zlibDeflate(const std::string& in, int level, int windowBits,
                        int strategy = Z_DEFAULT_STRATEGY) {
    // Zeroed so that zlib finds null allocator fields and uses its own defaults.
    z_stream zs{};
    EXPECT_EQ(deflateInit2(&zs, level, Z_DEFLATED, windowBits, 8, strategy), Z_OK);
    // deflateBound gives the largest size the output can reach, so one deflate call with Z_FINISH
    // is enough and no loop is needed. The buffer is cut to the real size afterwards.
    std::string out(deflateBound(&zs, in.size()) + 64, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    zs.avail_in = uInt(in.size());
    zs.next_out = reinterpret_cast<Bytef*>(&out[0]);
    zs.avail_out = uInt(out.size());
    EXPECT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

TEST(BuiltinInflate, DecodesWhatZlibWritesInEveryWrappingLevelAndStrategy) {
    struct Wrap {
        int windowBits;
        eng::DeflateWrapper wrapper;
    };
    // In zlib's terms 15 is the largest window with a zlib header, adding 16 asks for a gzip
    // header instead, and a negative value means no wrapping at all. The last two rows pack with a
    // known header and leave it to Auto to recognise it.
    const Wrap wraps[] = {{31, eng::DeflateWrapper::Gzip},
                          {15, eng::DeflateWrapper::Zlib},
                          {-15, eng::DeflateWrapper::Raw},
                          {31, eng::DeflateWrapper::Auto},
                          {15, eng::DeflateWrapper::Auto}};
    for (const std::string& in : samples()) {
        for (const Wrap& w : wraps) {
            // Level 0 makes zlib store the data without compressing it. With eight samples, five
            // wrappings, four levels and three strategies, 480 streams are decoded.
            for (int level : {0, 1, 6, 9}) {
                for (int strategy : {Z_DEFAULT_STRATEGY, Z_FIXED, Z_HUFFMAN_ONLY}) {
                    std::string packed = zlibDeflate(in, level, w.windowBits, strategy);
                    std::string out;
                    bool ok = eng::builtinInflate(packed, out, w.wrapper);
                    SCOPED_TRACE(testing::Message()
                                 << "size " << in.size() << " bits " << w.windowBits << " level "
                                 << level << " strategy " << strategy);
                    if (w.wrapper == eng::DeflateWrapper::Auto && in.empty() &&
                        w.windowBits == 15) {
                        // Too short to be told apart from raw data: zlib agrees or not, either way
                        // consistently.
                        std::string z;
                        EXPECT_EQ(ok, eng::inflateData(packed, z, w.wrapper));
                        continue;
                    }
                    ASSERT_TRUE(ok);
                    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both strings on a
                    // failure, and these run up to 200000 bytes.
                    EXPECT_TRUE(out == in);
                }
            }
        }
    }
}

TEST(BuiltinInflate, AgreesWithZlibOnDamagedAndTrickyStreams) {
    const std::string text = samples()[4];
    const std::string gz = zlibDeflate(text, 9, 31);
    const std::string zl = zlibDeflate(text, 9, 15);
    std::string badCrc = gz;
    // A gzip stream ends with four bytes of CRC and four bytes of length. Six from the end is
    // therefore inside the CRC, and the last byte, changed below, is part of the length.
    badCrc[badCrc.size() - 6] ^= 1;
    std::string badSize = gz;
    badSize[badSize.size() - 1] ^= 1;
    std::string badAdler = zl;
    // The last four bytes of a zlib stream are its Adler-32, so this spoils the checksum and
    // leaves the data intact.
    badAdler.back() ^= 1;
    std::string flipped = gz;
    // Changes one bit in the middle of the compressed data, while header and trailer stay as they
    // were.
    flipped[gz.size() / 2] ^= 0x10;
    std::string named = gz;  // FNAME set and a name inserted after the fixed header
    named[3] = 8;
    // The fixed gzip header is 10 bytes long, so the name goes in right behind it. The length 10
    // covers nine characters and the zero that ends the name.
    named.insert(10, std::string("board.png\0", 10));
    struct Case {
        const char* what;
        std::string in;
        eng::DeflateWrapper wrapper;
        size_t limit;
    };
    // No expected result is listed, because zlib's answer is the reference. The short cut of 9
    // bytes takes the whole 8-byte trailer and one byte of the stream before it. The two limit
    // rows lie one byte below the decoded size and exactly on it.
    const Case cases[] = {
        {"bad crc", badCrc, eng::DeflateWrapper::Gzip, eng::kInflateDefaultLimit},
        {"bad size", badSize, eng::DeflateWrapper::Gzip, eng::kInflateDefaultLimit},
        {"bad adler", badAdler, eng::DeflateWrapper::Zlib, eng::kInflateDefaultLimit},
        {"flipped bit", flipped, eng::DeflateWrapper::Gzip, eng::kInflateDefaultLimit},
        {"cut short", gz.substr(0, gz.size() - 9), eng::DeflateWrapper::Gzip,
         eng::kInflateDefaultLimit},
        {"cut in the stream", zl.substr(0, zl.size() / 2), eng::DeflateWrapper::Zlib,
         eng::kInflateDefaultLimit},
        {"two members", gz + zlibDeflate("tail", 6, 31), eng::DeflateWrapper::Gzip,
         eng::kInflateDefaultLimit},
        {"padding after", gz + std::string(8, '\0'), eng::DeflateWrapper::Gzip,
         eng::kInflateDefaultLimit},
        {"file name", named, eng::DeflateWrapper::Gzip, eng::kInflateDefaultLimit},
        {"over the limit", gz, eng::DeflateWrapper::Gzip, text.size() - 1},
        {"at the limit", gz, eng::DeflateWrapper::Gzip, text.size()},
        {"gzip read as zlib", gz, eng::DeflateWrapper::Zlib, eng::kInflateDefaultLimit},
        {"garbage", std::string("\xff\xfe\xfd\xfc", 4), eng::DeflateWrapper::Raw,
         eng::kInflateDefaultLimit},
        {"empty", "", eng::DeflateWrapper::Auto, eng::kInflateDefaultLimit},
    };
    for (const Case& c : cases) {
        std::string mine, theirs;
        bool okMine = eng::builtinInflate(c.in, mine, c.wrapper, c.limit);
        bool okZlib = eng::inflateData(c.in, theirs, c.wrapper, c.limit);
        EXPECT_EQ(okMine, okZlib) << c.what;
        // The output is compared even when both refuse the input, so whatever is left in the
        // string after a failure has to agree as well.
        EXPECT_TRUE(mine == theirs) << c.what;
    }
    // Corruption anywhere is caught or decodes to what zlib decodes.
    std::mt19937 rng(11);
    // Each round starts from the intact stream and overwrites one byte. The new value can equal
    // the old one, in which case the stream stays valid, so the test asks only for the same answer
    // from both decoders.
    for (int i = 0; i < 400; ++i) {
        std::string bad = zl;
        bad[rng() % bad.size()] = char(rng());
        std::string mine, theirs;
        bool okMine = eng::builtinInflate(bad, mine, eng::DeflateWrapper::Zlib);
        bool okZlib = eng::inflateData(bad, theirs, eng::DeflateWrapper::Zlib);
        // Stops at the first difference. The number in the message is enough to find the case
        // again, because the seed is fixed.
        ASSERT_EQ(okMine, okZlib) << "corruption " << i;
        ASSERT_TRUE(mine == theirs) << "corruption " << i;
    }
}

TEST(BuiltinInflate, StoredStreamsAreValidForZlib) {
    // The reverse direction: our own writer packs and zlib reads. The samples include the empty
    // string and inputs above 65535 bytes, the most a single stored block can hold, so the long
    // ones need several blocks.
    for (const std::string& in : samples()) {
        for (auto w :
             {eng::DeflateWrapper::Gzip, eng::DeflateWrapper::Zlib, eng::DeflateWrapper::Raw}) {
            std::string packed = eng::builtinDeflateStored(in, w);
            std::string out;
            ASSERT_TRUE(eng::inflateData(packed, out, w)) << in.size();
            EXPECT_TRUE(out == in);
        }
    }
}

// The CRC-32 of the gzip trailer is checked in Crc32_test.
TEST(BuiltinInflate, ChecksumsMatchZlib) {
    for (const std::string& in : samples()) {
        const Bytef* p = reinterpret_cast<const Bytef*>(in.data());
        // An Adler-32 starts from 1, not 0, so zlib gets that as its starting value. For the empty
        // sample the result is just this 1.
        EXPECT_EQ(eng::adler32Of(in), adler32(1, p, uInt(in.size())));
    }
}

}  // namespace
