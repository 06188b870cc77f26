/*
 * Passes each call to the one installed backend and keeps no audio state of its own, so volumes,
 * tracks and effect ids live in the backend and go with it when it is replaced. Each method checks
 * for a backend first, so calls may come before setBackend or after its removal.
 */
#include "engine/audio/AudioEngine.h"

namespace eng {

// Built on the first call and shared by all callers.
AudioEngine& AudioEngine::getInstance() {
    static AudioEngine instance;
    return instance;
}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    // The old backend goes silent first so its sounds do not outlive it.
    if (_backend) _backend->end();
    // The assignment destroys the old backend, so a pointer taken earlier from backend() is
    // dangling after this.
    _backend = std::move(backend);
}

void AudioEngine::preloadBackgroundMusic(const std::string& path) {
    if (_backend) _backend->preloadBackgroundMusic(path);
}

void AudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    if (_backend) _backend->playBackgroundMusic(path, loop);
}

void AudioEngine::stopBackgroundMusic(bool releaseData) {
    if (_backend) _backend->stopBackgroundMusic(releaseData);
}

void AudioEngine::pauseBackgroundMusic() {
    if (_backend) _backend->pauseBackgroundMusic();
}

void AudioEngine::resumeBackgroundMusic() {
    if (_backend) _backend->resumeBackgroundMusic();
}

bool AudioEngine::isBackgroundMusicPlaying() const {
    return _backend && _backend->isBackgroundMusicPlaying();
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    if (_backend) _backend->setBackgroundMusicVolume(volume);
}

float AudioEngine::getBackgroundMusicVolume() const {
    // Without a backend this is 0, not the 1 a new backend starts with.
    return _backend ? _backend->getBackgroundMusicVolume() : 0.0f;
}

unsigned int AudioEngine::playEffect(const std::string& path, bool loop) {
    // Callers see the same 0 for a missing backend as for an effect that could not play.
    return _backend ? _backend->playEffect(path, loop) : 0;
}

void AudioEngine::stopEffect(unsigned int id) {
    if (_backend) _backend->stopEffect(id);
}

void AudioEngine::stopAllEffects() {
    if (_backend) _backend->stopAllEffects();
}

void AudioEngine::preloadEffect(const std::string& path) {
    if (_backend) _backend->preloadEffect(path);
}

void AudioEngine::unloadEffect(const std::string& path) {
    if (_backend) _backend->unloadEffect(path);
}

void AudioEngine::setEffectsVolume(float volume) {
    if (_backend) _backend->setEffectsVolume(volume);
}

float AudioEngine::getEffectsVolume() const {
    return _backend ? _backend->getEffectsVolume() : 0.0f;
}

void AudioEngine::end() {
    if (_backend) _backend->end();
}

}  // namespace eng
