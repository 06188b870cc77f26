#include "hosts/sdl/SdlMixerAudioBackend.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "engine/base/AssetLog.h"
#include "engine/base/Log.h"
#include "engine/formats/SoundFile.h"

namespace desktop {

namespace {

int mixVolume(float v) {
    if (!(v >= 0)) v = 0;
    if (v > 1) v = 1;
    return static_cast<int>(v * MIX_MAX_VOLUME + 0.5f);
}

float clampVolume(float v) {
    if (!(v >= 0)) return 0;
    return v > 1 ? 1 : v;
}

constexpr int kInitialChannels = 16;
constexpr int kMaxChannels = 256;
const char* const kWithout = "the game plays on without this sound";

}  // namespace

SdlMixerAudioBackend::SdlMixerAudioBackend() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        eng::log("audio: no sound (%s)", SDL_GetError());
        return;
    }
    int formats = Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    if ((formats & MIX_INIT_OGG) == 0) eng::log("audio: OGG support missing (%s)", Mix_GetError());
    if ((formats & MIX_INIT_MP3) == 0) eng::log("audio: MP3 support missing (%s)", Mix_GetError());
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        eng::log("audio: no sound device (%s); playing silently", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    _open = true;
    Mix_AllocateChannels(kInitialChannels);
    _channelIds.assign(kInitialChannels, 0);
}

SdlMixerAudioBackend::~SdlMixerAudioBackend() {
    end();
}

std::string SdlMixerAudioBackend::readSound(const std::string& path) {
    if (!_open || path.empty() || _unplayable.count(path)) return std::string();
    std::string bytes;
    std::string problem = eng::readSoundFile(path, bytes);
    if (problem.empty() && bytes.size() > 0x7fffffff) problem = "too large";  // SDL takes an int
    if (problem.empty()) return bytes;
    // Damaged sound decodes to a clipped sound or noise; none is better.
    unplayable(path, problem);
    return std::string();
}

void SdlMixerAudioBackend::unplayable(const std::string& path, const std::string& problem) {
    _unplayable.insert(path);
    eng::logBadAsset(path, problem, kWithout);
}

SdlMixerAudioBackend::Music* SdlMixerAudioBackend::loadMusic(const std::string& path) {
    auto it = _music.find(path);
    if (it != _music.end()) return &it->second;
    std::string bytes = readSound(path);
    if (bytes.empty()) return nullptr;
    // SDL_mixer streams music from memory while it plays, so the bytes live
    // in the map entry (std::map nodes never move) before the load.
    Music& m = _music[path];
    m.bytes = std::move(bytes);
    SDL_RWops* rw = SDL_RWFromConstMem(m.bytes.data(), static_cast<int>(m.bytes.size()));
    m.music = rw ? Mix_LoadMUS_RW(rw, 1) : nullptr;
    if (!m.music) {
        unplayable(path, std::string("cannot be decoded (") + Mix_GetError() + ")");
        _music.erase(path);
        return nullptr;
    }
    return &m;
}

Mix_Chunk* SdlMixerAudioBackend::loadChunk(const std::string& path) {
    auto it = _chunks.find(path);
    if (it != _chunks.end()) return it->second;
    std::string bytes = readSound(path);
    if (bytes.empty()) return nullptr;
    // Effects are decoded whole, so the file bytes can go right after.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk || chunk->alen == 0) {
        unplayable(path, chunk ? std::string("decodes to no sound")
                               : std::string("cannot be decoded (") + Mix_GetError() + ")");
        if (chunk) Mix_FreeChunk(chunk);
        return nullptr;
    }
    _chunks[path] = chunk;
    return chunk;
}

void SdlMixerAudioBackend::freeMusic(const std::string& path) {
    auto it = _music.find(path);
    if (it == _music.end()) return;
    if (it->second.music) Mix_FreeMusic(it->second.music);
    _music.erase(it);
}

void SdlMixerAudioBackend::preloadBackgroundMusic(const std::string& path) {
    loadMusic(path);
}

