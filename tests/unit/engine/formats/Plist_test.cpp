/*
 * Parses property lists from text and checks the typed values, the defaults the getters fall back
 * to, and the refusal of malformed input. Parsing reports failure by returning a null Plist, and
 * lookups that find nothing also give null, so tests can chain them without checks in between. The
 * Base64 tests at the end cover the decoder behind data values, including its rules for padding
 * and white space.
 */
#include "engine/formats/Plist.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/formats/Base64.h"

using eng::Plist;

namespace {

// Two tests use this text. Adding an entry changes the size of 11 checked below, and the first and
// last keys are checked by name; the truncation test also needs the closing plist tag at the end.
const char* kDocument = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple Computer//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<!-- written by hand -->
<plist version="1.0">
  <dict>
    <key>name</key>
    <string>Tom &amp; Jerry &lt;3 &#65;&#x42; &quot;q&quot; &apos;</string>
    <key>count</key>  <integer> -42 </integer>
    <key>hex</key><integer>0x1F</integer>
    <key>ratio</key><real>2.5e-1</real>
    <key>on</key><true/>
    <key>off</key><false></false>
    <key>blob</key><data>
      SGVs
      bG8=
    </data>
    <key>when</key><date>2024-01-02T03:04:05Z</date>
    <!-- a comment between entries -->
    <key>list</key>
    <array>
      <integer>1</integer>
      <dict/>
      <array><string>deep</string></array>
      <string/>
    </array>
    <key>cdata</key><string><![CDATA[a<b>&c]]></string>
    <key>utf8</key><string>&#x1F600;</string>
  </dict>
</plist>
)";

TEST(Plist, ReadsEveryValueKindFromARealDocument) {
    Plist root = Plist::parse(kDocument);
    ASSERT_TRUE(root.isDict());
    EXPECT_EQ(root.size(), 11u);
    EXPECT_EQ(root.getString("name"), "Tom & Jerry <3 AB \"q\" '");
    EXPECT_EQ(root.getInt("count"), -42);
    EXPECT_EQ(root.getInt("hex"), 31);
    EXPECT_DOUBLE_EQ(root.getDouble("ratio"), 0.25);
    EXPECT_TRUE(root.getBool("on"));
    // The default is the opposite of the stored value, so a false here proves the entry was read.
    EXPECT_FALSE(root.getBool("off", true));
    EXPECT_EQ(root["blob"].type(), Plist::Type::Data);
    EXPECT_EQ(root["blob"].data(), "Hello");
    EXPECT_EQ(root["when"].type(), Plist::Type::Date);
    EXPECT_EQ(root.getString("when"), "2024-01-02T03:04:05Z");
    const Plist& list = root["list"];
    ASSERT_TRUE(list.isArray());
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list.at(0).asInt(), 1);
    EXPECT_TRUE(list.at(1).isDict());
    EXPECT_EQ(list.at(1).size(), 0u);
    EXPECT_EQ(list.at(2).at(0).asString(), "deep");
    EXPECT_TRUE(list.at(3).isString());
    // An empty string element is a real value, so the default is not used; index 4, one past the
    // end, gives null instead.
    EXPECT_EQ(list.at(3).asString("x"), "");
    EXPECT_TRUE(list.at(4).isNull());
    EXPECT_EQ(root.getString("cdata"), "a<b>&c");
    EXPECT_EQ(root.getString("utf8"), "\xF0\x9F\x98\x80");
    // Entries keep file order.
    EXPECT_EQ(root.items().front().first, "name");
    EXPECT_EQ(root.items().back().first, "utf8");
}

