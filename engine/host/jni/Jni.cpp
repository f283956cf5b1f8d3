/*
 * Keeps the process-wide Java VM and the app's class loader, and builds on them the thread
 * attachment, class lookup and string conversion that native code needs. onLoad() finds the loader
 * and passes it to setJavaVM(), which has to run before env() can return anything. findClass()
 * goes through the kept loader when there is one and through FindClass otherwise. Strings cross as
 * UTF-16, with malformed input replaced rather than rejected in both directions.
 */
#include "stage/host/jni/Jni.h"
#include "stage/base/Log.h"
#include "stage/runtime/Stage.h"

#include <algorithm>
#include <atomic>

namespace stage::jni {

namespace {
std::atomic<JavaVM*> theVM{nullptr};
// Set once while the library loads, read afterwards from any thread.
jobject appLoader = nullptr;
jmethodID loadClassMethod = nullptr;

// Detaches, when the thread ends, a thread that env() attached.
struct Attachment {
    JavaVM* vm = nullptr;
    ~Attachment() {
        if (vm) vm->DetachCurrentThread();
    }
};

constexpr char16_t kReplacement = 0xfffd;

// Length of the UTF-8 sequence that starts with byte c, 0 when c cannot start one.
int sequenceLength(unsigned char c) {
    if (c < 0x80) return 1;
    if (c < 0xc2) return 0; // continuation byte or overlong two-byte form
    if (c < 0xe0) return 2;
    if (c < 0xf0) return 3;
    if (c < 0xf5) return 4;
    return 0;
}

// Decodes one sequence at s[i]; 0xffffffff when it is not well-formed UTF-8.
char32_t decodeOne(const std::string& s, size_t i, int length) {
    // Indexed by sequence length, the mask keeps the payload bits of the lead byte. For E2 82 AC
    // that leaves 2, and the two following bytes add six bits each: 0x82, then 0x20AC.
    static const unsigned char leadMask[] = {0, 0x7f, 0x1f, 0x0f, 0x07};
    if (length == 0 || i + size_t(length) > s.size()) return 0xffffffff;
    char32_t cp = char32_t(static_cast<unsigned char>(s[i]) & leadMask[length]);
    for (int k = 1; k < length; ++k) {
        auto c = static_cast<unsigned char>(s[i + size_t(k)]);
        if ((c & 0xc0) != 0x80) return 0xffffffff;
        cp = (cp << 6) | (c & 0x3f);
    }
    // A value that fits a shorter form is refused. Two-byte forms need no test here, because
    // sequenceLength() already turns away the lead bytes 0xC0 and 0xC1.
    bool overlong = (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000);
    bool surrogate = cp >= 0xd800 && cp <= 0xdfff;
    return overlong || surrogate || cp > 0x10ffff ? 0xffffffff : cp;
}

std::u16string toUtf16(const std::string& utf8) {
    std::u16string out;
    // Enough for the whole result, since no input byte yields more than one UTF-16 unit.
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        int length = sequenceLength(static_cast<unsigned char>(utf8[i]));
        char32_t cp = decodeOne(utf8, i, length);
        if (cp == 0xffffffff) {
            out += kReplacement;
            // Only one byte is skipped, so a valid character right after a bad byte is still
            // decoded. A text cut off after E2 82 gives two replacement characters.
            ++i;
            continue;
        }
        // Characters above 0xFFFF need a surrogate pair: 0x1F600 less 0x10000 is 0xF600, whose
        // upper bits 0x3D give 0xD83D and whose lower ten bits 0x200 give 0xDE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += char16_t(0xd800 + (cp >> 10));
            out += char16_t(0xdc00 + (cp & 0x3ff));
        } else {
            out += char16_t(cp);
        }
        i += size_t(length);
    }
    return out;
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xc0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3f));
    } else if (cp < 0x10000) {
        out += char(0xe0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3f));
        out += char(0x80 | (cp & 0x3f));
    } else {
        out += char(0xf0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3f));
        out += char(0x80 | ((cp >> 6) & 0x3f));
        out += char(0x80 | (cp & 0x3f));
    }
}

std::string toUtf8(const std::u16string& utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (size_t i = 0; i < utf16.size(); ++i) {
        char32_t unit = utf16[i];
        bool high = unit >= 0xd800 && unit <= 0xdbff;
        bool pairs = high && i + 1 < utf16.size() && utf16[i + 1] >= 0xdc00 && utf16[i + 1] <= 0xdfff;
        if (pairs) {
            // Reverses the split made in toUtf16(): 0xD83D and 0xDE00 give 0x10000 + 0xF400 +
            // 0x200 = 0x1F600. The extra increment below then steps over the low half.
            appendUtf8(out, 0x10000 + ((unit - 0xd800) << 10) + (utf16[i + 1] - 0xdc00));
            ++i;
        } else {
            appendUtf8(out, unit >= 0xd800 && unit <= 0xdfff ? kReplacement : unit);
        }
    }
    return out;
}
} // namespace

