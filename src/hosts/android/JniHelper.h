#pragma once
// The Android host's JNI utilities: the process's Java VM, a JNIEnv for the
// calling thread, class lookup that also works on threads the VM did not
// start, static method lookup, and string conversion.
#include <jni.h>

#include <string>

namespace android_host {

class JniHelper {
public:
    // Set once from JNI_OnLoad; nullptr forgets it (JNI_OnUnload).
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();
    // The calling thread's env, attaching the thread to the VM the first
    // time (it is detached again when the thread ends). Null without a VM.
    static JNIEnv* getEnv();

    // Remembers the class loader that loaded `anchor` (one of the app's own
    // classes). A thread attached from native code only sees the system
    // class loader, which on Android does not know the app's classes.
    static void cacheClassLoader(JNIEnv* env, jclass anchor);
    // Drops the cached class loader.
    static void forgetClassLoader(JNIEnv* env);

    // A local reference to the class with the slash-separated `name`, or
    // null (with no exception left pending) when it cannot be found.
    static jclass findClass(JNIEnv* env, const char* name);

    struct StaticMethod {
        JNIEnv* env = nullptr;
        jclass classID = nullptr;  // a local reference the caller deletes
        jmethodID methodID = nullptr;
    };
    // Looks up a static method; false (nothing to release, no exception
    // pending) when the class or the method does not exist.
    static bool getStaticMethodInfo(StaticMethod& info, const char* className,
                                    const char* methodName, const char* signature);

    // Clears an exception the Java side threw; true when there was one.
    static bool clearException(JNIEnv* env);

    // A new local Java string from UTF-8 text (malformed bytes become U+FFFD).
    static jstring newString(JNIEnv* env, const std::string& utf8);
    // The UTF-8 text of a Java string; empty for null.
    static std::string toUtf8(JNIEnv* env, jstring text);
};

}  // namespace android_host
