/*
 * Exercises both directions of the SDK bridge. Outgoing gex calls land in a scripted host, which
 * records them and queues any scripted answers until deliverAnswers() is called. Incoming
 * callbacks are posted on the shared event bus, where a listener turns each one into a line of
 * text for the tests to compare.
 */
#include "app/SdkBridge.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "gex/EventMgr.h"
#include "gex/PayInfo.h"
#include "hosts/headless/ScriptedSdkHost.h"

namespace {

using Texts = std::vector<std::string>;

// Listens on the shared bus the way the item dialog and the menu do.
class Answers : public eng::Ref {
public:
    Answers() {
        gex::EventMgr::sharedEventMgr()->addEvent(gex::EVENT_SDK_PAY, this,
                                                  gex::eventHandler(&Answers::onPay));
        gex::EventMgr::sharedEventMgr()->addEvent(gex::EVENT_SDK_EXIT, this,
                                                  gex::eventHandler(&Answers::onExit));
    }
    // The bus is shared between tests, so each registration is undone with the same event, target
    // and handler; one left behind would point at a destroyed listener.
    ~Answers() override {
        gex::EventMgr::sharedEventMgr()->removeEvent(gex::EVENT_SDK_PAY, this,
                                                     gex::eventHandler(&Answers::onPay));
        gex::EventMgr::sharedEventMgr()->removeEvent(gex::EVENT_SDK_EXIT, this,
                                                     gex::eventHandler(&Answers::onExit));
    }
    void onPay(eng::Ref* arg) {
        auto* info = dynamic_cast<gex::PayInfo*>(arg);
        // A payload of another type casts to null, and the assert leaves the handler before it is
        // dereferenced.
        ASSERT_NE(info, nullptr);
        // The answer must belong to the current pool, so listeners need not release it.
        EXPECT_TRUE(eng::AutoreleasePool::current()->contains(info));
        log.push_back("pay " + std::to_string(info->result) + " " + std::to_string(info->code));
        // Runs after the answer is logged, so an action that asks again sees this one already
        // counted.
        if (onPayAction) onPayAction();
    }
    void onExit(eng::Ref* arg) {
        auto* answer = dynamic_cast<gex::Integer*>(arg);
        ASSERT_NE(answer, nullptr);
        log.push_back("exit " + std::to_string(answer->getValue()));
    }

    std::vector<std::string> log;
    std::function<void()> onPayAction;
};

// The host is installed only for the length of a test, since the bridge keeps it in process-wide
// state.
class SdkBridgeTest : public ::testing::Test {
protected:
    void SetUp() override { gex::setSdkHost(&host); }
    void TearDown() override {
        gex::setSdkHost(nullptr);
        // A test's sink captures that test's locals by reference, so it must not stay installed
        // for the next one.
        eng::setLogSink(nullptr);
    }

