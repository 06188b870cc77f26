// Drives the bridge in both directions through a real JVM started in this
// process: the library's outgoing calls must land in the Java class's static
// methods, and the Java class's native methods must post the library's events.
//
// Run with --classpath=<compiled test classes> --library=<bridge library>.
// The JVM runs with -Xcheck:jni, and every line it prints is captured: a JNI
// misuse warning fails the test that caused it.
#include <gtest/gtest.h>
#include <jni.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/SdkBridge.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/storage/FileUtils.h"
#include "gex/EventMgr.h"
#include "gex/PayInfo.h"
#include "hosts/android/AndroidHost.h"
#include "hosts/android/JniAudioBackend.h"

namespace {

// Starts one JVM for the whole process and runs the tests against it. main reads the two paths,
// startJvm creates the VM and has the Java class load the library, and only then do the tests run,
// on the thread g_env belongs to. A test either calls the C++ side and reads back with takeCalls
// what the Java side recorded, or calls a Java static method and looks at what reached the C++
// side. The Java records and g_jvmOutput outlive a test, so leftovers have to be discarded before
// a check.
std::string g_classPath;
std::string g_library;
JavaVM* g_vm = nullptr;
JNIEnv* g_env = nullptr;  // the main thread's
std::string g_jvmOutput;

const char* const kBridge = "com/gleamdrop/app/SdkBridge";

// Stands in for the VM's vfprintf, so it returns the full formatted length even when the text is
// longer than the 4095 characters buf can keep. The text is also passed on to the stream, so a run
// still shows it.
jint JNICALL captureJvmOutput(FILE* stream, const char* format, va_list args) {
    char buf[4096];
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(buf, sizeof buf, format, copy);
    va_end(copy);
    g_jvmOutput += buf;
    std::fputs(buf, stream);
    return n;
}

// Returns a local reference the caller deletes, or null. ExceptionDescribe also clears the pending
// exception, so the caller can go on making JNI calls after a failed lookup.
jclass bridgeClass(const char* name = kBridge) {
    jclass cls = g_env->FindClass(name);
    if (!cls) g_env->ExceptionDescribe();
    return cls;
}

// A failed ASSERT leaves only this function: the failure is recorded, but the calling test runs
// on. args must match sig in count and type, since the VM reads them by the signature alone.
void callStaticOn(const char* className, const char* name, const char* sig, va_list args) {
    jclass cls = bridgeClass(className);
    ASSERT_NE(cls, nullptr);
    jmethodID id = g_env->GetStaticMethodID(cls, name, sig);
    ASSERT_NE(id, nullptr) << name << sig;
    g_env->CallStaticVoidMethodV(cls, id, args);
    const bool threw = g_env->ExceptionCheck();
    // Describing the exception clears it too, so a throw is reported here, by method name, and not
    // a second time by TearDown's check.
    if (threw) g_env->ExceptionDescribe();
    g_env->DeleteLocalRef(cls);
    ASSERT_FALSE(threw) << name;
}

// Small types widen to int on the way through the ellipsis, and the VM narrows them again as sig
// says. An object argument must be passed as a real pointer type.
void callStatic(const char* name, const char* sig, ...) {
    jclass cls = bridgeClass();
    ASSERT_NE(cls, nullptr);
    jmethodID id = g_env->GetStaticMethodID(cls, name, sig);
    ASSERT_NE(id, nullptr) << name << sig;
    va_list args;
    va_start(args, sig);
    g_env->CallStaticVoidMethodV(cls, id, args);
    va_end(args);
    const bool threw = g_env->ExceptionCheck();
    if (threw) g_env->ExceptionDescribe();
    g_env->DeleteLocalRef(cls);
    ASSERT_FALSE(threw) << name;
}

// What the Java side recorded since the last call, one entry per call.
std::vector<std::string> takeCalls(const char* className = kBridge) {
    std::vector<std::string> out;
    jclass cls = bridgeClass(className);
    jmethodID id = g_env->GetStaticMethodID(cls, "takeCalls", "()Ljava/lang/String;");
    auto text = static_cast<jstring>(g_env->CallStaticObjectMethod(cls, id));
    EXPECT_FALSE(g_env->ExceptionCheck());
    // The recorded lines are printable ASCII, which modified UTF-8 leaves as is.
    const char* chars = g_env->GetStringUTFChars(text, nullptr);
    // Copied before the release, after which chars is no longer valid.
    std::string joined(chars);
    g_env->ReleaseStringUTFChars(text, chars);
    g_env->DeleteLocalRef(text);
    g_env->DeleteLocalRef(cls);
    size_t start = 0;
    // The loop ends through the break; the condition only keeps an empty text from giving one
    // empty entry. "a\nb" gives "a" and "b", while a newline at the end would add an empty last
    // entry.
    while (!joined.empty()) {
        const size_t end = joined.find('\n', start);
        // For the last line end is npos, and substr cuts the oversized count to what is left.
        out.push_back(joined.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return out;
}

// Listens on the shared bus as the item dialog and the menu do.
class Answers : public eng::Ref {
public:
    // The destructor removes exactly the event, target and handler triples added here: the bus is
    // shared by the whole process, while this object lives on a test's stack.
    Answers() {
        bus()->addEvent(gex::EVENT_SDK_PAY, this, gex::eventHandler(&Answers::onPay));
        bus()->addEvent(gex::EVENT_SDK_EXIT, this, gex::eventHandler(&Answers::onExit));
    }
    ~Answers() override {
        bus()->removeEvent(gex::EVENT_SDK_PAY, this, gex::eventHandler(&Answers::onPay));
        bus()->removeEvent(gex::EVENT_SDK_EXIT, this, gex::eventHandler(&Answers::onExit));
    }
    void onPay(eng::Ref* arg) {
        // An argument of another type, or none, is logged as "pay ?", so the comparison of the log
        // fails with a readable line instead of a crash.
        auto* info = dynamic_cast<gex::PayInfo*>(arg);
        log.push_back(info
                          ? "pay " + std::to_string(info->result) + " " + std::to_string(info->code)
                          : "pay ?");
    }
    void onExit(eng::Ref* arg) {
        auto* answer = dynamic_cast<gex::Integer*>(arg);
        log.push_back(answer ? "exit " + std::to_string(answer->getValue()) : "exit ?");
    }
    std::vector<std::string> log;

private:
    static gex::EventMgr* bus() { return gex::EventMgr::sharedEventMgr(); }
};

// Ties JVM output to the test that caused it: SetUp empties the capture and TearDown searches it.
// The aliases below give this one fixture several suite names, so a run can filter for the suites
// that fit the Java classes on its class path; the Missing suites need classes that lack methods
// the others call.
class JniTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(g_env, nullptr) << "the JVM did not start";
        g_jvmOutput.clear();
    }
    void TearDown() override {
        // An exception left pending would spoil the JNI calls of the next test, as they share
        // g_env.
        EXPECT_FALSE(g_env->ExceptionCheck());
        EXPECT_EQ(g_jvmOutput.find("WARNING"), std::string::npos) << g_jvmOutput;
        EXPECT_EQ(g_jvmOutput.find("FATAL"), std::string::npos) << g_jvmOutput;
    }
    eng::AutoreleasePool pool;
};

using SdkBridgeJni = JniTest;
using SdkBridgeJniMissing = JniTest;

// Nothing in the test installs a host: it must be there from the library load in startJvm.
TEST_F(SdkBridgeJni, LoadingTheLibraryInstallsTheJniBridge) {
    EXPECT_NE(gex::getSdkHost(), nullptr);
}

TEST_F(SdkBridgeJni, OutgoingCallsReachTheJavaStaticMethods) {
    // Empties the Java record, which is static and may still hold calls of an earlier test.
    takeCalls();
    gex::showSDKPay(399, 1999);
    // A negative value and the largest 32-bit one show that both arguments cross as signed ints,
    // unchanged and in order.
    gex::showSDKPay(-1, 2147483647);
    gex::showSDKAd(1001);
    gex::showSdkExit("Gleamdrop", "Are you sure quit?");
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{
                               "showSDKPay 399 1999", "showSDKPay -1 2147483647", "showSDKAd 1001",
                               "showSdkExit Gleamdrop / Are you sure quit?"}));
}

