#pragma once

#include "stage/host/HostBridge.h"
#include "stage/host/jni/Jni.h"

#include <map>
#include <string>

namespace stage {

// The real bridge to the Android host: calls the static methods of the host's Java classes through
// the VM that jni::onLoad kept. Parameters may be I (int), Z (bool) and Ljava/lang/String; (text);
// the methods return nothing. A class or method that is not there makes the call return false,
// with no Java exception left behind; an exception thrown by the host method is logged and cleared.
class JniHost : public HostBridge {
public:
    JniHost() = default;
    ~JniHost() override;
    JniHost(const JniHost&) = delete;
    JniHost& operator=(const JniHost&) = delete;

protected:
    bool invoke(const std::string& className, const std::string& method, const std::string& signature,
                const std::vector<HostArg>& args) override;

private:
    struct Target {
        jclass cls; // global reference
        jmethodID method;
    };
    // Found methods are kept, so repeated calls (analytics, commands) skip the lookups.
    const Target* lookup(JNIEnv* env, const std::string& className, const std::string& method,
                         const std::string& signature);

    std::map<std::string, Target> targets_;
    bool reportedNoVM_ = false;
};

} // namespace stage
