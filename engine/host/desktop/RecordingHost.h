#pragma once

#include "stage/host/desktop/DesktopHost.h"

#include <vector>

namespace stage {

// A host that offers a set of methods (by default the ones the desktop host offers) and never
// answers: tests and scripted runs read its recorded calls and play the host's answers themselves
// through deliver().
class RecordingHost : public HostBridge {
public:
    using Method = DesktopHost::Method;

    RecordingHost() : known_(DesktopHost::methods()) {}
    explicit RecordingHost(std::vector<Method> known) : known_(std::move(known)) {}

protected:
    bool invoke(const std::string& className, const std::string& method, const std::string& signature,
                const std::vector<HostArg>& args) override;

private:
    std::vector<Method> known_;
};

} // namespace stage
