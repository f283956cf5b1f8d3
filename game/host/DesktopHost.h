#pragma once

#include "stage/host/HostBridge.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Plays the part of the phone's host application on the desktop. It offers the activity's static
// methods and answers the way the host does: the version (and the folder of data to import, when
// there is one) on the version request, a rewarded advertisement reported as watched a moment
// later from a thread of its own, the clock on request. Everything else it only logs.
class DesktopHost : public stage::HostBridge {
public:
    struct Options {
        Options();
        std::string version;
        // Folder with data left by another installation; reported only when set.
        std::string importDir;
        // How long the player takes to watch a rewarded advertisement.
        std::chrono::milliseconds adDelay{500};
        // When zero or more, the advertisement is instead watched within that many frames, counted
        // on the main thread: headless runs stay exactly repeatable.
        int adDelayFrames = -1;
        // With no advertisement to show, a request is logged and never answered.
        bool adsAvailable = true;
        // The clock reported on request, in seconds; by default the stage's clock.
        std::function<int64_t()> clockSeconds;
    };

    explicit DesktopHost(Options options = Options());
    ~DesktopHost() override;
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    const Options& options() const { return options_; }

protected:
    bool invoke(const std::string& className, const std::string& method, const std::string& signature,
                const std::vector<stage::HostArg>& args) override;

private:
    void command(int code, const std::string& text);
    void deliverLater(std::chrono::milliseconds delay, std::string method, std::vector<stage::HostArg> args);
    void deliverAfterFrames(int frames, std::string method, std::vector<stage::HostArg> args);
    void runLater();

    struct Pending {
        std::chrono::steady_clock::time_point due;
        std::string method;
        std::vector<stage::HostArg> args;
    };
    Options options_;
    std::mutex laterMutex_;
    std::condition_variable laterWake_;
    std::vector<Pending> later_;
    bool stopping_ = false;
    std::thread laterThread_;
};
