#include "hosts/sdl/DesktopHost.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/SheetFixture.h"

namespace {

TEST(DesktopHost, OnlyPlainWebLinksAreHandedToTheOpener) {
    struct Case { const char* url; bool ok; };
    const Case cases[] = {
        {"https://example.org/gleamdrop", true},
        {"http://example.org/a?b=c&d=e", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"-h", false},                           // would read as an option
        {"--help https://example.org", false},
        {"https://example.org/ ; rm -rf ~", false},  // spaces never reach the opener
        {"https://example.org/\nsecond", false},
        {"HTTPS://example.org", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(desktop::DesktopHost::isOpenableUrl(c.url), c.ok) << c.url;
}

TEST(DesktopHost, AssetFolderFromTheEnvironmentWinsWhenItExists) {
    std::string dir = eng::test::makeTempDir("assets");
    setenv("GLEAMDROP_ASSETS", dir.c_str(), 1);
    EXPECT_EQ(desktop::DesktopHost::findAssetRoot(), dir);
    setenv("GLEAMDROP_ASSETS", "/no/such/folder", 1);
    EXPECT_NE(desktop::DesktopHost::findAssetRoot(), "/no/such/folder");
    unsetenv("GLEAMDROP_ASSETS");
}

}  // namespace
