// Quitting mid-level and starting again in a real new process: the parent
// plays until a board is up and quits; a child process of this test program
// starts the app on the same settings folder and continues the game. Nothing
// but the settings folder passes between the two.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "data/GAMEDATA.h"
#include "game/GameScene.h"
#include "gex/ExNode.h"
#include "gex/Utils.h"
#include "meta/MenuLayer.h"
#include "support/PlayFixture.h"

extern char** environ;

namespace {

const char* const kFolderVar = "GLEAMDROP_RELAUNCH_FOLDER";
const char* const kExpectVar = "GLEAMDROP_RELAUNCH_EXPECT";  // "level score record"

class Relaunch : public PlayFixture {
protected:
    void SetUp() override {
        if (const char* folder = std::getenv(kFolderVar)) reuseSettingsFolder = folder;
        PlayFixture::SetUp();
    }

    // Runs this program's child test on the settings folder; its exit code.
    int runChild(const std::string& expect) {
        std::string self(4096, '\0');
        const ssize_t n = ::readlink("/proc/self/exe", self.data(), self.size() - 1);
        if (n <= 0) return -1;
        self.resize(static_cast<size_t>(n));
        std::vector<std::string> args = {self,
                                         "--gtest_filter=Relaunch.ChildContinuesTheSavedGame"};
        std::vector<std::string> env = {std::string(kFolderVar) + "=" + settingsFolder,
                                        std::string(kExpectVar) + "=" + expect};
        for (char** e = environ; *e; ++e) env.emplace_back(*e);
        std::vector<char*> argv, envp;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        pid_t pid = 0;
        if (::posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0)
            return -1;
        int status = 0;
        if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
        return WEXITSTATUS(status);
    }
};

TEST_F(Relaunch, QuitMidLevelThenContinueInANewProcess) {
    if (std::getenv(kFolderVar)) GTEST_SKIP() << "the parent's half";
    play(1.0f);
    press(find<MenuLayer>()->getUiMap(), "_btn_start");
    play(8.0f);
    GAMEDATA* data = GAMEDATA::getInstance();
    ASSERT_TRUE(data->can_continue);
    const std::string expect = gex::int2str(data->cur_level) + " " + gex::int2str(data->cur_score) +
                               " " + data->toJsonText();
    quit();  // the application object is destroyed mid-level
    EXPECT_EQ(runChild(expect), 0) << "the new process could not continue the game";
    launch();  // TearDown expects a running app
}

// Runs only as the child of the test above.
TEST_F(Relaunch, ChildContinuesTheSavedGame) {
    const char* expect = std::getenv(kExpectVar);
    if (!expect) GTEST_SKIP() << "runs only in the relaunched process";
    const std::string want(expect);
    GAMEDATA* data = GAMEDATA::getInstance();
    const size_t record = want.find(' ', want.find(' ') + 1) + 1;
    EXPECT_EQ(data->toJsonText(), want.substr(record)) << "the saved state did not come back";

    play(1.0f);
    auto* resume =
        dynamic_cast<gex::ExNode*>(nodeIn(find<MenuLayer>()->getUiMap(), "_btn_conitune"));
    ASSERT_NE(resume, nullptr);
    EXPECT_TRUE(resume->touchAble);
    press(find<MenuLayer>()->getUiMap(), "_btn_conitune");
    ASSERT_NE(dynamic_cast<GameScene*>(scene()), nullptr);
    play(0.5f);
    EXPECT_EQ(gex::int2str(data->cur_level) + " " + gex::int2str(data->cur_score) + " ",
              want.substr(0, record));
}

}  // namespace
