/*
 * Carries calls both ways between the program and its host. Outgoing calls go straight through the
 * virtual invoke() and are recorded together with their outcome. Incoming calls and posted tasks
 * wait in a mutex-guarded queue until drain() runs them in order. Both enter through push(), which
 * merges repeats and enforces the limit.
 */
#include "stage/host/HostBridge.h"
#include "stage/base/Log.h"

namespace stage {

bool HostBridge::callStatic(const std::string& className, const std::string& method,
                            const std::string& signature, const std::vector<HostArg>& args) {
    bool found = invoke(className, method, signature, args);
    // Without a frame source the call is recorded under frame 0.
    calls_.push_back({frames_ ? frames_() : 0, className, method, signature, args, found});
    return found;
}

namespace {

// Writes a call as the text push() compares. Strings carry their length, so a text cannot pass for
// further arguments: "a i1" becomes " s4:a i1", while "a" followed by the number 1 becomes " s1:a
// i1".
std::string describeCall(const std::string& method, const std::vector<HostArg>& args) {
    std::string out = method;
    for (const HostArg& arg : args) {
        if (const int* i = std::get_if<int>(&arg))
            out += " i" + std::to_string(*i);
        else if (const bool* b = std::get_if<bool>(&arg))
            out += *b ? " true" : " false";
        else
            out +=
                " s" + std::to_string(std::get<std::string>(arg).size()) + ":" + std::get<std::string>(arg);
    }
    return out;
}

} // namespace

void HostBridge::deliver(const std::string& method, std::vector<HostArg> args) {
    std::string call = describeCall(method, args);
    push({[this, method, args = std::move(args)] {
              if (inbound_)
                  inbound_(method, args);
              else
                  logWarning("host call " + method + " arrived before anyone listens; dropped");
          },
          std::move(call)});
}

bool HostBridge::argsMatch(const std::string& signature, const std::vector<HostArg>& args) {
    static const std::string kString = "Ljava/lang/String;";
    if (signature.empty() || signature[0] != '(') return false;
    size_t pos = 1, arg = 0;
    for (; pos < signature.size() && signature[pos] != ')'; ++arg) {
        if (arg >= args.size()) return false;
        char type = signature[pos];
        if (type == 'I' && std::holds_alternative<int>(args[arg])) {
            ++pos;
        } else if (type == 'Z' && std::holds_alternative<bool>(args[arg])) {
            ++pos;
        } else if (signature.compare(pos, kString.size(), kString) == 0 &&
                   std::holds_alternative<std::string>(args[arg])) {
            pos += kString.size();
        } else {
            return false;
        }
    }
    return pos < signature.size() && arg == args.size();
}

void HostBridge::post(std::function<void()> task) {
    push({std::move(task), {}});
}

bool HostBridge::push(Task task) {
    std::lock_guard lock(queueMutex_);
    if (!task.call.empty())
        for (const Task& waiting : queue_)
            if (waiting.call == task.call) {
                ++coalesced_;
                return false;
            }
    // Repeats are looked for first, so one that meets a full queue counts as merged, not dropped.
    if (queue_.size() >= kMaxQueued) {
        ++dropped_;
        return false;
    }
    queue_.push_back(std::move(task));
    return true;
}

size_t HostBridge::queued() {
    std::lock_guard lock(queueMutex_);
    return queue_.size();
}

void HostBridge::drain() {
    std::vector<Task> tasks;
    size_t dropped = 0, coalesced = 0;
    {
        std::lock_guard lock(queueMutex_);
        // Tasks run after the lock is released, so they may call post() or deliver(); what they
        // add waits for the next drain().
        tasks.swap(queue_);
        std::swap(dropped, dropped_);
        std::swap(coalesced, coalesced_);
    }
    if (dropped)
        logWarning("host queue: " + std::to_string(dropped) +
                   " calls dropped while the frames stood still (" + std::to_string(kMaxQueued) + " kept)");
    if (coalesced)
        logInfo("host queue: " + std::to_string(coalesced) + " repeated calls merged into the first");
    for (auto& task : tasks)
        task.run();
}

} // namespace stage
