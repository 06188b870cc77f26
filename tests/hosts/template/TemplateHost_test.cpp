// The template a port starts from runs the real game as it is, and reports
// a game that cannot start; a port copies this test with the template.
#include "hosts/template/TemplateHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/AppDelegate.h"
#include "engine/base/AutoreleasePool.h"

namespace {

TEST(TemplateHostGame, StartsTheRealGameAndReportsOneThatCannotStart) {
    struct Case {
        std::string assets;
        int exitCode;
    };
    const Case cases[] = {
        {GLEAMDROP_ASSET_DIR, 0},
        {GLEAMDROP_SOURCE_DIR "/no/such/assets", 1},  // no rules, levels or menu
    };
    for (const Case& c : cases) {
        eng::AutoreleasePool pool;
        AppDelegate::resetProcessState();
        templatehost::TemplateHost host(c.assets, eng::Size(480, 800));
        EXPECT_EQ(host.run(std::make_unique<AppDelegate>(), 30, 1.0 / 60), c.exitCode) << c.assets;
        AppDelegate::resetProcessState();
    }
}

}  // namespace