TEST_F(SdkBridgeJni, TextsArriveAsTheSameCharacters) {
    takeCalls();
    // Two-, three- and four-byte characters, a NUL inside the text (which
    // modified UTF-8 would mangle) and bytes that are not UTF-8: a stray
    // byte, a cut-off sequence and an encoded surrogate, one U+FFFD each.
    gex::showSdkExit(u8"Gl\u00e9amdrop \u2726 \U0001F48E",
                     std::string("a\0b", 3) + "\xff\xc3(" + "\xed\xa0\x80");
    EXPECT_EQ(takeCalls(),
              (std::vector<std::string>{"showSdkExit Gl\\u{e9}amdrop \\u{2726} \\u{1f48e} / "
                                        "a\\u{0}b\\u{fffd}\\u{fffd}(\\u{fffd}"}));
    // Empty texts still make the call; the two spaces before the slash enclose the empty title.
    gex::showSdkExit("", "");
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"showSdkExit  / "}));
}

// The log is compared straight after the calls, with no loop run in between, so each event has to
// be delivered before its native method returns.
TEST_F(SdkBridgeJni, NativeMethodsPostTheAnswersOnTheSharedBus) {
    Answers answers;
    callStatic("onSdkPayCB", "(II)V", 1, 1999);
    callStatic("onSdkPayCB", "(II)V", 0, -3);
    callStatic("onSdkExitCB", "(I)V", 1);
    callStatic("onSdkExitCB", "(I)V", 0);
    EXPECT_EQ(answers.log,
              (std::vector<std::string>{"pay 1 1999", "pay 0 -3", "exit 1", "exit 0"}));
}

