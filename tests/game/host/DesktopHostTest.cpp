// The desktop stand-in for the phone's host: the methods it offers and how it answers.
#include "host/DesktopHost.h"
#include "host/HostLink.h"

#include "../../engine/HostFixture.h"
#include "stage/base/Log.h"

#include "stage/host/RecordingHost.h"
#include "stage/runtime/Stage.h"
#include "stage/scene/Scene.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace stage;
using namespace std::chrono_literals;

namespace {

const std::string kActivity = HostLink::kActivity;

// The fixture leaves the game's own recording host behind, as the harness has it.
class DesktopHostTest : public hosttest::HostFixture {
protected:
    void TearDown() override {
        // The base teardown runs first, so that the host set here is the one that stays in place.
        HostFixture::TearDown();
        Stage::get().setHost(std::make_unique<RecordingHost>(HostLink::methods()));
    }
};

} // namespace

TEST_F(DesktopHostTest, DesktopHostAnswersTheVersionRequest) {
    DesktopHost::Options withImport;
    withImport.version = "1.0.2";
    // The space in the path checks that the answer carries the whole directory, not just its first
    // word.
    withImport.importDir = "/tmp/old install";
    HostBridge& host = install(std::make_unique<DesktopHost>(withImport));
    EXPECT_TRUE(host.callStatic(kActivity, "getAppVersion", "()V"));
    EXPECT_TRUE(received.empty()) << "answers reach the game only on the main thread, at the next frame";
    Stage::get().frame(1.0f / 60);
    EXPECT_EQ(received,
              (std::vector<std::string>{"SendVersionResource /tmp/old install", "SendVersion 0 1.0.2"}));

    received.clear();
    // With no import directory set, the resource message is left out and the version is the single
    // answer.
    HostBridge& plain = install(std::make_unique<DesktopHost>());
    plain.callStatic(kActivity, "getAppVersion", "()V");
    Stage::get().frame(1.0f / 60);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], "SendVersion 0 " + DesktopHost::Options().version);
    // Without this, an empty default would let the comparison above pass on an answer with no
    // version in it.
    EXPECT_NE(DesktopHost::Options().version, "");
}

TEST_F(DesktopHostTest, DesktopHostAnswersCommands) {
    // The clock counts in microseconds, while the answer to command 2 gives whole seconds:
    // 1'700'000'123'456'789 becomes 1700000123.
    Stage::get().setClock(std::make_unique<VirtualClock>(1'700'000'123'456'789));
    DesktopHost::Options quick;
    quick.adDelay = 20ms;
    HostBridge& host = install(std::make_unique<DesktopHost>(quick));
    const std::string command = "(ILjava/lang/String;)V";

    // All four codes are accepted, yet one frame later only code 2 has been answered; the others
    // must stay silent rather than report an error.
    for (int code : {2, 3, 4, 9})
        EXPECT_TRUE(host.callStatic(kActivity, "JavaCmd", command, {code, ""}));
    Stage::get().frame(1.0f / 60);
    EXPECT_EQ(received, std::vector<std::string>{"JavaReturnCode 2 1700000123"});

    received.clear();
    EXPECT_TRUE(host.callStatic(kActivity, "JavaCmd", command, {1, "7"}));
    // The answer to command 1 comes after adDelay, so a single frame may not be enough. It hands
    // back the string sent with the command, here 7.
    framesUntilReceived(1);
    EXPECT_EQ(received, std::vector<std::string>{"JavaReturnCode 1 7"});
    EXPECT_TRUE(errors.empty());
}

TEST_F(DesktopHostTest, DesktopHostShutsDownWithAnAnswerStillPending) {
    DesktopHost::Options slow;
    // Long enough that the answer cannot come due during the test; a destructor that waited for it
    // would hang here.
    slow.adDelay = 1h;
    auto host = std::make_unique<DesktopHost>(slow);
    host->callStatic(kActivity, "JavaCmd", "(ILjava/lang/String;)V", {1, "7"});
    host.reset(); // must neither wait for the answer nor deliver it into a destroyed host
}

TEST_F(DesktopHostTest, OnlyKnownMethodsWithFittingArgumentsAreFound) {
    struct Case {
        std::string className, method, signature;
        std::vector<HostArg> args;
        bool found, error;
    };
    // An unknown class, method or signature is simply not found. When the signature is known but
    // the arguments do not fit it, as with the swapped pair or the empty list in the last two
    // rows, an error is logged as well.
    const std::vector<Case> cases{
        {kActivity, "getAppVersion", "()V", {}, true, false},
        {kActivity, "JavaCmd", "(ILjava/lang/String;)V", {3, ""}, true, false},
        {kActivity, "talkingDataUnlock", "(I)V", {4}, true, false},
        {kActivity, "talkingDataStar", "(Ljava/lang/String;I)V", {std::string("1.0_star5"), 4}, true, false},
        {kActivity, "showLeaderboard", "()V", {}, false, false},
        {kActivity, "getAppVersion", "(I)V", {1}, false, false},
        {"com/example/Other", "getAppVersion", "()V", {}, false, false},
        {kActivity, "JavaCmd", "(ILjava/lang/String;)V", {std::string("3"), 3}, false, true},
        {kActivity, "talkingDataUnlock", "(I)V", {}, false, true},
    };
    // Both hosts must give the same results, so that a call accepted by the recording host is
    // accepted by the desktop host too.
    for (bool desktop : {true, false}) {
        SCOPED_TRACE(desktop ? "desktop host" : "recording host");
        HostBridge& host = desktop ? install(std::make_unique<DesktopHost>())
                                   : install(std::make_unique<RecordingHost>(HostLink::methods()));
        for (const auto& c : cases) {
            SCOPED_TRACE(c.method + c.signature);
            errors.clear();
            EXPECT_EQ(host.callStatic(c.className, c.method, c.signature, c.args), c.found);
            EXPECT_EQ(errors.size(), c.error ? 1u : 0u);
            // Refused calls are recorded as well, with found set to false. The assertion stops the
            // test before back() would be used on an empty list.
            ASSERT_FALSE(host.calls().empty());
            const auto& call = host.calls().back();
            EXPECT_EQ(call.method, c.method);
            EXPECT_EQ(call.signature, c.signature);
            EXPECT_EQ(call.args, c.args);
            EXPECT_EQ(call.found, c.found);
        }
        // Each pass installs a new host with an empty record, so nine cases leave nine calls.
        EXPECT_EQ(host.calls().size(), cases.size());
    }
}

TEST_F(DesktopHostTest, HeadlessAdvertisementIsWatchedAfterAFixedNumberOfFrames) {
    DesktopHost::Options counted;
    // Counting frames instead of elapsed time makes the moment of the answer exact.
    counted.adDelayFrames = 30;
    HostBridge& host = install(std::make_unique<DesktopHost>(counted));
    Stage::get().run(Scene::create());
    ASSERT_TRUE(host.callStatic(kActivity, "JavaCmd", "(ILjava/lang/String;)V", {1, "7"}));
    int frames = 0;
    // The limit of 100 ends the loop if no answer comes, and the count below then fails instead of
    // the test hanging.
    while (received.empty() && frames < 100) {
        Stage::get().frame(1.0f / 60);
        ++frames;
    }
    EXPECT_EQ(frames, 31); // thirty one-frame hops, then the answer itself
    EXPECT_EQ(received, std::vector<std::string>{"JavaReturnCode 1 7"});
}