    // Declared first so that it is destroyed last: a pool is then current for as long as the host
    // and the listener exist.
    eng::AutoreleasePool pool;
    headless::ScriptedSdkHost host;
    Answers answers;
};

TEST_F(SdkBridgeTest, OutgoingCallsReachTheInstalledHostWithTheirArguments) {
    gex::showSDKPay(399, 1999);
    gex::showSDKAd(1001);
    gex::showSdkExit("Gleamdrop", "Are you sure quit?");
    EXPECT_EQ(host.requestTexts(), (Texts{"showSDKPay 399 1999", "showSDKAd 1001",
                                          "showSdkExit Gleamdrop / Are you sure quit?"}));
}

TEST_F(SdkBridgeTest, TheQuitDialogIsLoggedBeforeItIsAskedFor) {
    Texts logged;
    eng::setLogSink([&](const std::string& line) {
        // The suffix is the number of requests the host had when the line was written; "after 0"
        // proves that logging came first.
        logged.push_back(line + " after " + std::to_string(host.requests().size()));
    });
    gex::showSdkExit("t", "m");
    EXPECT_EQ(logged, (Texts{"showSdkExit after 0"}));
    EXPECT_EQ(host.requests().size(), 1u);

    // The line is written also when no host could show the dialog.
    gex::setSdkHost(nullptr);
    gex::showSdkExit("t", "m");
    EXPECT_EQ(logged.size(), 2u);
}

TEST_F(SdkBridgeTest, WithoutAHostOutgoingCallsDoNothing) {
    gex::setSdkHost(nullptr);
    gex::showSDKPay(1, 2);
    gex::showSDKAd(1000);
    EXPECT_TRUE(host.requests().empty());
    EXPECT_EQ(gex::getSdkHost(), nullptr);
}

TEST_F(SdkBridgeTest, NativeCallBacksPostTheirAnswersOnTheSharedBus) {
    gex::onSdkPayCB(1, 1999);
    gex::onSdkPayCB(0, -4);
    gex::onSdkExitCB(1);
    gex::onSdkExitCB(0);
    EXPECT_EQ(answers.log, (Texts{"pay 1 1999", "pay 0 -4", "exit 1", "exit 0"}));
}

TEST_F(SdkBridgeTest, ScriptedAnswersWaitForTheNextDelivery) {
    host.answerPaymentsWith(1, 7);
    host.answerExitWith(0);
    gex::showSDKPay(399, 1999);
    gex::showSDKAd(1001);
    gex::showSdkExit("Gleamdrop", "Are you sure quit?");
    EXPECT_TRUE(answers.log.empty());
    // Three calls but two answers: the ad request has none, and nothing reaches the bus before
    // delivery.
    EXPECT_EQ(host.pendingAnswers(), 2u);

    EXPECT_EQ(host.deliverAnswers(), 2u);
    EXPECT_EQ(answers.log, (Texts{"pay 1 7", "exit 0"}));
    EXPECT_EQ(host.deliverAnswers(), 0u);

    // Without a script a payment request is still accepted, but no answer is queued for it.
    host.clearScript();
    gex::showSDKPay(399, 1999);
    EXPECT_EQ(host.pendingAnswers(), 0u);
}

TEST_F(SdkBridgeTest, AskingAgainWhileAnAnswerIsDeliveredWaitsForTheNextFrame) {
    host.answerPaymentsWith(0, 0);
    int asked = 0;
    answers.onPayAction = [&] {
        // The first and second answers (asked = 1, 2) each ask again and the third stops. Each
        // delivery therefore hands out just one answer, the fourth finds none, and three are
        // logged. A delivery that also took answers queued while it ran would return 3 at once.
        if (++asked < 3) gex::showSDKPay(399, 1999);
    };
    gex::showSDKPay(399, 1999);
    EXPECT_EQ(host.deliverAnswers(), 1u);
    EXPECT_EQ(host.deliverAnswers(), 1u);
    EXPECT_EQ(host.deliverAnswers(), 1u);
    EXPECT_EQ(host.deliverAnswers(), 0u);
    EXPECT_EQ(answers.log.size(), 3u);
}

TEST_F(SdkBridgeTest, SdkDataReplacesTheDocumentAndBadTextLeavesItNull) {
    gex::setSdkData(R"({"channel": "test", "ids": [1, 2]})");
    ASSERT_TRUE(gex::getSdkData().IsObject());
    EXPECT_STREQ(gex::getSdkData()["channel"].GetString(), "test");

    gex::setSdkData(R"(["second"])");
    ASSERT_TRUE(gex::getSdkData().IsArray());
    EXPECT_STREQ(gex::getSdkData()[0].GetString(), "second");

    // The first bad text follows a valid array, so null there shows that a failed parse drops the
    // old document instead of keeping it. The last text is a complete object with extra characters
    // after it, which must be refused as a whole.
    for (const char* bad : {"", "{", "not json", "{\"a\": 1} trailing"}) {
        gex::setSdkData(bad);
        EXPECT_TRUE(gex::getSdkData().IsNull()) << bad;
    }
}

TEST(PayInfo, CreateGivesAnAutoreleasedZeroAnswer) {
    // The pool must exist before create(), which hands its object to the current pool; the test
    // never releases info itself.
    eng::AutoreleasePool pool;
    gex::PayInfo* info = gex::PayInfo::create();
    EXPECT_EQ(info->result, 0);
    EXPECT_EQ(info->code, 0);
    EXPECT_TRUE(pool.contains(info));
}

}  // namespace
