/*
 * Tables of flag, environment and machine values go through the two stages of choosing a back end.
 * pickRendererChoice reads the strings into a choice or an error message, and
 * resolveRendererChoice then settles that choice with the machine's facts. The GPU fact is tested
 * apart, by asking hasGpuRenderNode about folders built for each case.
 */
#include "hosts/sdl/RendererChoice.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/SheetFixture.h"

namespace {

using desktop::RendererChoice;

// What the game draws with, from the command line, the environment and the
// machine: the command line wins over the environment, auto goes by the GPU.
TEST(RendererChoice, FlagEnvironmentAndMachineGiveTheBackEnd) {
    struct Case {
        const char* flag;  // --renderer=..., null when not given
        const char* env;   // GLEAMDROP_RENDERER, null when unset
        bool gpu;
        // Null stands for unset. The rows expect "1", "TRUE" and "yes" to turn software drawing
        // on, and "0", "false" and the empty string to leave it off.
        const char* alwaysSoftware;  // LIBGL_ALWAYS_SOFTWARE
        RendererChoice want;
    };
    const RendererChoice gl = RendererChoice::GL, sw = RendererChoice::Software;
    // An explicit choice beats the machine: flag gl gives GL even with no GPU and
    // LIBGL_ALWAYS_SOFTWARE at 1. Flag auto also hides the environment: with env gl and no GPU,
    // the pick stays Auto and resolves to software, not to the environment's GL.
    const Case cases[] = {
        {nullptr, nullptr, false, nullptr, sw},  // no render node: no GPU
        {nullptr, nullptr, true, nullptr, gl},  {nullptr, nullptr, true, "1", sw},
        {nullptr, nullptr, true, "TRUE", sw},   {nullptr, nullptr, true, "yes", sw},
        {nullptr, nullptr, true, "0", gl},      {nullptr, nullptr, true, "false", gl},
        {nullptr, nullptr, true, "", gl},       {nullptr, "", false, nullptr, sw},  // empty: unset
        {nullptr, "gl", false, nullptr, gl},    {nullptr, "software", true, nullptr, sw},
        {nullptr, "auto", true, nullptr, gl},   {"gl", "software", false, "1", gl},
        {"software", "gl", true, nullptr, sw},  {"auto", "gl", false, nullptr, sw},
        {"gl", "nonsense", true, nullptr, gl},  // the environment is not read
    };
    for (const Case& c : cases) {
        RendererChoice choice = RendererChoice::Auto;
        std::string error;
        // Asserted, not just expected: after a refusal the resolved value below would say nothing
        // about the row.
        ASSERT_TRUE(desktop::pickRendererChoice(c.flag, c.env, choice, error)) << error;
        desktop::RendererFacts facts;
        facts.gpuRenderNode = c.gpu;
        facts.alwaysSoftware = c.alwaysSoftware;
        EXPECT_EQ(desktop::resolveRendererChoice(choice, facts), c.want)
            << "flag " << (c.flag ? c.flag : "-") << ", env " << (c.env ? c.env : "-") << ", gpu "
            << c.gpu << ", LIBGL_ALWAYS_SOFTWARE " << (c.alwaysSoftware ? c.alwaysSoftware : "-");
    }
}

TEST(RendererChoice, ABadValueIsRefusedNamingItAndWhereItCameFrom) {
    struct Case {
        const char* flag;
        const char* env;
        const char* names;  // in the message
    };
    // Values must match exactly, so a capital or a trailing space is refused. An empty flag is an
    // error, while an empty environment value counts as unset. A bad flag is not rescued by a good
    // environment: "opengl" fails although GLEAMDROP_RENDERER holds gl.
    const Case cases[] = {
        {"GL", nullptr, "\"GL\" in --renderer"},
        {"", nullptr, "\"\" in --renderer"},
        {"opengl", "gl", "\"opengl\" in --renderer"},
        {nullptr, "soft", "\"soft\" in GLEAMDROP_RENDERER"},
        {nullptr, "software ", "\"software \" in GLEAMDROP_RENDERER"},
    };
    for (const Case& c : cases) {
        // Starts at GL rather than the default Auto, so a refusal that still wrote Auto would be
        // caught.
        RendererChoice choice = RendererChoice::GL;
        std::string error;
        EXPECT_FALSE(desktop::pickRendererChoice(c.flag, c.env, choice, error)) << c.names;
        EXPECT_NE(error.find(c.names), std::string::npos) << error;
        EXPECT_NE(error.find("auto, gl or software"), std::string::npos) << error;
        EXPECT_EQ(choice, RendererChoice::GL) << "left as it was";
    }
}

TEST(RendererChoice, OnlyARenderNodeCountsAsAGpu) {
    struct Case {
        const char* files[2];
        bool gpu;
    };
    // Only the name decides, since these are plain files: "renderD" must be followed by a number,
    // so "renderD128" counts but "renderD" and "renderDx1" do not.
    const Case cases[] = {
        {{nullptr, nullptr}, false},
        {{"card0", nullptr}, false},  // a display controller alone renders nothing
        {{"card0", "renderD128"}, true},
        {{"renderD", nullptr}, false},
        {{"renderDx1", nullptr}, false},
    };
    for (const Case& c : cases) {
        // A new folder for each row keeps one row's render node from being counted in the next.
        const std::string dir = eng::test::makeTempDir("dri");
        for (const char* f : c.files)
            if (f) std::ofstream(dir + f).put('\n');
        EXPECT_EQ(desktop::hasGpuRenderNode(dir), c.gpu) << (c.files[0] ? c.files[0] : "empty");
    }
    // A folder that does not exist means no GPU, not an error.
    EXPECT_FALSE(desktop::hasGpuRenderNode("/no/such/folder"));
}

}  // namespace
