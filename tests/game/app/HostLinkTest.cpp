/*
 * Plays the host app's side of the bridge: messages go in through hostSays, and the tests check
 * what they change in the model, the stored keys and the stage. Calls in the other direction are
 * read back from hostCalls(), which keeps each call's method, signature and arguments. The fixture
 * installs HostLink after the harness's own set-up, before a test sends or calls anything.
 */
#include "support/GameHarness.h"

#include "host/HostLink.h"
#include "state/DataModel.h"
#include "state/GameKeys.h"

#include "stage/audio/Audio.h"
#include "stage/host/RecordingHost.h"
#include "stage/runtime/Stage.h"

#include <functional>

using stage::HostArg;

class HostLinkTest : public GameHarness {
protected:
    void SetUp() override {
        GameHarness::SetUp();
        HostLink::install();
    }
};

TEST_F(HostLinkTest, ReturnCodesChangeWhatTheirTypeNames) {
    DataModel* model = DataModel::getInstance();
    hostSays("JavaReturnCode", {1, "x"});
    EXPECT_TRUE(model->getIsLookAddSuccess());
    // The time is read from the leading digits, so "1700000123abc" gives 1700000123 and the
    // letters are dropped.
    hostSays("JavaReturnCode", {2, "1700000123abc"});
    EXPECT_EQ(model->getCurrentTime(), 1700000123);
    hostSays("JavaReturnCode", {3, "12"});
    EXPECT_EQ(GameKeys::timeFor2Ad(), 12);
    hostSays("JavaReturnCode", {4, "44"});
    EXPECT_EQ(GameKeys::adTime3(), 44);
    hostSays("JavaReturnCode", {6, "66"});
    EXPECT_EQ(GameKeys::adTime1(), 66);
    // Only "true" and "false" change the review flag.
    bool before = GameKeys::isHaveReviewAd();
    hostSays("JavaReturnCode", {5, "yes"});
    EXPECT_EQ(GameKeys::isHaveReviewAd(), before);
    hostSays("JavaReturnCode", {5, "false"});
    EXPECT_FALSE(GameKeys::isHaveReviewAd());
    hostSays("JavaReturnCode", {5, "true"});
    EXPECT_TRUE(GameKeys::isHaveReviewAd());
    // Type 99 is none of the types used above; it must not end the stage, as type 7 does.
    hostSays("JavaReturnCode", {99, "1"});
    EXPECT_FALSE(stage::Stage::get().isEnded());
}

TEST_F(HostLinkTest, ScriptTextArgumentsWorkLikeTheHostsOwn) {
    hostSays("JavaReturnCode", {"3", "15"});
    EXPECT_EQ(GameKeys::timeFor2Ad(), 15);
    hostSays("SendVersion", {"1.0.2"});
    EXPECT_EQ(HostLink::versionText(), "1.0.2");
    // The version is found both when it is the sole argument and when a number comes before it.
    hostSays("SendVersion", {0, "2.0"});
    EXPECT_EQ(HostLink::versionText(), "2.0");
}

TEST_F(HostLinkTest, LeavingTheAppStopsMusicOnlyWhenItPlays) {
    // This test does not boot the game, so no music is playing: the stage must end without a
    // stopMusic call.
    hostSays("JavaReturnCode", {7, ""});
    EXPECT_TRUE(stage::Stage::get().isEnded());
    for (const auto& c : audioCalls())
        EXPECT_NE(c.call, "stopMusic");
}

TEST_F(HostLinkTest, StarLabelsAreCutTo99BytesOnACharacterBoundary) {
    // The label is 98 + 2 + 2 = 102 bytes. A plain cut at 99 would keep a lone \xC3, so the cut
    // has to step back to 98.
    std::string label(98, 'a');
    label += "\xC3\xA9\xC3\xA9"; // byte 99 is the first half of a character
    HostLink::GameTalkingDataStar(7, label);
    ASSERT_FALSE(hostCalls().empty());
    const auto& call = hostCalls().back();
    EXPECT_EQ(call.method, "talkingDataStar");
    // The text goes first and the number second, the reverse of GameTalkingDataStar's own
    // parameters.
    EXPECT_EQ(call.signature, "(Ljava/lang/String;I)V");
    ASSERT_EQ(call.args.size(), 2u);
    EXPECT_EQ(std::get<std::string>(call.args[0]), std::string(98, 'a'));
    EXPECT_EQ(std::get<int>(call.args[1]), 7);
}

TEST_F(HostLinkTest, MissingHostMethodsAreSkipped) {
    // This fresh host has been told of no methods, so the call is recorded once but marked as not
    // found.
    stage::Stage::get().setHost(std::make_unique<stage::RecordingHost>());
    HostLink::JavaCmd(3, "");
    ASSERT_EQ(hostCalls().size(), 1u);
    EXPECT_FALSE(hostCalls()[0].found);
}

TEST_F(HostLinkTest, ScriptReturnCodesReachTheGameWhileTheMenuRuns) {
    boot();
    DataModel* model = DataModel::getInstance();
    struct Case {
        std::string type, text;
        // A callable, so the state is read after the message has been sent and not while the table
        // is built.
        std::function<bool()> took;
    };
    const Case cases[] = {
        {"1", "", [&] { return model->getIsLookAddSuccess(); }},
        {"2", "1700000123", [&] { return model->getCurrentTime() == 1700000123; }},
        {"4", "abc", [] { return GameKeys::adTime3() == 0; }},
        {"5", "false", [] { return !GameKeys::isHaveReviewAd(); }},
        {"6", " 66", [] { return GameKeys::adTime1() == 66; }},
    };
    // Both values start out different from what the table expects, so "false" and "abc" (read as
    // 0) pass only if the message really wrote them.
    GameKeys::setHaveReviewAd(true);
    GameKeys::setAdTime3(5);
    for (const Case& c : cases) {
        hostSays("JavaReturnCode", {c.type, c.text});
        EXPECT_TRUE(c.took()) << "type " << c.type << " \"" << c.text << "\"";
    }
    // Leaving from the menu stops its music first.
    ASSERT_TRUE(stage::Stage::get().audio().isMusicPlaying());
    hostSays("JavaReturnCode", {"7", ""});
    EXPECT_TRUE(stage::Stage::get().isEnded());
    EXPECT_FALSE(stage::Stage::get().audio().isMusicPlaying());
}