TEST_F(SdkBridgeJni, SdkDataArrivesAsUtf8Json) {
    const std::u16string json = u"{\"name\": \"Gl\u00e9am \U0001F48E\", \"n\": 3}";
    // NewString takes UTF-16 and a length in units, so the gem counts as two. NewStringUTF would
    // expect modified UTF-8, where the gem is not the four bytes that standard UTF-8 uses.
    jstring text = g_env->NewString(reinterpret_cast<const jchar*>(json.data()),
                                    static_cast<jsize>(json.size()));
    callStatic("setSdkData", "(Ljava/lang/String;)V", text);
    g_env->DeleteLocalRef(text);
    // Stops the test before the member lookups below, which need an object.
    ASSERT_TRUE(gex::getSdkData().IsObject());
    EXPECT_EQ(std::string(gex::getSdkData()["name"].GetString()), u8"Gl\u00e9am \U0001F48E");
    EXPECT_EQ(gex::getSdkData()["n"].GetInt(), 3);

    // A null string reads as empty text, which is not JSON.
    callStatic("setSdkData", "(Ljava/lang/String;)V", static_cast<jstring>(nullptr));
    // The object from the first call must be gone, not kept because the new text failed to parse.
    EXPECT_TRUE(gex::getSdkData().IsNull());
}

TEST_F(SdkBridgeJni, AJavaExceptionIsClearedAndTheNextCallWorks) {
    takeCalls();
    // Makes the Java side throw from the next call, after recording it, which is why showSDKPay
    // still appears in the list below.
    callStatic("failNextCall", "()V");
    gex::showSDKPay(399, 1999);
    // Checked before anything else uses JNI: the bridge itself has to clear the exception, or its
    // next call would run with one pending.
    EXPECT_FALSE(g_env->ExceptionCheck());
    gex::showSDKAd(1100);
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"showSDKPay 399 1999", "showSDKAd 1100"}));
}