jint onLoad(JavaVM* vm, const char* anchorClass) {
    JNIEnv* e = nullptr;
    if (!vm || vm->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_6) != JNI_OK) return JNI_ERR;
    // While the library loads, FindClass sees the classes of the loader that loads it.
    jobject loader = nullptr;
    if (jclass anchor = anchorClass ? e->FindClass(anchorClass) : nullptr) {
        jmethodID getLoader =
            e->GetMethodID(e->GetObjectClass(anchor), "getClassLoader", "()Ljava/lang/ClassLoader;");
        if (getLoader) loader = e->CallObjectMethod(anchor, getLoader);
    }
    // A failed lookup leaves an exception pending, which must be gone before setJavaVM() makes
    // further JNI calls.
    clearException(e);
    if (!loader) logWarning(std::string("no class loader from ") + (anchorClass ? anchorClass : "(none)"));
    setJavaVM(vm, loader);
    return JNI_VERSION_1_6;
}

void setJavaVM(JavaVM* vm, jobject classLoader) {
    // Stored before env() is called, because env() reads it.
    theVM = vm;
    JNIEnv* e = env();
    // Without a class loader, one kept from an earlier call stays in use.
    if (!e || !classLoader) return;
    if (appLoader) e->DeleteGlobalRef(appLoader);
    appLoader = nullptr;
    jclass loaderClass = e->FindClass("java/lang/ClassLoader");
    loadClassMethod = loaderClass
                          ? e->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;")
                          : nullptr;
    clearException(e);
    if (loaderClass) e->DeleteLocalRef(loaderClass);
    // The loader is kept only when its method was found, so a non-null appLoader tells findClass()
    // that loadClassMethod can be used. The global reference stays valid after the caller's local
    // one is gone, and on other threads.
    if (loadClassMethod) appLoader = e->NewGlobalRef(classLoader);
}

JavaVM* javaVM() {
    return theVM;
}

JNIEnv* env() {
    JavaVM* vm = theVM;
    if (!vm) return nullptr;
    JNIEnv* e = nullptr;
    jint state = vm->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_6);
    if (state == JNI_OK) return e;
    // Attaching helps only a detached thread; any other result is a failure.
    if (state != JNI_EDETACHED) return nullptr;
#ifdef __ANDROID__
    if (vm->AttachCurrentThread(&e, nullptr) != JNI_OK) return nullptr;
#else
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&e), nullptr) != JNI_OK) return nullptr;
#endif
    // Constructed only on threads attached here, so its destructor never detaches a thread that
    // Java or other code attached. Later calls on the same thread return early at JNI_OK.
    thread_local Attachment attachment;
    attachment.vm = vm;
    return e;
}

bool clearException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

jclass findClass(JNIEnv* env, const std::string& name) {
    if (!appLoader) {
        jclass found = env->FindClass(name.c_str());
        return clearException(env) ? nullptr : found;
    }
    std::string dotted = name;
    // loadClass() expects dots where FindClass() expects slashes: com/example/Foo becomes
    // com.example.Foo.
    std::replace(dotted.begin(), dotted.end(), '/', '.');
    jstring javaName = newString(env, dotted);
    jobject found = javaName ? env->CallObjectMethod(appLoader, loadClassMethod, javaName) : nullptr;
    if (javaName) env->DeleteLocalRef(javaName);
    return clearException(env) ? nullptr : static_cast<jclass>(found);
}

std::string toString(JNIEnv* env, jstring text) {
    if (!text) return "";
    // GetStringLength() counts UTF-16 units, not characters, so the buffer matches what
    // GetStringRegion() copies.
    std::u16string units(size_t(env->GetStringLength(text)), u'\0');
    env->GetStringRegion(text, 0, jsize(units.size()), reinterpret_cast<jchar*>(units.data()));
    return clearException(env) ? "" : toUtf8(units);
}

jstring newString(JNIEnv* env, const std::string& utf8) {
    // NewStringUTF wants modified UTF-8 and aborts on anything else under checked JNI, so texts go
    // over as UTF-16 instead.
    std::u16string units = toUtf16(utf8);
    jstring made = env->NewString(reinterpret_cast<const jchar*>(units.data()), jsize(units.size()));
    return clearException(env) ? nullptr : made;
}

void deliver(const std::string& method, std::vector<HostArg> args) {
    Stage::get().host().deliver(method, std::move(args));
}

} // namespace stage::jni