void SdlMixerAudioBackend::playBackgroundMusic(const std::string& path, bool loop) {
    Music* m = loadMusic(path);
    if (!m) {
        // As on every host: a track that cannot be loaded leaves the music
        // stopped, not the previous track playing on.
        if (_open) Mix_HaltMusic();
        _currentMusic.clear();
        return;
    }
    _currentMusic = path;
    Mix_VolumeMusic(mixVolume(_musicVolume));
    if (Mix_PlayMusic(m->music, loop ? -1 : 0) != 0)
        eng::log("audio: cannot play %s (%s)", path.c_str(), Mix_GetError());
}

void SdlMixerAudioBackend::stopBackgroundMusic(bool releaseData) {
    if (!_open) return;
    Mix_HaltMusic();
    if (releaseData && !_currentMusic.empty()) freeMusic(_currentMusic);
    _currentMusic.clear();
}

void SdlMixerAudioBackend::pauseBackgroundMusic() {
    if (_open) Mix_PauseMusic();
}

void SdlMixerAudioBackend::resumeBackgroundMusic() {
    if (_open) Mix_ResumeMusic();
}

bool SdlMixerAudioBackend::isBackgroundMusicPlaying() const {
    return _open && Mix_PlayingMusic() && !Mix_PausedMusic();
}

void SdlMixerAudioBackend::setBackgroundMusicVolume(float volume) {
    _musicVolume = clampVolume(volume);
    if (_open) Mix_VolumeMusic(mixVolume(_musicVolume));
}

unsigned int SdlMixerAudioBackend::playEffect(const std::string& path, bool loop) {
    Mix_Chunk* chunk = loadChunk(path);
    if (!chunk) return 0;
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) {
        // Every channel is busy: make room (up to a limit) and try once more.
        int have = Mix_AllocateChannels(-1);
        if (have < kMaxChannels) {
            int want = std::min(have * 2, kMaxChannels);
            Mix_AllocateChannels(want);
            _channelIds.resize(static_cast<size_t>(want), 0);
            for (int c = have; c < want; ++c) Mix_Volume(c, mixVolume(_effectsVolume));
            channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        }
    }
    if (channel < 0) return 0;
    Mix_Volume(channel, mixVolume(_effectsVolume));
    if (static_cast<size_t>(channel) >= _channelIds.size())
        _channelIds.resize(static_cast<size_t>(channel) + 1, 0);
    unsigned int id = _nextId++;
    if (_nextId == 0) _nextId = 1;  // 0 means "did not play"
    _channelIds[static_cast<size_t>(channel)] = id;
    return id;
}

void SdlMixerAudioBackend::stopEffect(unsigned int id) {
    if (!_open || id == 0) return;
    for (size_t c = 0; c < _channelIds.size(); ++c) {
        if (_channelIds[c] != id) continue;
        // The channel may have finished and been reused by a newer effect
        // (which then carries the newer id), so only a match is halted.
        Mix_HaltChannel(static_cast<int>(c));
        _channelIds[c] = 0;
    }
}

void SdlMixerAudioBackend::stopAllEffects() {
    if (!_open) return;
    Mix_HaltChannel(-1);
    std::fill(_channelIds.begin(), _channelIds.end(), 0);
}

void SdlMixerAudioBackend::preloadEffect(const std::string& path) {
    loadChunk(path);
}

void SdlMixerAudioBackend::unloadEffect(const std::string& path) {
    auto it = _chunks.find(path);
    if (it == _chunks.end()) return;
    // A chunk must not be freed while a channel still plays it.
    for (size_t c = 0; c < _channelIds.size(); ++c) {
        if (Mix_GetChunk(static_cast<int>(c)) == it->second && Mix_Playing(static_cast<int>(c))) {
            Mix_HaltChannel(static_cast<int>(c));
            _channelIds[c] = 0;
        }
    }
    Mix_FreeChunk(it->second);
    _chunks.erase(it);
}

void SdlMixerAudioBackend::setEffectsVolume(float volume) {
    _effectsVolume = clampVolume(volume);
    if (_open) Mix_Volume(-1, mixVolume(_effectsVolume));
}

void SdlMixerAudioBackend::end() {
    if (!_open) return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [path, chunk] : _chunks) Mix_FreeChunk(chunk);
    _chunks.clear();
    for (auto& [path, m] : _music)
        if (m.music) Mix_FreeMusic(m.music);
    _music.clear();
    _currentMusic.clear();
    _channelIds.clear();
    _unplayable.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    _open = false;
}

}  // namespace desktop