TEST(Plist, GettersFallBackToDefaultsAndConvertNumbers) {
    Plist root = Plist::parse(
        "<plist><dict><key>i</key><integer>7</integer><key>r</key><real>-3.75</real>"
        "<key>s</key><string> 12 </string><key>f</key><string>1.5</string>"
        "<key>w</key><string>word</string><key>big</key><integer>99999999999</integer>"
        "<key>yes</key><string>YES</string><key>i</key><integer>8</integer></dict></plist>");
    ASSERT_TRUE(root.isDict());
    EXPECT_EQ(root.getInt("missing", 5), 5);
    EXPECT_EQ(root.getString("missing", "d"), "d");
    EXPECT_EQ(root.getInt("i"), 8) << "a repeated key reads as its last value";
    EXPECT_FLOAT_EQ(root.getFloat("i"), 8.f);
    EXPECT_EQ(root.getInt("r"), -3) << "reals truncate toward zero";
    EXPECT_EQ(root.getInt("s"), 12);
    EXPECT_FLOAT_EQ(root.getFloat("f"), 1.5f);
    EXPECT_EQ(root.getInt("w", 9), 9);
    // Conversion goes one way: text such as " 12 " reads as a number, but a number does not read
    // as text and gives the default.
    EXPECT_EQ(root.getString("i", "n"), "n") << "numbers are not strings";
    EXPECT_EQ(root.getInt("big"), 2147483647) << "clamped, not wrapped";
    EXPECT_EQ(root["big"].asInt64(), 99999999999LL);
    EXPECT_TRUE(root.getBool("yes"));
    EXPECT_TRUE(root.getBool("i"));
    // Reading through non-containers is harmless.
    EXPECT_TRUE(root["i"]["x"].at(3)["y"].isNull());
}

TEST(Plist, AcceptsBareValueRootAndEmptyPlist) {
    EXPECT_EQ(Plist::parse("<array><integer>3</integer></array>").at(0).asInt(), 3);
    EXPECT_EQ(Plist::parse("\xEF\xBB\xBF<plist><string>x</string></plist>").asString(), "x");
    // An empty plist element is well formed but holds nothing.
    EXPECT_TRUE(Plist::parse("<plist version=\"1.0\"></plist>").isNull());
    // Null therefore stands for an empty plist as well as a malformed one, and the caller cannot
    // tell them apart.
    EXPECT_TRUE(Plist::parse("<plist/>").isNull());
}

TEST(Plist, MalformedOrTruncatedInputGivesNull) {
    // Several cases sit just past a limit. 1114112 is 0x110000, one above the last Unicode code
    // point; 0xD800 is a surrogate, not a character; 99999999999999999999 exceeds the int64
    // maximum of about 9.2e18. Others leave something open, or put more text after the closed
    // root.
    const char* cases[] = {
        "",
        "   ",
        "not xml at all",
        "<plist><dict><key>a</key><integer>1</integer>",         // truncated
        "<plist><dict><key>a</key><integer>1</integer></dict>",  // no </plist>
        "<plist><dict><key>a</key></dict></plist>",              // key without value
        "<plist><dict><string>a</string></dict></plist>",        // value without key
        "<plist><key>a</key></plist>",                           // key outside dict
        "<plist><integer>12x</integer></plist>",
        "<plist><integer></integer></plist>",
        "<plist><integer>99999999999999999999</integer></plist>",  // overflows int64
        "<plist><real>1.2.3</real></plist>",
        "<plist><data>@@@@</data></plist>",
        "<plist><data>QQ=A</data></plist>",
        "<plist><string>a<b>x</b></string></plist>",  // nested element
        "<plist><string>&#0;</string></plist>",
        "<plist><string>&#xD800;</string></plist>",
        "<plist><string>&#1114112;</string></plist>",
        "<plist><unknown/></plist>",
        "<plist><dict></array></plist>",
        "<plist><string>x</string></plist><junk>",
        "<plist><string>x</string></plist>trailing",
        "<!-- unterminated comment",
        "<?xml version=\"1.0\"",
        "<!DOCTYPE plist [ <!ENTITY x \"y\">",
        "<plist><string><![CDATA[abc</string></plist>",
        "<plist><string>x</strin></plist>",
        "<plist><dict><key>a</key><true></false></dict></plist>",
        "<plist><array><",
        "<",
    };
    for (const char* text : cases) {
        EXPECT_TRUE(Plist::parse(text).isNull()) << text;
    }
}