TEST_F(SdkBridgeJni, ACallFromAThreadTheVmDidNotStartAttachesItUntilItEnds) {
    takeCalls();
    std::thread worker([] { gex::showSDKAd(1099); });
    // The join orders the worker's call before takeCalls and also waits for the work done as the
    // thread ends, which the detach check below depends on.
    worker.join();
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"showSDKAd 1099"}));

    jclass cls = bridgeClass();
    jfieldID lastThread = g_env->GetStaticFieldID(cls, "lastThread", "Ljava/lang/String;");
    auto name = static_cast<jstring>(g_env->GetStaticObjectField(cls, lastThread));
    const char* chars = g_env->GetStringUTFChars(name, nullptr);
    // The Java side notes the name of the calling thread; "main" would mean the call had been made
    // from the test's own thread.
    EXPECT_STRNE(chars, "main");
    g_env->ReleaseStringUTFChars(name, chars);
    // The worker was detached when it ended, so the VM no longer lists it.
    jmethodID attached = g_env->GetStaticMethodID(cls, "isThreadAttached", "(Ljava/lang/String;)Z");
    EXPECT_FALSE(g_env->CallStaticBooleanMethod(cls, attached, name));
    g_env->DeleteLocalRef(name);
    g_env->DeleteLocalRef(cls);
}

TEST_F(SdkBridgeJniMissing, CallsWithoutAJavaMethodDoNothing) {
    gex::showSDKAd(1000);
    gex::showSdkExit("Gleamdrop", "Are you sure quit?");
    // Checked before the next bridge call, since a failed method lookup raises a NoSuchMethodError
    // that must not stay pending.
    EXPECT_FALSE(g_env->ExceptionCheck());
    gex::showSDKPay(399, 1999);

    jclass cls = bridgeClass();
    ASSERT_NE(cls, nullptr);
    jfieldID field = g_env->GetStaticFieldID(cls, "payCalls", "I");
    ASSERT_NE(field, nullptr);
    // Exactly one call arrived, so the failed lookups before it did not disable the method that
    // does exist.
    EXPECT_EQ(g_env->GetStaticIntField(cls, field), 1);
    g_env->DeleteLocalRef(cls);
}

// ---- sound through the Java SoundBridge ------------------------------------

const char* const kSound = "com/gleamdrop/app/SoundBridge";

// Exists to turn the ellipsis into the va_list callStaticOn takes; va_end belongs here, with the
// va_start.
void soundCall(const char* name, const char* sig, ...) {
    va_list args;
    va_start(args, sig);
    callStaticOn(kSound, name, sig, args);
    va_end(args);
}

// What the Java side answers next: playMusic, isMusicPlaying, playEffect.
void scriptSound(bool play, bool playing, int effect) {
    soundCall("script", "(ZZI)V", static_cast<jboolean>(play), static_cast<jboolean>(playing),
              static_cast<jint>(effect));
}

using SoundBridgeJni = JniTest;
using SoundBridgeJniMissing = JniTest;

TEST_F(SoundBridgeJni, MusicIsPausedOnlyWhilePlayingAndResumedOnlyWhilePaused) {
    android_host::JniAudioBackend audio;
    scriptSound(true, true, 7);
    takeCalls(kSound);
    // The backend keeps its own state, so neither this pause nor the resume after it crosses to
    // Java.
    audio.pauseBackgroundMusic();  // nothing plays
    audio.resumeBackgroundMusic();
    audio.playBackgroundMusic("music/music.mp3", true);
    audio.pauseBackgroundMusic();
    audio.pauseBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());  // paused: the Java side is not asked
    audio.resumeBackgroundMusic();
    audio.resumeBackgroundMusic();
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    // The backend still counts the track as playing and has to ask, so the answer follows the Java
    // side.
    scriptSound(true, false, 7);  // a track played once has ended
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.stopBackgroundMusic(true);
    audio.resumeBackgroundMusic();
    // Twelve backend calls give these six Java calls: the repeated and out-of-place ones, the
    // query while paused and the resume after the stop leave no entry.
    EXPECT_EQ(takeCalls(kSound), (std::vector<std::string>{
                                     "playMusic music/music.mp3 true", "pauseMusic", "resumeMusic",
                                     "isMusicPlaying", "isMusicPlaying", "stopMusic true"}));
}

