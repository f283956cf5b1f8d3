#pragma once

#include "stage/host/HostBridge.h"

#include <vector>

namespace stage {

// A host that offers a given set of methods and never answers: tests and scripted runs read its
// recorded calls and play the host's answers themselves through deliver().
class RecordingHost : public HostBridge {
public:
    explicit RecordingHost(std::vector<HostMethod> known = {}) : known_(std::move(known)) {}

protected:
    bool invoke(const std::string& className, const std::string& method, const std::string& signature,
                const std::vector<HostArg>& args) override;

private:
    std::vector<HostMethod> known_;
};

} // namespace stage
