/*
 * Gives native code a JNIEnv for the thread it runs on, and finds Java classes and static methods
 * with it. setJavaVM must come first, since getEnv answers null without it; cacheClassLoader lets
 * findClass reach the app's own classes from threads attached by native code. Failed lookups and
 * string conversions clear the Java exception and answer null, false or an empty string, so
 * callers test the result.
 */
#include "hosts/android/JniHelper.h"

#include <pthread.h>

#include <string>

#include "hosts/android/Utf16.h"

namespace android_host {

namespace {
JavaVM* g_vm = nullptr;
// A local reference would die when the native call that cached it returns. After cacheClassLoader
// this and g_loadClass are either both set or both null.
jobject g_classLoader = nullptr;  // global reference
jmethodID g_loadClass = nullptr;

pthread_key_t g_detachKey;
pthread_once_t g_detachOnce = PTHREAD_ONCE_INIT;

// Runs at the exit of a thread that getEnv attached.
void detachThread(void*) {
    if (g_vm) g_vm->DetachCurrentThread();
}

void makeDetachKey() {
    pthread_key_create(&g_detachKey, detachThread);
}
}  // namespace

void JniHelper::setJavaVM(JavaVM* vm) {
    g_vm = vm;
}

JavaVM* JniHelper::getJavaVM() {
    return g_vm;
}

JNIEnv* JniHelper::getEnv() {
    if (!g_vm) return nullptr;
    JNIEnv* env = nullptr;
    const jint status = g_vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (status == JNI_OK) return env;
    if (status != JNI_EDETACHED) return nullptr;
    if (g_vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK)
        return nullptr;
    // A thread that was already attached has returned above, so the key never detaches a thread
    // that Java started.
    pthread_once(&g_detachOnce, makeDetachKey);
    // Any non-null value makes the key's destructor run at thread exit.
    pthread_setspecific(g_detachKey, env);
    return env;
}

void JniHelper::cacheClassLoader(JNIEnv* env, jclass anchor) {
    forgetClassLoader(env);
    jclass classClass = env->FindClass("java/lang/Class");
    jclass loaderClass = env->FindClass("java/lang/ClassLoader");
    if (!classClass || !loaderClass) {
        clearException(env);
        return;
    }
    jmethodID getLoader =
        env->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;");
    g_loadClass =
        env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
    jobject loader = getLoader ? env->CallObjectMethod(anchor, getLoader) : nullptr;
    // clearException stands first so that a pending exception is cleared whatever the other two
    // tests say.
    if (clearException(env) || !loader || !g_loadClass) {
        g_loadClass = nullptr;
    } else {
        g_classLoader = env->NewGlobalRef(loader);
    }
    if (loader) env->DeleteLocalRef(loader);
    env->DeleteLocalRef(classClass);
    env->DeleteLocalRef(loaderClass);
}

void JniHelper::forgetClassLoader(JNIEnv* env) {
    if (g_classLoader && env) env->DeleteGlobalRef(g_classLoader);
    g_classLoader = nullptr;
    g_loadClass = nullptr;
}

jclass JniHelper::findClass(JNIEnv* env, const char* name) {
    if (!env || !name) return nullptr;
    // On a thread attached from native code, FindClass searches the system class loader, so an app
    // class fails here and is tried again through the cached loader.
    jclass found = env->FindClass(name);
    if (found) return found;
    clearException(env);
    if (!g_classLoader || !g_loadClass) return nullptr;

    // loadClass wants the dotted form: com/gleamdrop/app/SoundBridge becomes
    // com.gleamdrop.app.SoundBridge.
    std::string dotted(name);
    for (char& c : dotted) {
        if (c == '/') c = '.';
    }
    jstring javaName = env->NewStringUTF(dotted.c_str());  // class names are ASCII
    if (!javaName) {
        clearException(env);
        return nullptr;
    }
    jobject loaded = env->CallObjectMethod(g_classLoader, g_loadClass, javaName);
    env->DeleteLocalRef(javaName);
    if (clearException(env)) return nullptr;
    return static_cast<jclass>(loaded);
}

bool JniHelper::getStaticMethodInfo(StaticMethod& info, const char* className,
                                    const char* methodName, const char* signature) {
    JNIEnv* env = getEnv();
    if (!env) return false;
    jclass cls = findClass(env, className);
    if (!cls) return false;
    jmethodID id = env->GetStaticMethodID(cls, methodName, signature);
    if (!id) {
        clearException(env);
        env->DeleteLocalRef(cls);
        return false;
    }
    // info is written only on success; the caller then owns classID, a local reference it must
    // delete. env is valid on this thread only.
    info.env = env;
    info.classID = cls;
    info.methodID = id;
    return true;
}

bool JniHelper::clearException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

jstring JniHelper::newString(JNIEnv* env, const std::string& utf8) {
    // NewStringUTF expects modified UTF-8, which encodes characters beyond U+FFFF differently, so
    // the text goes through UTF-16 instead.
    const std::u16string text = utf8ToUtf16(utf8);
    static_assert(sizeof(jchar) == sizeof(char16_t), "jchar is UTF-16");
    jstring s = env->NewString(reinterpret_cast<const jchar*>(text.data()),
                               static_cast<jsize>(text.size()));
    if (!s) clearException(env);
    return s;
}

std::string JniHelper::toUtf8(JNIEnv* env, jstring text) {
    if (!env || !text) return std::string();
    const jsize length = env->GetStringLength(text);
    // The length counts UTF-16 units, so a character beyond U+FFFF takes two. GetStringRegion
    // copies into this buffer, which leaves nothing to release.
    std::u16string units(static_cast<size_t>(length), u'\0');
    env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(&units[0]));
    if (clearException(env)) return std::string();
    return utf16ToUtf8(units);
}

}  // namespace android_host
