#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

namespace stage {

using HostArg = std::variant<int, bool, std::string>;

// A static method of a host class, as JNI names it.
struct HostMethod {
    std::string className, name, signature;
    auto operator<=>(const HostMethod&) const = default;
};

// Calls into the host application's static methods, and the queue through which the host's own
// calls (which may come on any thread) reach the main thread before the next frame.
class HostBridge {
public:
    struct Call {
        uint64_t frame;
        std::string className;
        std::string method;
        std::string signature;
        std::vector<HostArg> args;
        bool found;
    };
    // What the game does with a call coming from the host (by method name).
    using InboundHandler = std::function<void(const std::string& method, const std::vector<HostArg>& args)>;

    virtual ~HostBridge() = default;

    // Calls a static method of a host class; false when the host has no such method. Every call
    // is recorded.
    bool callStatic(const std::string& className, const std::string& method, const std::string& signature,
                    const std::vector<HostArg>& args = {});
    const std::vector<Call>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }

    // Tasks the queue holds at most: frames (and drains) stop while the app is in the background,
    // the host may not.
    static constexpr size_t kMaxQueued = 1024;

    // The host calls in: safe from any thread; handled on the main thread at the next drain(). A
    // call identical to one still waiting is the same news and is not queued again.
    void deliver(const std::string& method, std::vector<HostArg> args);
    // Queues any work for the main thread; past kMaxQueued waiting tasks it is dropped, and the
    // next drain says how many were.
    void post(std::function<void()> task);
    size_t queued();
    // Runs everything queued so far, in order (main thread, start of each frame).
    void drain();
    void setInboundHandler(InboundHandler handler) { inbound_ = std::move(handler); }
    void setFrameSource(std::function<uint64_t()> frames) { frames_ = std::move(frames); }

    // Whether args fit the parameters of a method signature: I is int, Z bool and
    // Ljava/lang/String; text; any other parameter type is not supported.
    static bool argsMatch(const std::string& signature, const std::vector<HostArg>& args);

protected:
    virtual bool invoke(const std::string& className, const std::string& method, const std::string& signature,
                        const std::vector<HostArg>& args) = 0;

private:
    std::vector<Call> calls_;
    std::mutex queueMutex_;
    struct Task {
        std::function<void()> run;
        std::string call; // the host call it delivers, written out; empty for other work
    };
    bool push(Task task);
    std::vector<Task> queue_;
    size_t dropped_ = 0, coalesced_ = 0;
    InboundHandler inbound_;
    std::function<uint64_t()> frames_;
};

// A host with no methods at all: what the stage talks to until start-up hands it a real one.
class NoHost : public HostBridge {
protected:
    bool invoke(const std::string&, const std::string&, const std::string&,
                const std::vector<HostArg>&) override {
        return false;
    }
};

} // namespace stage
