/*
 * A scripted yes or no takes the place of the host's message box, and a listener on the shared
 * event bus records what the game would hear. A purchase or quit request asks its question at
 * once, but its answer waits in the host until deliverAnswers sends it and returns how many went
 * out. The tests check both halves: what was asked, and what arrived after delivery.
 */
#include "hosts/sdl/SdlSdkHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "gex/EventMgr.h"
#include "gex/PayInfo.h"

namespace {

// Writes each event down as text, so a test can compare content and order at once; a payment with
// result 1 and code 1999 becomes "pay 1 1999".
class Answers : public eng::Ref {
public:
    Answers() {
        auto* bus = gex::EventMgr::sharedEventMgr();
        bus->addEvent(gex::EVENT_SDK_PAY, this, gex::eventHandler(&Answers::onPay));
        bus->addEvent(gex::EVENT_SDK_EXIT, this, gex::eventHandler(&Answers::onExit));
    }
    // The bus is shared between tests, so a handler left registered would still point at this
    // object after its fixture is gone.
    ~Answers() override {
        auto* bus = gex::EventMgr::sharedEventMgr();
        bus->removeEvent(gex::EVENT_SDK_PAY, this, gex::eventHandler(&Answers::onPay));
        bus->removeEvent(gex::EVENT_SDK_EXIT, this, gex::eventHandler(&Answers::onExit));
    }
    void onPay(eng::Ref* arg) {
        // An argument of another type gives a null pointer and is logged as "pay ?", so the test
        // fails on a readable line instead of crashing.
        auto* info = dynamic_cast<gex::PayInfo*>(arg);
        log.push_back(info
                          ? "pay " + std::to_string(info->result) + " " + std::to_string(info->code)
                          : "pay ?");
    }
    void onExit(eng::Ref* arg) {
        auto* answer = dynamic_cast<gex::Integer*>(arg);
        log.push_back(answer ? "exit " + std::to_string(answer->getValue()) : "exit ?");
    }
    std::vector<std::string> log;
};

struct Question {
    std::string title, message, yes, no;
};

class SdlSdkHostTest : public ::testing::Test {
protected:
    SdlSdkHostTest() {
        // The callback reads reply at the moment of asking, so a test must set it before the
        // request, not before the delivery.
        host.setAsk([this](const std::string& t, const std::string& m, const std::string& y,
                           const std::string& n) {
            asked.push_back({t, m, y, n});
            return reply;
        });
    }
    // Declared first, so it exists before the host and the listener and is destroyed after them.
    eng::AutoreleasePool pool;
    desktop::SdlSdkHost host;
    Answers answers;
    std::vector<Question> asked;
    bool reply = true;
};

TEST_F(SdlSdkHostTest, APurchaseAsksSaysNoRealPaymentAndAnswersOnTheNextDelivery) {
    host.showSDKPay(399, 1999);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].title.find("no real payment in this build"), std::string::npos);
    EXPECT_NE(asked[0].message.find("no real payment in this build"), std::string::npos);
    // The desktop's message box shows each line as it is, however long.
    for (size_t start = 0, end = 0; end != std::string::npos; start = end + 1) {
        // The last line has no newline, so end becomes npos: substr then takes the rest and the
        // loop stops. For "ab\ncd" the pieces are "ab" from 0 and "cd" from 3.
        end = asked[0].message.find('\n', start);
        std::string line =
            asked[0].message.substr(start, end == std::string::npos ? end : end - start);
        EXPECT_LE(line.size(), 48u) << "too long for a message box that does not wrap: " << line;
    }
    // Not on the caller's stack: nothing arrives until the host delivers.
    EXPECT_TRUE(answers.log.empty());
    EXPECT_EQ(host.deliverAnswers(), 1u);
    // The result is 1 for yes and 0 for no, followed by the second argument of the request; the
    // 399 is not passed back.
    EXPECT_EQ(answers.log, std::vector<std::string>{"pay 1 1999"});

    reply = false;
    host.showSDKPay(399, 1999);
    host.deliverAnswers();
    EXPECT_EQ(answers.log.back(), "pay 0 1999");
}

TEST_F(SdlSdkHostTest, ScoreReportsAndAdvertsAskNothingAndGetNoAnswer) {
    // The second argument alone sets a score report apart from a purchase, so the same call opens
    // no question here.
    host.showSDKPay(12345, desktop::SdlSdkHost::kScoreReportCode);
    host.showSDKAd(1000);
    host.showSDKAd(1001);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(host.deliverAnswers(), 0u);
    EXPECT_TRUE(answers.log.empty());
}

TEST_F(SdlSdkHostTest, LeaderboardAndGameCentreOpenTheGamesOwnDialogsOnTheNextDelivery) {
    // Answered by the game's local dialogs (opened over the running scene,
    // none here), not by a message box and not on the caller's stack.
    host.showSDKAd(1099);
    host.showSDKAd(1100);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(host.deliverAnswers(), 2u);
    // Delivering empties the queue, so nothing is sent twice.
    EXPECT_EQ(host.deliverAnswers(), 0u);
    EXPECT_TRUE(answers.log.empty());
}

TEST_F(SdlSdkHostTest, TheQuitQuestionUsesTheGamesTextsAndAnswersYesOrNo) {
    host.showSdkExit("Gleamdrop", "Are you sure quit?");
    // Changed before anything is delivered: the first request keeps its yes, because an answer is
    // fixed when asked, and the two arrive in the order of asking.
    reply = false;
    host.showSdkExit("Gleamdrop", "Are you sure quit?");
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].title, "Gleamdrop");
    EXPECT_EQ(asked[0].message, "Are you sure quit?");
    EXPECT_EQ(host.deliverAnswers(), 2u);
    EXPECT_EQ(answers.log, (std::vector<std::string>{"exit 1", "exit 0"}));
}

}  // namespace
