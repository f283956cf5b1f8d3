#include "stage/host/HostBridge.h"
#include "stage/base/Log.h"

namespace stage {

bool HostBridge::callStatic(const std::string& className, const std::string& method,
                            const std::string& signature, const std::vector<HostArg>& args) {
    bool found = invoke(className, method, signature, args);
    calls_.push_back({frames_ ? frames_() : 0, className, method, signature, args, found});
    return found;
}

void HostBridge::deliver(const std::string& method, std::vector<HostArg> args) {
    post([this, method, args = std::move(args)] {
        if (inbound_)
            inbound_(method, args);
        else
            logWarning("host call " + method + " arrived before anyone listens; dropped");
    });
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
    std::lock_guard lock(queueMutex_);
    queue_.push_back(std::move(task));
}

void HostBridge::drain() {
    std::vector<std::function<void()>> tasks;
    {
        std::lock_guard lock(queueMutex_);
        tasks.swap(queue_);
    }
    for (auto& task : tasks)
        task();
}

} // namespace stage
