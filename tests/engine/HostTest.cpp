/*
 * Exercises the queue between host threads and the main thread, and the matching of outgoing
 * static calls. Work enters through post or deliver and runs when drain is called, on the calling
 * thread; delivered calls end up as text lines in the fixture's received list. The fixture's
 * install puts a recording host into the stage and hooks that list to it, so a test that uses
 * deliver needs it first, while the posting test works on a host of its own.
 */
#include "HostFixture.h"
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

const std::string kHost = "com/example/Host";

using HostTest = hosttest::HostFixture;

} // namespace

TEST_F(HostTest, QueueRunsPostsFromManyThreadsInOrderOnTheMainThread) {
    RecordingHost host;
    const auto mainThread = std::this_thread::get_id();
    std::vector<std::pair<int, int>> ran;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i)
                host.post([&, t, i] {
                    EXPECT_EQ(std::this_thread::get_id(), mainThread);
                    ran.push_back({t, i});
                });
        });
    for (auto& thread : threads)
        thread.join();
    // All 800 posts are in, yet none has run: post only queues. That is also why ran needs no
    // lock, as only the draining thread touches it.
    EXPECT_TRUE(ran.empty());

    host.drain();
    ASSERT_EQ(ran.size(), 800u);
    std::vector<int> next(4, 0);
    // Order is promised within a thread, not across threads: next[t] is the i expected from thread
    // t, so a lost, repeated or swapped post breaks its run from 0 to 199.
    for (auto [t, i] : ran)
        EXPECT_EQ(i, next[size_t(t)]++) << "thread " << t;

    // Work queued while draining waits for the next drain.
    host.post([&] { host.post([&] { ran.push_back({-1, 0}); }); });
    host.drain();
    EXPECT_EQ(ran.size(), 800u);
    host.drain();
    EXPECT_EQ(ran.size(), 801u);
}

TEST_F(HostTest, ARecordingHostFindsOnlyItsMethodsWithFittingArguments) {
    struct Case {
        std::string className, method, signature;
        std::vector<HostArg> args;
        bool found, error;
    };
    // Class, method and signature must all match. The last row matches all three but has its
    // string and int swapped against the signature; it alone logs an error, while an unknown
    // method or class stays silent.
    const std::vector<Case> cases{
        {kHost, "ping", "()V", {}, true, false},
        {kHost, "say", "(ILjava/lang/String;Z)V", {3, std::string("hi"), true}, true, false},
        {kHost, "ping", "(I)V", {1}, false, false},
        {"com/example/Other", "ping", "()V", {}, false, false},
        {kHost, "say", "(ILjava/lang/String;Z)V", {std::string("3"), 3, true}, false, true},
    };
    HostBridge& host = install(std::make_unique<RecordingHost>(
        std::vector<HostMethod>{{kHost, "ping", "()V"}, {kHost, "say", "(ILjava/lang/String;Z)V"}}));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method + c.signature);
        errors.clear();
        EXPECT_EQ(host.callStatic(c.className, c.method, c.signature, c.args), c.found);
        EXPECT_EQ(errors.size(), c.error ? 1u : 0u);
        ASSERT_FALSE(host.calls().empty());
        EXPECT_EQ(host.calls().back().found, c.found);
        EXPECT_EQ(host.calls().back().args, c.args);
    }
    // Calls that were not found are recorded too.
    EXPECT_EQ(host.calls().size(), cases.size());
}

// While the app is in the background no frame drains the queue, but the host goes on calling.
TEST_F(HostTest, TheQueueMergesRepeatedCallsAndStopsGrowingWhileNothingDrainsIt) {
    HostBridge& host = install(std::make_unique<RecordingHost>());
    std::vector<std::string> warnings;
    setLogSink([&](LogLevel level, const std::string& line) {
        if (level == LogLevel::Warning) warnings.push_back(line);
    });
    // The 5000 equal calls merge into one entry, and the call with another argument adds the
    // second.
    for (int i = 0; i < 5000; ++i)
        host.deliver("JavaReturnCode", {2, std::string("1700000000")});
    host.deliver("JavaReturnCode", {2, std::string("1700000060")});
    EXPECT_EQ(host.queued(), 2u);
    host.drain();
    EXPECT_EQ(received,
              (std::vector<std::string>{"JavaReturnCode 2 1700000000", "JavaReturnCode 2 1700000060"}));
    EXPECT_TRUE(warnings.empty());

    // Now each argument differs, so nothing merges and the queue fills to its limit.
    received.clear();
    for (int i = 0; i < 5000; ++i)
        host.deliver("JavaReturnCode", {2, std::to_string(i)});
    EXPECT_EQ(host.queued(), HostBridge::kMaxQueued);
    host.drain();
    ASSERT_EQ(received.size(), HostBridge::kMaxQueued);
    EXPECT_EQ(received.front(), "JavaReturnCode 2 0") << "the first calls are kept, in order";
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(std::to_string(5000 - HostBridge::kMaxQueued) + " calls dropped"),
              std::string::npos)
        << warnings[0];
    host.deliver("JavaReturnCode", {2, std::string("later")});
    host.drain();
    EXPECT_EQ(received.back(), "JavaReturnCode 2 later");
    EXPECT_EQ(warnings.size(), 1u);
}
