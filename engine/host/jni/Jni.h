#pragma once

#include "stage/host/HostBridge.h"

#include <jni.h>

#include <string>
#include <vector>

// What native methods and the JNI host share: the VM, the calling thread's environment, host
// classes found through the app's own class loader, and Java strings taken in and made safely.
namespace stage::jni {

// Call from the library's JNI_OnLoad. Keeps the VM and the class loader that loaded anchorClass
// (any class of the app), so that host classes are found from any thread, also threads started in
// native code where FindClass only sees the system classes. Returns the JNI version for JNI_OnLoad.
jint onLoad(JavaVM* vm, const char* anchorClass);
// The same with the VM and (optionally) the class loader given directly.
void setJavaVM(JavaVM* vm, jobject classLoader = nullptr);
JavaVM* javaVM();

// The calling thread's environment; a thread that is not yet known to the VM is attached, and
// detached again when it ends. Null when there is no VM.
JNIEnv* env();

// A class by its slash-separated name ("com/example/Foo"), as a local reference; null, with no
// exception left pending, when there is no such class.
jclass findClass(JNIEnv* env, const std::string& name);
// Clears a pending exception; returns whether there was one.
bool clearException(JNIEnv* env);

// A Java string as UTF-8, whatever its length or content (characters outside the BMP become
// four-byte sequences, a lone surrogate becomes U+FFFD). A null string gives "".
std::string toString(JNIEnv* env, jstring text);
// A new Java string (local reference) from UTF-8; bytes that are not UTF-8 become U+FFFD.
jstring newString(JNIEnv* env, const std::string& utf8);

// Hands a call from the host to the main thread: it is queued on the stage's host bridge and
// reaches the inbound handler at the start of the next frame. Safe from any thread.
void deliver(const std::string& method, std::vector<HostArg> args);

} // namespace stage::jni
