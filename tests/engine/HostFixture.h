#pragma once

// A fixture for host tests: the stage runs the host under test, what the host delivers is collected
// as text, and error lines are counted. Engine and game tests share it.
#include "stage/base/Log.h"
#include "stage/host/RecordingHost.h"
#include "stage/runtime/Stage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace hosttest {

using namespace stage;

std::string describe(const std::string& method, const std::vector<HostArg>& args) {
    std::string out = method;
    for (const auto& arg : args)
        out += " " + std::visit(
                         [](const auto& v) {
                             if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>)
                                 return v;
                             else
                                 return std::to_string(v);
                         },
                         arg);
    return out;
}

class HostFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Stage::get().reset();
        previousSink = setLogSink([this](LogLevel level, const std::string& line) {
            if (level == LogLevel::Error) errors.push_back(line);
        });
    }
    void TearDown() override {
        Stage::get().setHost(std::make_unique<RecordingHost>());
        Stage::get().setClock(std::make_unique<SystemClock>());
        setLogSink(previousSink);
    }
    HostBridge& install(std::unique_ptr<HostBridge> host) {
        Stage::get().setHost(std::move(host));
        Stage::get().host().setInboundHandler(
            [this](const std::string& method, const std::vector<HostArg>& args) {
                received.push_back(describe(method, args));
            });
        return Stage::get().host();
    }
    // Runs frames until something has arrived; the one place a real thread's timing is involved.
    void framesUntilReceived(size_t count) {
        for (int i = 0; i < 1000 && received.size() < count; ++i) {
            Stage::get().frame(1.0f / 60);
            if (received.size() < count) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    std::vector<std::string> received;
    std::vector<std::string> errors;
    LogSink previousSink;
};

} // namespace hosttest
