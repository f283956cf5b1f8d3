/*
 * Turns a host call into a static Java method call. invoke() checks the signature, gets the
 * thread's environment, resolves the method through lookup() and converts the arguments inside a
 * local reference frame. Resolved methods stay in targets_ with a global class reference until the
 * destructor deletes them. Java exceptions are cleared here and do not reach the caller.
 */
#include "stage/host/jni/JniHost.h"
#include "stage/base/Log.h"

#include <algorithm>

namespace stage {

namespace {
// The text of the pending exception, which is cleared.
std::string takeException(JNIEnv* env) {
    jthrowable thrown = env->ExceptionOccurred();
    // Cleared before the lookups below, since most JNI functions must not be called with an
    // exception pending; the local reference in thrown stays valid.
    env->ExceptionClear();
    if (!thrown) return "";
    jmethodID toString = env->GetMethodID(env->GetObjectClass(thrown), "toString", "()Ljava/lang/String;");
    auto text = toString ? static_cast<jstring>(env->CallObjectMethod(thrown, toString)) : nullptr;
    if (jni::clearException(env) || !text) return "an exception";
    return jni::toString(env, text);
}

// invoke() calls through CallStaticVoidMethodA, so only a signature with exactly "V" after the
// last ')' is accepted: "(I)V" passes, "(I)I" does not.
bool returnsVoid(const std::string& signature) {
    size_t close = signature.rfind(')');
    return close != std::string::npos && signature.compare(close + 1, std::string::npos, "V") == 0;
}
} // namespace

JniHost::~JniHost() {
    JNIEnv* env = jni::env();
    if (!env) return;
    for (auto& [key, target] : targets_)
        env->DeleteGlobalRef(target.cls);
}

const JniHost::Target* JniHost::lookup(JNIEnv* env, const std::string& className, const std::string& method,
                                       const std::string& signature) {
    // The signature keeps overloads apart, as in "com/example/Foo.show(I)V".
    std::string key = className + '.' + method + signature;
    if (auto it = targets_.find(key); it != targets_.end()) return &it->second;
    jclass cls = jni::findClass(env, className);
    if (!cls) return nullptr;
    jmethodID id = env->GetStaticMethodID(cls, method.c_str(), signature.c_str());
    if (jni::clearException(env) || !id) return nullptr;
    // The global reference keeps the class loaded, and with it the method ID, after the local
    // frame is popped. Map entries do not move, so the returned pointer survives later insertions.
    // Failed lookups are not stored and are tried again next time.
    return &targets_.emplace(key, Target{static_cast<jclass>(env->NewGlobalRef(cls)), id}).first->second;
}

bool JniHost::invoke(const std::string& className, const std::string& method, const std::string& signature,
                     const std::vector<HostArg>& args) {
    if (!argsMatch(signature, args) || !returnsVoid(signature)) {
        logError("host " + method + signature + ": arguments or result type not supported");
        return false;
    }
    JNIEnv* env = jni::env();
    if (!env) {
        if (!reportedNoVM_) logError("no Java VM: host calls are skipped");
        reportedNoVM_ = true;
        return false;
    }
    // Everything made here is released on return, also on threads that never go back to Java.
    if (env->PushLocalFrame(jint(args.size()) + 8) != JNI_OK) {
        jni::clearException(env);
        return false;
    }
    const Target* target = lookup(env, className, method, signature);
    if (target) {
        std::vector<jvalue> values(std::max<size_t>(args.size(), 1));
        for (size_t i = 0; i < args.size(); ++i) {
            if (auto* n = std::get_if<int>(&args[i])) values[i].i = jint(*n);
            if (auto* b = std::get_if<bool>(&args[i])) values[i].z = *b ? JNI_TRUE : JNI_FALSE;
            if (auto* s = std::get_if<std::string>(&args[i])) values[i].l = jni::newString(env, *s);
        }
        env->CallStaticVoidMethodA(target->cls, target->method, values.data());
        if (env->ExceptionCheck()) logError("host " + method + " threw " + takeException(env));
    }
    env->PopLocalFrame(nullptr);
    // A method that threw still counts as found, so the result is true.
    return target != nullptr;
}

} // namespace stage