TEST_F(SoundBridgeJni, ATrackThatCannotPlayOrAThrowingJavaSideLeavesTheMusicStopped) {
    android_host::JniAudioBackend audio;
    // The Java side would answer that music is playing, so a false result below can only come from
    // the backend's own state after the refused start.
    scriptSound(false, true, 7);
    audio.playBackgroundMusic("music/missing.mp3", false);
    audio.pauseBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    scriptSound(true, true, 7);
    soundCall("failNextCall", "()V");
    audio.playBackgroundMusic("music/music.mp3", true);
    EXPECT_FALSE(g_env->ExceptionCheck());
    audio.pauseBackgroundMusic();
    // No pauseMusic or isMusicPlaying entry: after a refused start and after a throwing one, the
    // backend treats the music as stopped and does not ask.
    EXPECT_EQ(takeCalls(kSound), (std::vector<std::string>{"playMusic music/missing.mp3 false",
                                                           "playMusic music/music.mp3 true"}));
}

TEST_F(SoundBridgeJni, VolumesAreClampedAndEffectIdsPassedOnOnlyWhenReal) {
    android_host::JniAudioBackend audio;
    takeCalls(kSound);
    struct Case {
        float asked;
        float kept;
    };
    // NaN needs its own case because its comparisons are false, so a clamp can let it through;
    // here it must become 0.
    for (const Case& c :
         {Case{0.25f, 0.25f}, Case{1.5f, 1.0f}, Case{-2.0f, 0.0f}, Case{std::nanf(""), 0.0f}}) {
        audio.setBackgroundMusicVolume(c.asked);
        EXPECT_EQ(audio.getBackgroundMusicVolume(), c.kept) << c.asked;
        audio.setEffectsVolume(c.asked);
        EXPECT_EQ(audio.getEffectsVolume(), c.kept) << c.asked;
    }
    // Drops whatever the volume setters sent, so that the last list holds only effect calls and
    // end.
    takeCalls(kSound);
    scriptSound(true, true, 42);
    EXPECT_EQ(audio.playEffect("music/pop.ogg", false), 42u);
    EXPECT_EQ(audio.playEffect("", false), 0u);  // never asked
    // A negative id from Java means no effect. The call is made and recorded, but the caller gets
    // 0, the value stopEffect ignores.
    scriptSound(true, true, -1);
    EXPECT_EQ(audio.playEffect("music/pop.ogg", true), 0u);
    audio.stopEffect(0);  // never handed out
    audio.stopEffect(42);
    audio.end();
    // The NaN case left both volumes at 0, so reading 1 shows that end resets them.
    EXPECT_EQ(audio.getBackgroundMusicVolume(), 1.0f);
    EXPECT_EQ(audio.getEffectsVolume(), 1.0f);
    EXPECT_EQ(takeCalls(kSound),
              (std::vector<std::string>{"playEffect music/pop.ogg false",
                                        "playEffect music/pop.ogg true", "stopEffect 42", "end"}));
}

TEST_F(SoundBridgeJniMissing, WithoutTheJavaClassNothingPlays) {
    android_host::JniAudioBackend audio;
    audio.playBackgroundMusic("music/music.mp3", true);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(audio.playEffect("music/pop.ogg", false), 0u);
    // Volumes are kept on the C++ side, so they read back even with no Java class to apply them.
    audio.setEffectsVolume(0.5f);
    EXPECT_EQ(audio.getEffectsVolume(), 0.5f);
    audio.end();
    EXPECT_FALSE(g_env->ExceptionCheck());
}

// ---- the host's links and files ---------------------------------------------

const char* const kLinks = "com/gleamdrop/app/PlatformBridge";

using AndroidHostJni = JniTest;

TEST_F(AndroidHostJni, OnlyWebLinksReachTheJavaOpenerWhichSaysWhetherItOpened) {
    // The folder need not exist, as opening links reads no asset.
    android_host::AndroidHost host(std::make_unique<eng::FolderAssetSource>("/nonexistent"), "");
    takeCalls(kLinks);
    EXPECT_TRUE(host.openURL("https://example.org/gleamdrop"));
    EXPECT_FALSE(host.openURL("file:///data/data/com.gleamdrop.app/files/settings"));
    EXPECT_FALSE(host.openURL("https://example.org/ x"));
    jclass cls = bridgeClass(kLinks);
    jmethodID script = g_env->GetStaticMethodID(cls, "script", "(Z)V");
    // Called directly because callStaticOn takes a va_list. From here the Java side reports that
    // nothing was opened.
    g_env->CallStaticVoidMethod(cls, script, static_cast<jboolean>(JNI_FALSE));
    EXPECT_FALSE(g_env->ExceptionCheck());
    g_env->DeleteLocalRef(cls);
    EXPECT_FALSE(host.openURL("http://example.org/busy"));  // no browser: not opened
    // The file link and the one containing a space are refused before Java is asked, while the
    // http link is passed on and fails there.
    EXPECT_EQ(takeCalls(kLinks), (std::vector<std::string>{"openURL https://example.org/gleamdrop",
                                                           "openURL http://example.org/busy"}));
}

