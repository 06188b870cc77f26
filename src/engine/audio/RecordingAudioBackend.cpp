/*
 * Models a sound system as plain state: one music track with its play state, a map of sounding
 * effects by id, and sets of loaded paths. Each call that can change playback first or last adds a
 * line to the log, even when it then changes nothing, and tests read both the log and the state.
 */
#include "engine/audio/RecordingAudioBackend.h"

#include <cstdio>

namespace eng {

namespace {
std::string volumeText(float v) {
    char buf[32];
    // %g drops trailing zeros, so 0.5f is logged as "0.5" and 1.0f as "1".
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}
}  // namespace

float RecordingAudioBackend::clampVolume(float v) {
    if (!(v >= 0.0f)) return 0.0f;  // also NaN
    return v > 1.0f ? 1.0f : v;
}

void RecordingAudioBackend::preloadBackgroundMusic(const std::string& path) {
    record("preloadBackgroundMusic " + path);
    if (!path.empty()) _loadedMusic.insert(path);
}

void RecordingAudioBackend::playBackgroundMusic(const std::string& path, bool loop) {
    record("playBackgroundMusic " + path + " loop=" + (loop ? "1" : "0"));
    // An empty path still ends the current track, as any other track that cannot be loaded would.
    if (path.empty()) {
        _musicPath.clear();
        _musicState = MusicState::Stopped;
        _musicLoop = false;
        return;
    }
    _musicPath = path;
    _musicLoop = loop;
    _musicState = MusicState::Playing;
    _loadedMusic.insert(path);
}

void RecordingAudioBackend::stopBackgroundMusic(bool releaseData) {
    record(std::string("stopBackgroundMusic release=") + (releaseData ? "1" : "0"));
    // Must come before the path is cleared, since the path says which data to free. Other
    // preloaded tracks stay loaded.
    if (releaseData && !_musicPath.empty()) _loadedMusic.erase(_musicPath);
    _musicPath.clear();
    _musicState = MusicState::Stopped;
    _musicLoop = false;
}

void RecordingAudioBackend::pauseBackgroundMusic() {
    record("pauseBackgroundMusic");
    if (_musicState == MusicState::Playing) _musicState = MusicState::Paused;
}

void RecordingAudioBackend::resumeBackgroundMusic() {
    record("resumeBackgroundMusic");
    if (_musicState == MusicState::Paused) _musicState = MusicState::Playing;
}

void RecordingAudioBackend::setBackgroundMusicVolume(float volume) {
    // The log keeps the volume as asked for and the state keeps it clamped: 1.5 is logged as "1.5"
    // but stored as 1.
    record("setBackgroundMusicVolume " + volumeText(volume));
    _musicVolume = clampVolume(volume);
}

unsigned int RecordingAudioBackend::playEffect(const std::string& path, bool loop) {
    unsigned int id = 0;
    if (!path.empty()) {
        id = _nextEffectId++;
        _playing[id] = Effect{path, loop};
        _loadedEffects.insert(path);
    }
    // Logged last because the line contains the id, which is 0 for an empty path.
    record("playEffect " + path + " loop=" + (loop ? "1" : "0") + " -> " + std::to_string(id));
    return id;
}

void RecordingAudioBackend::stopEffect(unsigned int id) {
    record("stopEffect " + std::to_string(id));
    _playing.erase(id);
}

void RecordingAudioBackend::stopAllEffects() {
    record("stopAllEffects");
    _playing.clear();
}

void RecordingAudioBackend::preloadEffect(const std::string& path) {
    record("preloadEffect " + path);
    if (!path.empty()) _loadedEffects.insert(path);
}

void RecordingAudioBackend::unloadEffect(const std::string& path) {
    record("unloadEffect " + path);
    // Several instances of one path may be sounding, so the whole map is searched; erase returns
    // the next valid iterator.
    for (auto it = _playing.begin(); it != _playing.end();) {
        it = it->second.path == path ? _playing.erase(it) : std::next(it);
    }
    _loadedEffects.erase(path);
}

void RecordingAudioBackend::setEffectsVolume(float volume) {
    record("setEffectsVolume " + volumeText(volume));
    _effectsVolume = clampVolume(volume);
}

// The log and the next effect id are left as they are, so ids from before end() stay unique.
void RecordingAudioBackend::end() {
    record("end");
    _musicPath.clear();
    _musicState = MusicState::Stopped;
    _musicLoop = false;
    _musicVolume = 1.0f;
    _loadedMusic.clear();
    _playing.clear();
    _loadedEffects.clear();
    _effectsVolume = 1.0f;
}

std::vector<std::string> RecordingAudioBackend::callsOf(const std::string& name) const {
    std::vector<std::string> out;
    for (const auto& c : _calls) {
        // The name must be followed by a space or the end of the line, so "stop" does not match
        // "stopEffect 3".
        if (c.compare(0, name.size(), name) == 0 &&
            (c.size() == name.size() || c[name.size()] == ' '))
            out.push_back(c);
    }
    return out;
}

void RecordingAudioBackend::finishOneShotEffects() {
    for (auto it = _playing.begin(); it != _playing.end();) {
        it = it->second.loop ? std::next(it) : _playing.erase(it);
    }
}

}  // namespace eng
