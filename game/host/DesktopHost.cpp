/*
 * Answers the game's host calls on the desktop, by a log entry or by a delivered reply. invoke
 * checks a call against HostLink's method list and its signature, then answers the version request
 * itself or passes a JavaCmd to command. Delayed replies wait either in later_, which a worker
 * thread empties by due time, or in a chain of posted tasks that counts frames. laterMutex_ guards
 * later_ and stopping_, which the worker shares with the other threads.
 */
#include "host/DesktopHost.h"
#include "host/HostLink.h"

#include "stage/base/Log.h"
#include "stage/runtime/Stage.h"

#include <algorithm>

using namespace stage;

namespace {

std::string describe(const std::vector<HostArg>& args) {
    std::string out;
    for (const auto& arg : args) {
        if (!out.empty()) out += ", ";
        if (auto* i = std::get_if<int>(&arg)) out += std::to_string(*i);
        if (auto* b = std::get_if<bool>(&arg)) out += *b ? "true" : "false";
        if (auto* s = std::get_if<std::string>(&arg)) out += '"' + *s + '"';
    }
    return out;
}
} // namespace

// The stage is looked up when the clock is asked for, not when the options are built.
DesktopHost::Options::Options()
    : version(TIDY_VERSION), clockSeconds([] { return Stage::get().clock().nowMillis() / 1000; }) {}

DesktopHost::DesktopHost(Options options) : options_(std::move(options)) {}

// The flag is set under the mutex so that the worker cannot miss it between its test and its wait.
// The mutex is released before the join, because the worker needs it to leave its loop. Replies
// still waiting are dropped.
DesktopHost::~DesktopHost() {
    {
        std::lock_guard lock(laterMutex_);
        stopping_ = true;
    }
    laterWake_.notify_all();
    if (laterThread_.joinable()) laterThread_.join();
}

bool DesktopHost::invoke(const std::string& className, const std::string& method,
                         const std::string& signature, const std::vector<HostArg>& args) {
    const auto& known = HostLink::methods();
    if (std::find(known.begin(), known.end(), HostMethod{className, method, signature}) == known.end())
        return false;
    // The std::get calls below rely on this check; a wrong type there would throw.
    if (!argsMatch(signature, args)) {
        logError("host " + method + signature + " called with (" + describe(args) + ")");
        return false;
    }
    if (method == "getAppVersion") {
        // The data folder goes first: the import looks for it as soon as the main menu is built.
        if (!options_.importDir.empty()) deliver("SendVersionResource", {options_.importDir});
        // The 0 stands in the place of the version code, which HostLink::handle skips in favour of
        // the second argument.
        deliver("SendVersion", {0, options_.version});
    } else if (method == "JavaCmd") {
        command(std::get<int>(args[0]), std::get<std::string>(args[1]));
    } else {
        logInfo("host " + method + "(" + describe(args) + ")");
    }
    return true;
}

void DesktopHost::command(int code, const std::string& text) {
    switch (code) {
    case 1:
        if (!options_.adsAvailable) {
            logInfo("host: no advertisement to show for " + text);
            return;
        }
        logInfo("host: showing advertisement " + text);
        if (options_.adDelayFrames >= 0)
            deliverAfterFrames(options_.adDelayFrames, "JavaReturnCode", {1, text});
        else
            deliverLater(options_.adDelay, "JavaReturnCode", {1, text});
        return;
    case 2:
        // The clock travels as text, since JavaReturnCode carries an int and a string.
        deliver("JavaReturnCode", {2, std::to_string(options_.clockSeconds())});
        return;
    case 3:
        logInfo("host: the main menu is on screen");
        return;
    case 4:
        logInfo("host: opening the rating page");
        return;
    default:
        logInfo("host: command " + std::to_string(code) + " \"" + text + "\" means nothing here");
    }
}

void DesktopHost::deliverLater(std::chrono::milliseconds delay, std::string method,
                               std::vector<HostArg> args) {
    {
        std::lock_guard lock(laterMutex_);
        later_.push_back({std::chrono::steady_clock::now() + delay, std::move(method), std::move(args)});
        // The thread starts with the first delayed reply. Doing this under the mutex keeps two
        // callers from both starting one.
        if (!laterThread_.joinable()) laterThread_ = std::thread([this] { runLater(); });
    }
    // Wakes the worker even if it is waiting for another entry, as the new one may be due earlier.
    laterWake_.notify_all();
}

void DesktopHost::deliverAfterFrames(int frames, std::string method, std::vector<HostArg> args) {
    // Work posted during a drain runs at the next one, so each hop waits one frame.
    if (frames <= 0) {
        deliver(std::move(method), std::move(args));
        return;
    }
    // With frames = 2 this posts a task that posts a second one, and that one delivers. The lambda
    // is mutable so that the captured values can be moved onwards.
    post([this, frames, method = std::move(method), args = std::move(args)]() mutable {
        deliverAfterFrames(frames - 1, std::move(method), std::move(args));
    });
}

void DesktopHost::runLater() {
    std::unique_lock lock(laterMutex_);
    while (!stopping_) {
        // Chosen afresh in each round, because entries can be added while a wait has released the
        // mutex.
        auto next = std::min_element(later_.begin(), later_.end(),
                                     [](const Pending& a, const Pending& b) { return a.due < b.due; });
        if (next == later_.end()) {
            laterWake_.wait(lock);
        } else if (std::chrono::steady_clock::now() < next->due) {
            laterWake_.wait_until(lock, next->due);
        } else {
            Pending due = std::move(*next);
            later_.erase(next);
            // The entry is moved out and erased before the mutex is released, since a later
            // push_back could invalidate the iterator. Delivering without the mutex leaves
            // deliverLater free to run meanwhile.
            lock.unlock();
            deliver(due.method, std::move(due.args));
            lock.lock();
        }
    }
}