TEST_F(AndroidHostJni, AFatalMessageIsLoggedAndShownByTheJavaSide) {
    android_host::AndroidHost host(std::make_unique<eng::FolderAssetSource>("/nonexistent"), "");
    takeCalls(kLinks);
    host.showFatalMessage(u8"The game\u2019s files are damaged: reinstall it.");
    // The apostrophe U+2019 has the same three bytes in modified UTF-8 as in UTF-8, so the text
    // read back compares equal without escapes.
    EXPECT_EQ(takeCalls(kLinks),
              std::vector<std::string>{
                  u8"showFatalMessage The game\u2019s files are damaged: reinstall it."});
}

// Creates the VM on the calling thread, which makes g_env valid there only. The option strings are
// borrowed, so classPath has to stay alive until JNI_CreateJavaVM returns.
bool startJvm() {
    std::string classPath = "-Djava.class.path=" + g_classPath;
    JavaVMOption options[3];
    options[0].optionString = const_cast<char*>(classPath.c_str());
    options[1].optionString = const_cast<char*>("-Xcheck:jni");
    options[2].optionString = const_cast<char*>("vfprintf");
    options[2].extraInfo = reinterpret_cast<void*>(&captureJvmOutput);
    JavaVMInitArgs args;
    args.version = JNI_VERSION_1_8;
    args.nOptions = 3;
    args.options = options;
    // An option the VM does not know makes the start fail, rather than letting the tests run
    // without the JNI checks or the output hook.
    args.ignoreUnrecognized = JNI_FALSE;
    if (JNI_CreateJavaVM(&g_vm, reinterpret_cast<void**>(&g_env), &args) != JNI_OK) return false;

    // Load the library through the Java class, as the app's activity does;
    // the VM runs JNI_OnLoad and binds the native methods by name.
    jclass cls = bridgeClass();
    if (!cls) return false;
    jmethodID load = g_env->GetStaticMethodID(cls, "load", "(Ljava/lang/String;)V");
    jstring path = g_env->NewStringUTF(g_library.c_str());
    g_env->CallStaticVoidMethod(cls, load, path);
    // A library that cannot be loaded shows up as a Java exception, so this check is what turns it
    // into a failed start.
    const bool ok = !g_env->ExceptionCheck();
    if (!ok) g_env->ExceptionDescribe();
    g_env->DeleteLocalRef(path);
    g_env->DeleteLocalRef(cls);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // InitGoogleTest has already taken its own flags out of argv. 12 and 10 are the lengths of the
    // two prefixes, so the value starts right behind the equals sign, and an empty value counts as
    // missing.
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--classpath=", 12) == 0) g_classPath = argv[i] + 12;
        if (std::strncmp(argv[i], "--library=", 10) == 0) g_library = argv[i] + 10;
    }
    if (g_classPath.empty() || g_library.empty()) {
        std::fprintf(stderr, "usage: %s --classpath=DIR --library=PATH [gtest flags]\n", argv[0]);
        return 2;
    }
    // Has to come before RUN_ALL_TESTS and on the same thread, as the tests use g_env. Exit code 2
    // means bad arguments, 1 a failed start or failed tests.
    if (!startJvm()) {
        std::fprintf(stderr, "could not start the JVM or load %s\n", g_library.c_str());
        return 1;
    }
    const int result = RUN_ALL_TESTS();
    // Not destroyed: DestroyJavaVM waits for every non-daemon thread and
    // the process is about to end anyway.
    return result;
}
