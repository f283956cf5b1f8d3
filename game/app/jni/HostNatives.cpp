// The natives the phone's host calls on its bridge class jniHelper. The host may call them on any
// thread: each takes its text while it runs and hands the call to the main thread, where HostLink
// applies it before the next frame.
#include "host/HostLink.h"

#include "stage/host/jni/JniHost.h"
#include "stage/runtime/Stage.h"

#include <memory>

using namespace stage;

extern "C" {

// The library is loaded: keep the VM, reach the host's classes through the bridge, and listen
// for the host's calls.
JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
    jint version = jni::onLoad(vm, HostLink::kActivity);
    if (version == JNI_ERR) return version;
    Stage::get().setHost(std::make_unique<JniHost>());
    HostLink::install();
    return version;
}

// The app's version text (the version code before it is not used).
JNIEXPORT void JNICALL Java_com_vestrel_pellorindane_mvolt_jniHelper_SendVersion(JNIEnv* env, jobject,
                                                                                 jint code, jstring version) {
    jni::deliver("SendVersion", {int(code), jni::toString(env, version)});
}

// The folder with the data another installation left behind.
JNIEXPORT void JNICALL Java_com_vestrel_pellorindane_mvolt_jniHelper_SendVersionResource(JNIEnv* env, jobject,
                                                                                         jstring folder) {
    jni::deliver("SendVersionResource", {jni::toString(env, folder)});
}

// What the host reports back: an advertisement watched, the clock, settings, leaving the app.
JNIEXPORT void JNICALL Java_com_vestrel_pellorindane_mvolt_jniHelper_JavaReturnCode(JNIEnv* env, jobject,
                                                                                    jint type, jstring text) {
    jni::deliver("JavaReturnCode", {int(type), jni::toString(env, text)});
}

} // extern "C"
