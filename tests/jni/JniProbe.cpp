// The native side of the JNI bridge test: the natives of com.vestrel.pellorindane.mvolt.NativeProbe.
// They are written the way an app's own natives are: take the texts with jni::toString, hand the
// call to the main thread with jni::deliver, and reach the host through the stage's JniHost.
#include "stage/host/jni/JniHost.h"
#include "stage/runtime/Stage.h"

#include <thread>

using namespace stage;

namespace {

const std::string kActivity = "com/vestrel/pellorindane/mvolt/AppActivity";
// Filled by the inbound handler and read by handled. Nothing clears it, so the texts pile up for
// as long as the library stays loaded.
std::vector<std::string> handledCalls;

struct HostCall {
    std::string className, method, signature;
    std::vector<HostArg> args;
};

// The calls the Java side expects, in order; TestMain holds the expected results.
const std::vector<HostCall>& hostCalls() {
    // Results are matched by position, so a call added or moved here shifts what the Java side
    // must expect. The star text mixes two-byte and four-byte UTF-8 with a final byte that is
    // invalid in UTF-8. One JavaCmd entry passes a string where its signature asks for an int. The
    // closing getAppVersion repeats the first call, to show that the bridge still works after the
    // calls before it.
    static const std::vector<HostCall> calls{
        {kActivity, "getAppVersion", "()V", {}},
        {kActivity, "JavaCmd", "(ILjava/lang/String;)V", {1, std::string("7")}},
        {kActivity, "talkingDataUnlock", "(I)V", {3}},
        {kActivity,
         "talkingDataStar",
         "(Ljava/lang/String;I)V",
         {std::string("1.0_star6 \xc3\xbc\xf0\x9f\x98\x80\xff"), 6}},
        {kActivity, "noSuchMethod", "()V", {}},
        {"com/vestrel/pellorindane/mvolt/NoSuchClass", "getAppVersion", "()V", {}},
        {kActivity, "JavaCmd", "(I)V", {1}},
        {kActivity, "JavaCmd", "(ILjava/lang/String;)V", {std::string("1"), std::string("7")}},
        {kActivity, "explode", "()V", {}},
        {kActivity, "getAppVersion", "()V", {}},
    };
    return calls;
}

std::vector<jboolean> runHostCalls() {
    // Holds jboolean rather than bool because vector<bool> has no data() to hand to
    // SetBooleanArrayRegion.
    std::vector<jboolean> found;
    for (const auto& c : hostCalls())
        found.push_back(Stage::get().host().callStatic(c.className, c.method, c.signature, c.args)
                            ? JNI_TRUE
                            : JNI_FALSE);
    return found;
}

// Joins the method and its arguments with bars: JavaReturnCode with 7 and "ok" becomes
// "JavaReturnCode|7|ok". A bar inside a text is not escaped.
std::string describe(const std::string& method, const std::vector<HostArg>& args) {
    std::string out = method;
    for (const auto& arg : args) {
        out += '|';
        if (auto* n = std::get_if<int>(&arg)) out += std::to_string(*n);
        if (auto* b = std::get_if<bool>(&arg)) out += *b ? "true" : "false";
        if (auto* s = std::get_if<std::string>(&arg)) out += *s;
    }
    return out;
}

} // namespace

extern "C" {

JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
    jint version = jni::onLoad(vm, kActivity.c_str());
    // The host goes in before the handler, since the handler is set on whichever host the stage
    // holds at that moment.
    Stage::get().setHost(std::make_unique<JniHost>());
    Stage::get().host().setInboundHandler([](const std::string& method, const std::vector<HostArg>& args) {
        handledCalls.push_back(describe(method, args));
    });
    return version;
}

JNIEXPORT jbooleanArray JNICALL
Java_com_vestrel_pellorindane_mvolt_NativeProbe_callHost(JNIEnv* env, jclass, jboolean onNativeThread) {
    std::vector<jboolean> found;
    // A new std::thread is not attached to the JVM, and a JNIEnv is valid only on its own thread,
    // so env stays out of the lambda. The join makes it safe to capture found by reference and
    // read it afterwards.
    if (onNativeThread)
        std::thread([&] { found = runHostCalls(); }).join();
    else
        found = runHostCalls();
    jbooleanArray out = env->NewBooleanArray(jsize(found.size()));
    // A null array means the allocation failed with an exception pending; Java sees that exception
    // on return.
    if (out) env->SetBooleanArrayRegion(out, 0, jsize(found.size()), found.data());
    return out;
}

JNIEXPORT void JNICALL Java_com_vestrel_pellorindane_mvolt_NativeProbe_deliver(JNIEnv* env, jclass, jint type,
                                                                               jstring text) {
    jni::deliver("JavaReturnCode", {int(type), jni::toString(env, text)});
}

JNIEXPORT void JNICALL Java_com_vestrel_pellorindane_mvolt_NativeProbe_frame(JNIEnv*, jclass) {
    Stage::get().frame(1.0f / 60);
}

JNIEXPORT jobjectArray JNICALL Java_com_vestrel_pellorindane_mvolt_NativeProbe_handled(JNIEnv* env, jclass) {
    jclass stringClass = env->FindClass("java/lang/String");
    jobjectArray out = env->NewObjectArray(jsize(handledCalls.size()), stringClass, nullptr);
    for (size_t i = 0; out && i < handledCalls.size(); ++i) {
        jstring text = jni::newString(env, handledCalls[i]);
        env->SetObjectArrayElement(out, jsize(i), text);
        // The array keeps its own reference to the text. Dropping the local one each round stops a
        // long list from filling the local reference table.
        env->DeleteLocalRef(text);
    }
    return out;
}

JNIEXPORT jstring JNICALL Java_com_vestrel_pellorindane_mvolt_NativeProbe_roundTrip(JNIEnv* env, jclass,
                                                                                    jstring text) {
    // Converts both ways without the host or the main thread, so a changed text points to the
    // string conversions alone.
    return jni::newString(env, jni::toString(env, text));
}

} // extern "C"