TEST(Plist, EveryTruncationOfAValidDocumentIsNullNotACrash) {
    std::string doc = kDocument;
    // Cuts stop before the closing tag because one made just after it would leave a complete
    // document.
    size_t end = doc.rfind("</plist>");
    for (size_t n = 0; n < end; ++n) {
        // The view ends inside a longer string, so the parser has to respect its length; no
        // terminating zero marks the cut.
        EXPECT_TRUE(Plist::parse(std::string_view(doc).substr(0, n)).isNull()) << n;
    }
    EXPECT_TRUE(Plist::parse(doc).isDict());
}

TEST(Plist, NestingIsBoundedSoHostileFilesCannotOverflowTheStack) {
    auto nested = [](int depth) {
        std::string s = "<plist>";
        for (int i = 0; i < depth; ++i) s += "<array>";
        for (int i = 0; i < depth; ++i) s += "</array>";
        return s + "</plist>";
    };
    // The plist element is not counted as a level: kMaxDepth arrays inside it still parse and one
    // more does not.
    EXPECT_TRUE(Plist::parse(nested(Plist::kMaxDepth)).isArray());
    EXPECT_TRUE(Plist::parse(nested(Plist::kMaxDepth + 1)).isNull());
    // At this depth, a parser that recursed first and checked the limit afterwards could exhaust
    // the stack.
    EXPECT_TRUE(Plist::parse(nested(100000)).isNull());
}

TEST(Plist, BareAmpersandIsKeptLiterally) {
    // An ampersand that starts no known entity stays as text. XmlTree is stricter and rejects an
    // unknown entity in an attribute.
    EXPECT_EQ(Plist::parse("<string>R&D &unknown; &</string>").asString(), "R&D &unknown; &");
}

TEST(Base64, RoundTripsAndRejectsGarbage) {
    std::string all;
    for (int i = 0; i < 256; ++i) all.push_back(char(i));
    // The lengths cover each remainder modulo 3, and so each amount of padding: 3 bytes need none,
    // 2 need one sign and 1 needs two. 256 takes in all byte values, zero included, and 0 shows
    // that empty input decodes successfully.
    for (size_t n : {0u, 1u, 2u, 3u, 4u, 255u, 256u}) {
        std::string in = all.substr(0, n), out;
        ASSERT_TRUE(eng::base64Decode(eng::base64Encode(in), out)) << n;
        EXPECT_EQ(out, in);
    }
    struct Case {
        const char* in;
        bool ok;
        const char* out;
    };
    // Padding may be left out altogether, but if present it must be complete. "SGVsb" has one
    // character beyond a group of four, and its 6 bits cannot make a byte.
    const Case cases[] = {
        {"SGVsbG8=", true, "Hello"},
        {"SGVsbG8", true, "Hello"},  // padding left off
        {" S G V s\r\nb G 8 = ", true, "Hello"},
        {"SGVsbA==", true, "Hell"},
        {"SGVsbA", true, "Hell"},
        {"SGVsb", false, ""},      // one dangling sextet
        {"SGVsbA=", false, ""},    // half the padding
        {"SG=VsbA==", false, ""},  // padding in the middle
        {"SGVsbG8==", false, ""},  // too much padding
        {"SGVs*bG8=", false, ""},
        {"=", false, ""},
    };
    for (const Case& c : cases) {
        // Starting from "stale" shows that a failed decode clears the output instead of leaving
        // the old contents.
        std::string out = "stale";
        EXPECT_EQ(eng::base64Decode(c.in, out), c.ok) << c.in;
        EXPECT_EQ(out, c.out) << c.in;
    }
}

}  // namespace
