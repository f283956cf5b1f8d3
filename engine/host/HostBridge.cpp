#include "stage/host/HostBridge.h"

namespace stage {

bool HostBridge::callStatic(const std::string& className, const std::string& method,
                            const std::string& signature, const std::vector<HostArg>& args) {
    bool found = invoke(className, method, signature, args);
    calls_.push_back({frames_ ? frames_() : 0, className, method, signature, args, found});
    return found;
}

void HostBridge::deliver(const std::string& method, std::vector<HostArg> args) {
    post([this, method, args = std::move(args)] {
        if (inbound_) inbound_(method, args);
    });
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
