// Test-only natives of com.vestrel.pellorindane.mvolt.GameProbe: start the game headless inside
// the JVM that loaded the game's library, run its frames, and show what the Java side checks.
// Everything here goes through the game's own library, so the game under test is that library.
#include "app/AppDelegate.h"
#include "app/Backends.h"
#include "host/HostLink.h"
#include "state/DataModel.h"

#include "stage/assets/Files.h"
#include "stage/host/jni/Jni.h"
#include "stage/runtime/Stage.h"
#include "stage/store/KeyValueStore.h"

#include <memory>

using namespace stage;

namespace {
AppDelegate app;

jobjectArray toJava(JNIEnv* env, const std::vector<std::string>& texts) {
    jclass stringClass = env->FindClass("java/lang/String");
    jobjectArray out = env->NewObjectArray(jsize(texts.size()), stringClass, nullptr);
    for (size_t i = 0; out && i < texts.size(); ++i) {
        jstring text = jni::newString(env, texts[i]);
        env->SetObjectArrayElement(out, jsize(i), text);
        env->DeleteLocalRef(text);
    }
    return out;
}

std::string describe(const HostArg& arg) {
    if (auto* n = std::get_if<int>(&arg)) return std::to_string(*n);
    if (auto* b = std::get_if<bool>(&arg)) return *b ? "true" : "false";
    return std::get<std::string>(arg);
}
} // namespace

extern "C" {

// Starts the game as a phone would, with silent audio, the virtual clock and a fresh store.
JNIEXPORT jboolean JNICALL Java_com_vestrel_pellorindane_mvolt_GameProbe_boot(JNIEnv* env, jclass,
                                                                              jstring dataDir,
                                                                              jstring assetsDir) {
    Files::get().setResourceDir(jni::toString(env, assetsDir));
    Files::get().setWritableDir(jni::toString(env, dataDir));
    Backends::mapFonts();
    Backends::useHeadless(360, 640);
    if (!Backends::openStore(Files::get().writableDir())) return JNI_FALSE;
    return app.didFinishLaunching() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_com_vestrel_pellorindane_mvolt_GameProbe_frames(JNIEnv*, jclass, jint n) {
    for (jint i = 0; i < n && !Stage::get().isEnded(); ++i)
        Stage::get().frame(1.0f / 60);
}

JNIEXPORT jboolean JNICALL Java_com_vestrel_pellorindane_mvolt_GameProbe_ended(JNIEnv*, jclass) {
    return Stage::get().isEnded() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jstring JNICALL Java_com_vestrel_pellorindane_mvolt_GameProbe_versionText(JNIEnv* env, jclass) {
    return jni::newString(env, HostLink::versionText());
}

// A property of the model as JSON text ("12", "true"); "null" when there is no such property.
JNIEXPORT jstring JNICALL Java_com_vestrel_pellorindane_mvolt_GameProbe_model(JNIEnv* env, jclass,
                                                                              jstring property) {
    nlohmann::json all = DataModel::getInstance()->dump();
    std::string name = jni::toString(env, property);
    return jni::newString(env, all.contains(name) ? all[name].dump() : "null");
}

JNIEXPORT jint JNICALL Java_com_vestrel_pellorindane_mvolt_GameProbe_storeInt(JNIEnv* env, jclass,
                                                                              jstring key) {
    return Stage::get().store().getInt(jni::toString(env, key), -1);
}

JNIEXPORT jboolean JNICALL Java_com_vestrel_pellorindane_mvolt_GameProbe_storeBool(JNIEnv* env, jclass,
                                                                                   jstring key) {
    return Stage::get().store().getBool(jni::toString(env, key)) ? JNI_TRUE : JNI_FALSE;
}

// The game's analytics and commands, as its screens send them.
JNIEXPORT void JNICALL Java_com_vestrel_pellorindane_mvolt_GameProbe_unlocked(JNIEnv*, jclass, jint level) {
    HostLink::GameTalkingData(level);
}

JNIEXPORT void JNICALL Java_com_vestrel_pellorindane_mvolt_GameProbe_starred(JNIEnv* env, jclass, jint level,
                                                                             jstring label) {
    HostLink::GameTalkingDataStar(level, jni::toString(env, label));
}

JNIEXPORT void JNICALL Java_com_vestrel_pellorindane_mvolt_GameProbe_command(JNIEnv* env, jclass, jint code,
                                                                             jstring text) {
    HostLink::JavaCmd(code, jni::toString(env, text));
}

// Every host call the game made, as "method signature args... found|missing".
JNIEXPORT jobjectArray JNICALL Java_com_vestrel_pellorindane_mvolt_GameProbe_hostCalls(JNIEnv* env, jclass) {
    std::vector<std::string> out;
    for (const auto& call : Stage::get().host().calls()) {
        std::string line = call.method + ' ' + call.signature;
        for (const auto& arg : call.args)
            line += ' ' + describe(arg);
        out.push_back(line + (call.found ? " found" : " missing"));
    }
    return toJava(env, out);
}

} // extern "C"
