// Screens opened by name: registration refuses what would make a name open
// the wrong screen or nothing, and an unknown name gives no screen.
#include "gex/ScreenRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "support/HeadlessFixture.h"

namespace {

eng::Node* makeNode() {
    return eng::Node::create();
}
// Returns null so that a test can tell which factory ran, and can stand in for a screen that fails
// to build.
eng::Node* makeNothing() {
    return nullptr;
}

bool refused(const std::string& name) {
    const std::vector<std::string> r = gex::refusedScreens();
    return std::find(r.begin(), r.end(), name) != r.end();
}

class ScreenRegistryTest : public HeadlessFixture {};

TEST_F(ScreenRegistryTest, ASecondScreenUnderATakenNameIsRefusedAndTheFirstStays) {
    ASSERT_TRUE(gex::registerScreen("test/first.gui", &makeNode));
    // The duplicate uses the factory that returns null, so the non-null node made below proves
    // that the first registration is still in place.
    EXPECT_FALSE(gex::registerScreen("test/first.gui", &makeNothing));
    EXPECT_TRUE(refused("test/first.gui"));
    eng::Node* made = gex::createScreen("test/first.gui");
    ASSERT_NE(made, nullptr) << "the second registration replaced the first";

    // An empty name is refused even with a working factory, and a null factory is refused even
    // with a usable name.
    EXPECT_FALSE(gex::registerScreen("", &makeNode));
    EXPECT_TRUE(refused(""));
    EXPECT_FALSE(gex::registerScreen("test/no_factory.gui", nullptr));
    EXPECT_FALSE(gex::hasScreen("test/no_factory.gui"));

    const std::vector<std::string> names = gex::screenNames();
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    // The refused duplicate must not add a second entry to the list of names.
    EXPECT_EQ(std::count(names.begin(), names.end(), "test/first.gui"), 1);
}

TEST_F(ScreenRegistryTest, AnUnknownNameOrAFailingFactoryGivesNoScreenAndALogLine) {
    // Registering succeeds because the factory pointer is valid; its null result only shows when
    // the screen is created.
    ASSERT_TRUE(gex::registerScreen("test/fails.gui", &makeNothing));
    std::vector<std::string> lines;
    // The sink captures the local vector by reference, so it is removed below before the vector
    // goes out of scope.
    eng::setLogSink([&](const std::string& line) { lines.push_back(line); });
    EXPECT_EQ(gex::createScreen("test/unknown.gui"), nullptr);
    EXPECT_EQ(gex::createScreen("test/fails.gui"), nullptr);
    eng::setLogSink(nullptr);
    // One line for each failed call, in call order, naming the screen that was asked for.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("test/unknown.gui"), std::string::npos);
    EXPECT_NE(lines[1].find("test/fails.gui"), std::string::npos);
}

}  // namespace
