/*
 * Turns engine sound requests into static Java calls through SoundCall, a short-lived object that
 * looks the method up, runs it, clears what it throws and releases its local references. The music
 * state and both volumes live on this side, so the volume getters answer without crossing into
 * Java, and pause and resume are dropped here when the state does not fit. Only starting a track
 * takes the Java side's answer into that state.
 */
#include "hosts/android/JniAudioBackend.h"

#include <algorithm>
#include <cmath>

#include "hosts/android/JniHelper.h"

namespace android_host {

const char* const kSoundBridgeClass = "com/gleamdrop/app/SoundBridge";

namespace {

float clampVolume(float v) {
    // NaN compares false with both bounds, so it is answered first. Otherwise 1.7 gives 1, -0.2
    // gives 0 and 0.4 stays.
    if (std::isnan(v)) return 0.0f;
    return std::min(1.0f, std::max(0.0f, v));
}

// One static call on SoundBridge. The Java side's failure is its own: an
// exception is cleared (the next JNI call would be undefined with one
// pending) and the call counts as not done.
class SoundCall {
public:
    SoundCall(const char* method, const char* signature) {
        // The JNIEnv found here belongs to the calling thread, so the object must be used and
        // dropped on that thread. On failure _m holds nothing to release, which is why the
        // destructor and the calls test _ok first.
        _ok = JniHelper::getStaticMethodInfo(_m, kSoundBridgeClass, method, signature);
    }
    ~SoundCall() {
        if (!_ok) return;
        // Local references otherwise last until the native code returns to Java, so many calls in
        // one frame would pile them up.
        if (_string) _m.env->DeleteLocalRef(_string);
        _m.env->DeleteLocalRef(_m.classID);
    }
    SoundCall(const SoundCall&) = delete;
    SoundCall& operator=(const SoundCall&) = delete;

    bool ok() const { return _ok; }
    JNIEnv* env() const { return _m.env; }
    // The call's one text argument as a local Java string, released after
    // the call (null when the call is not ok or the string cannot be made).
    jstring string(const std::string& text) {
        // There is one slot to release from, so a second request gives null instead of losing the
        // first reference.
        if (!_ok || _string) return nullptr;
        _string = JniHelper::newString(_m.env, text);
        return _string;
    }
    template <typename... Args>
    void callVoid(Args... args) {
        if (!_ok) return;
        // The arguments pass through C varargs, unchecked against the signature, so callers cast
        // to the exact JNI type.
        _m.env->CallStaticVoidMethod(_m.classID, _m.methodID, args...);
        finish();
    }
    template <typename... Args>
    bool callBool(Args... args) {
        if (!_ok) return false;
        const bool r =
            _m.env->CallStaticBooleanMethod(_m.classID, _m.methodID, args...) == JNI_TRUE;
        // finish() stands first so that the exception is cleared even when r is false.
        return finish() && r;
    }
    template <typename... Args>
    int callInt(Args... args) {
        if (!_ok) return 0;
        const int r = _m.env->CallStaticIntMethod(_m.classID, _m.methodID, args...);
        return finish() ? r : 0;
    }

private:
    // True when the Java side did not throw.
    bool finish() { return !JniHelper::clearException(_m.env); }
    JniHelper::StaticMethod _m;
    bool _ok = false;
    jstring _string = nullptr;
};

void callWithPath(const char* method, const std::string& path) {
    SoundCall call(method, "(Ljava/lang/String;)V");
    if (jstring s = call.string(path)) call.callVoid(s);
}

}  // namespace

void JniAudioBackend::preloadBackgroundMusic(const std::string& path) {
    callWithPath("preloadMusic", path);
}

void JniAudioBackend::playBackgroundMusic(const std::string& path, bool loop) {
    SoundCall call("playMusic", "(Ljava/lang/String;Z)Z");
    jstring s = call.string(path);
    const bool playing = s && call.callBool(s, static_cast<jboolean>(loop ? JNI_TRUE : JNI_FALSE));
    // A track that fails to start leaves Stopped, even if the state was Playing before.
    _music = playing ? Music::Playing : Music::Stopped;
}

void JniAudioBackend::stopBackgroundMusic(bool releaseData) {
    SoundCall("stopMusic", "(Z)V")
        .callVoid(static_cast<jboolean>(releaseData ? JNI_TRUE : JNI_FALSE));
    _music = Music::Stopped;
}

void JniAudioBackend::pauseBackgroundMusic() {
    if (_music != Music::Playing) return;
    SoundCall("pauseMusic", "()V").callVoid();
    _music = Music::Paused;
}

void JniAudioBackend::resumeBackgroundMusic() {
    if (_music != Music::Paused) return;
    SoundCall("resumeMusic", "()V").callVoid();
    _music = Music::Playing;
}

bool JniAudioBackend::isBackgroundMusicPlaying() const {
    // A track played once ends on its own; the Java side knows when.
    return _music == Music::Playing && SoundCall("isMusicPlaying", "()Z").callBool();
}

void JniAudioBackend::setBackgroundMusicVolume(float volume) {
    _musicVolume = clampVolume(volume);
    SoundCall("setMusicVolume", "(F)V").callVoid(static_cast<jfloat>(_musicVolume));
}

unsigned int JniAudioBackend::playEffect(const std::string& path, bool loop) {
    if (path.empty()) return 0;
    SoundCall call("playEffect", "(Ljava/lang/String;Z)I");
    jstring s = call.string(path);
    if (!s) return 0;
    const int id = call.callInt(s, static_cast<jboolean>(loop ? JNI_TRUE : JNI_FALSE));
    // A failed call gives 0 from callInt, and a negative id is folded into the same answer.
    return id > 0 ? static_cast<unsigned int>(id) : 0;
}

void JniAudioBackend::stopEffect(unsigned int id) {
    // playEffect returns 0 or a positive jint; a larger id would not fit the cast below.
    if (id == 0 || id > 0x7fffffffu) return;  // never handed out
    SoundCall("stopEffect", "(I)V").callVoid(static_cast<jint>(id));
}

void JniAudioBackend::stopAllEffects() {
    SoundCall("stopAllEffects", "()V").callVoid();
}

void JniAudioBackend::preloadEffect(const std::string& path) {
    callWithPath("preloadEffect", path);
}

void JniAudioBackend::unloadEffect(const std::string& path) {
    callWithPath("unloadEffect", path);
}

void JniAudioBackend::setEffectsVolume(float volume) {
    _effectsVolume = clampVolume(volume);
    SoundCall("setEffectsVolume", "(F)V").callVoid(static_cast<jfloat>(_effectsVolume));
}

void JniAudioBackend::end() {
    SoundCall("end", "()V").callVoid();
    _music = Music::Stopped;
    _musicVolume = 1.0f;
    _effectsVolume = 1.0f;
}

}  // namespace android_host
