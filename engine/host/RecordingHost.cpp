#include "stage/host/RecordingHost.h"
#include "stage/base/Log.h"

#include <algorithm>

namespace stage {

bool RecordingHost::invoke(const std::string& className, const std::string& method,
                           const std::string& signature, const std::vector<HostArg>& args) {
    if (std::find(known_.begin(), known_.end(), HostMethod{className, method, signature}) == known_.end())
        return false;
    // A real host could not take the call either, so a mismatch shows up as an error in tests.
    if (!argsMatch(signature, args)) {
        logError("host " + method + signature + " called with arguments that do not fit");
        return false;
    }
    return true;
}

} // namespace stage
