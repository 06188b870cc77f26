/*
 * Plays music and effects through SDL_mixer while a loader thread opens the sound device and then
 * decodes effects. Until the device is ready, music requests are noted in _wanted and effect plays
 * in _wantedPlays, and the loader carries them out. Afterwards music is decoded on the calling
 * thread, while effect bytes go through _queue to the loader and return in _decoded, from where
 * collect() moves the chunks into _chunks. _opened says the attempt to open is over and _open that
 * it succeeded, so callers check _opened first. end() joins the loader before it frees anything.
 */
#include "hosts/sdl/SdlMixerAudioBackend.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "engine/base/AssetLog.h"
#include "engine/base/Log.h"
#include "engine/formats/SoundFile.h"

namespace desktop {

namespace {

// Maps 0..1 to SDL_mixer's 0..128, rounding to the nearest step: 0.7 gives 89.6, plus 0.5 is 90.1,
// so 90. The negated comparison also turns NaN into 0, which a plain v < 0 would let through to
// the integer cast.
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
    // SDL readies its sample converters at a process's first conversion, and
    // not safely against another thread doing the same: a thread can find
    // them unset, and its sound "cannot be decoded". The loader decodes
    // effects while this thread decodes music, so one conversion is set up
    // here, before the loader exists.
    SDL_AudioCVT ready;
    SDL_BuildAudioCVT(&ready, AUDIO_S16SYS, 1, 22050, AUDIO_S16SYS, 2, 44100);

    // The subsystem is started here, on the thread that made the window:
    // SDL's start-up of a subsystem is not safe against another thread's.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        eng::log("audio: no sound (%s)", SDL_GetError());
        // _opened without _open means silence: nobody waits for a device any more, and readSound
        // stops reading files.
        _opened.store(true, std::memory_order_release);
        return;
    }
    // A missing decoder is only logged, since sounds in the other formats can still play.
    int formats = Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    if ((formats & MIX_INIT_OGG) == 0) eng::log("audio: OGG support missing (%s)", Mix_GetError());
    if ((formats & MIX_INIT_MP3) == 0) eng::log("audio: MP3 support missing (%s)", Mix_GetError());
    // The thread works on this object through a plain pointer, so the object must outlive it;
    // end(), which the destructor calls, waits for it.
    _loader = SDL_CreateThread(
        [](void* self) {
            static_cast<SdlMixerAudioBackend*>(self)->load();
            return 0;
        },
        "audio loader", this);
    if (!_loader) {
        eng::log("audio: no thread for the sound (%s); playing silently", SDL_GetError());
        // Undone here because end() closes SDL_mixer and the audio subsystem only when _open is
        // set.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        _opened.store(true, std::memory_order_release);
    }
}

SdlMixerAudioBackend::~SdlMixerAudioBackend() {
    end();
}

// ---- the loader thread ---------------------------------------------------------

void SdlMixerAudioBackend::load() {
    // Opening runs without the lock, so the main thread can go on noting requests in the meantime.
    openDevice();
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // Carrying out the noted requests and setting _opened happen under one lock. A request
        // made through whileOpening is therefore either noted before this point and honoured here,
        // or sees _opened and goes to the device directly; none falls in between.
        startWantedMusic();
        _opened.store(true, std::memory_order_release);
    }
    _changed.notify_all();
    std::unique_lock<std::mutex> lock(_mutex);
    for (;;) {
        _changed.wait(lock, [this] { return _stopping || !_queue.empty(); });
        if (_stopping) break;
        std::pair<std::string, std::string> job = std::move(_queue.front());
        _queue.pop_front();
        // Decoding is the slow part, so the lock is released for it and the main thread can queue,
        // stop or play sounds meanwhile. The job was moved out of the queue, so its bytes stay
        // valid without the lock.
        lock.unlock();
        Decoded d;
        // Without a device the job still passes through, with neither chunk nor problem: waiters
        // are released, and collect() does not mark the file as unplayable.
        if (_open) {
            SDL_RWops* rw =
                SDL_RWFromConstMem(job.second.data(), static_cast<int>(job.second.size()));
            Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
            if (!chunk) {
                d.problem = std::string("cannot be decoded (") + Mix_GetError() + ")";
            } else if (chunk->alen == 0) {
                Mix_FreeChunk(chunk);
                d.problem = "decodes to no sound";
            } else {
                d.chunk = chunk;
            }
        }
        lock.lock();
        // Waiting plays start before d is moved away. The path then goes from _decoding to
        // _decoded within the same lock, so queueDecoding finds it in one of the two and does not
        // decode it twice.
        startWantedPlays(job.first, d.chunk);
        _decoded[job.first] = std::move(d);
        _decoding.erase(job.first);
        _changed.notify_all();
    }
    // What was still queued is not wanted any more.
    _queue.clear();
    _decoding.clear();
    _wantedPlays.clear();
}

// Called with _mutex held. One decoded chunk serves every waiting play of its path, each under the
// id already handed out. With a null chunk the entries are simply dropped, so a failed sound
// leaves nothing waiting.
void SdlMixerAudioBackend::startWantedPlays(const std::string& path, Mix_Chunk* chunk) {
    auto& plays = _wantedPlays;
    for (auto it = plays.begin(); it != plays.end();) {
        if (it->path != path) {
            ++it;
            continue;
        }
        if (chunk) startEffect(chunk, it->loop, it->id);
        it = plays.erase(it);
    }
}

// Writes _open and _channelIds without the lock, which works because the main thread looks at
// neither until _opened is set. The buffer of 1024 sample frames at 44100 Hz lasts about 23 ms.
// Failure is recorded in _loaderLines for collect() to log on the main thread.
void SdlMixerAudioBackend::openDevice() {
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _loaderLines.push_back(std::string("audio: no sound device (") + Mix_GetError() +
                                   "); playing silently");
        }
        Mix_Quit();
        // Slow (it waits for SDL's device watcher to notice), so done here too.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Mix_AllocateChannels(kInitialChannels);
    _channelIds.assign(kInitialChannels, 0);
    _open = true;
}

// Runs on the loader with _mutex held, before _opened is set, so it may fill _music, which the
// main thread uses only afterwards. Moving _wanted out first lets the noted file bytes go on every
// path, including when there is no device.
void SdlMixerAudioBackend::startWantedMusic() {
    Wanted wanted = std::move(_wanted);
    _wanted = Wanted();
    if (!_open) return;
    Mix_Volume(-1, mixVolume(_effectsVolume));
    Mix_VolumeMusic(mixVolume(_musicVolume));
    std::string problem;
    // Preloads come first so that a wanted track that was also preloaded is found in _music
    // instead of being decoded again.
    for (auto& [path, bytes] : wanted.preloads) {
        if (_music.count(path) == 0 && !decodeMusic(path, std::move(bytes), problem))
            _musicProblems.emplace_back(path, problem);
    }
    if (wanted.path.empty()) return;
    auto it = _music.find(wanted.path);
    Music* m = it != _music.end() ? &it->second
                                  : decodeMusic(wanted.path, std::move(wanted.bytes), problem);
    if (!m) {
        _musicProblems.emplace_back(wanted.path, problem);
        return;
    }
    _currentMusic = wanted.path;
    if (Mix_PlayMusic(m->music, wanted.loop ? -1 : 0) != 0) {
        _loaderLines.push_back("audio: cannot play " + wanted.path + " (" + Mix_GetError() + ")");
    } else if (wanted.paused) {
        // The track is started and then paused, so a later resumeBackgroundMusic has something to
        // resume.
        Mix_PauseMusic();
    }
}

// ---- the main thread's side of the loader --------------------------------------

void SdlMixerAudioBackend::waitOpen() const {
    if (opened()) return;
    std::unique_lock<std::mutex> lock(_mutex);
    _changed.wait(lock, [this] { return opened(); });
}

// Returns true when the request was noted and the caller is done, false when the device attempt is
// over and the caller must act itself. The first check avoids the lock in the usual case; the
// second is the one that counts, as the loader sets _opened under this lock. note runs with the
// lock held and must not take it again.
bool SdlMixerAudioBackend::whileOpening(const std::function<void(Wanted&)>& note) {
    if (opened()) return false;
    std::lock_guard<std::mutex> lock(_mutex);
    if (opened()) return false;
    note(_wanted);
    return true;
}

// Takes over the loader's results on the main thread. The containers are swapped out under the
// lock, and logging and freeing happen after it is released, so the loader is not held up. _chunks
// and _unplayable are changed only on this side, which is why they need no lock.
void SdlMixerAudioBackend::collect() {
    if (!opened()) return;
    std::vector<std::string> lines;
    std::vector<std::pair<std::string, std::string>> musicProblems;
    std::map<std::string, Decoded> decoded;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        lines.swap(_loaderLines);
        musicProblems.swap(_musicProblems);
        decoded.swap(_decoded);
    }
    for (const std::string& line : lines) eng::log("%s", line.c_str());
    for (const auto& [path, problem] : musicProblems) unplayable(path, problem);
    for (auto& [path, d] : decoded) {
        if (d.chunk) {
            auto it = _chunks.find(path);
            if (it != _chunks.end()) Mix_FreeChunk(it->second);
            _chunks[path] = d.chunk;
        } else if (!d.problem.empty()) {
            unplayable(path, d.problem);
        }
    }
}

bool SdlMixerAudioBackend::isOpen() const {
    waitOpen();
    return _open;
}

// ---- loading -------------------------------------------------------------------

std::string SdlMixerAudioBackend::readSound(const std::string& path) {
    // While the device is being opened the file is read anyway: it is
    // needed as soon as the device is there.
    if ((opened() && !_open) || path.empty() || _unplayable.count(path)) return std::string();
    std::string bytes;
    std::string problem = eng::readSoundFile(path, bytes);
    if (problem.empty() && bytes.size() > 0x7fffffff) problem = "too large";  // SDL takes an int
    if (problem.empty()) return bytes;
    // Damaged sound decodes to a clipped sound or noise; none is better.
    unplayable(path, problem);
    return std::string();
}

void SdlMixerAudioBackend::unplayable(const std::string& path, const std::string& problem) {
    // readSound refuses paths in this set, so a bad file is neither read nor reported again at
    // each later play.
    _unplayable.insert(path);
    eng::logBadAsset(path, problem, kWithout);
}

// The path must not have an entry yet: loading over one would lose its Mix_Music pointer without
// freeing it, so callers look in _music first. On failure the new entry is erased again, so an
// entry that stays has a loaded track.
SdlMixerAudioBackend::Music* SdlMixerAudioBackend::decodeMusic(const std::string& path,
                                                               std::string bytes,
                                                               std::string& problem) {
    // SDL_mixer streams music from memory while it plays, so the bytes live
    // in the map entry (std::map nodes never move) before the load.
    Music& m = _music[path];
    m.bytes = std::move(bytes);
    SDL_RWops* rw = SDL_RWFromConstMem(m.bytes.data(), static_cast<int>(m.bytes.size()));
    m.music = rw ? Mix_LoadMUS_RW(rw, 1) : nullptr;
    if (!m.music) {
        problem = std::string("cannot be decoded (") + Mix_GetError() + ")";
        _music.erase(path);
        return nullptr;
    }
    return &m;
}

SdlMixerAudioBackend::Music* SdlMixerAudioBackend::loadMusic(const std::string& path) {
    auto it = _music.find(path);
    if (it != _music.end()) return &it->second;
    std::string bytes = readSound(path);
    if (bytes.empty()) return nullptr;
    std::string problem;
    Music* m = decodeMusic(path, std::move(bytes), problem);
    if (!m) unplayable(path, problem);
    return m;
}

// Called with _mutex held. first puts the job at the front of the queue, but a path already queued
// keeps its place.
void SdlMixerAudioBackend::queueDecoding(const std::string& path, std::string bytes, bool first) {
    // Already queued, being decoded, or decoded and not yet collected.
    if (_decoding.count(path) || _decoded.count(path)) return;
    if (first)
        _queue.emplace_front(path, std::move(bytes));
    else
        _queue.emplace_back(path, std::move(bytes));
    _decoding.insert(path);
    _changed.notify_all();
}

// Returns the decoded chunk, blocking until the loader has finished with the path. A path already
// under way skips the file read and goes straight to the wait. The lock is dropped while reading
// so that the loader can carry on.
Mix_Chunk* SdlMixerAudioBackend::loadChunk(const std::string& path) {
    collect();
    auto it = _chunks.find(path);
    if (it != _chunks.end()) return it->second;
    std::string bytes;
    std::unique_lock<std::mutex> lock(_mutex);
    if (_decoding.count(path) == 0 && _decoded.count(path) == 0) {
        lock.unlock();
        bytes = readSound(path);
        // Without a loader nothing would ever take the job, and the wait below would not end.
        if (bytes.empty() || !_loader) return nullptr;
        lock.lock();
        queueDecoding(path, std::move(bytes), true);  // wanted now: ahead of the preloads
    }
    _changed.wait(lock, [&] { return _decoding.count(path) == 0; });
    lock.unlock();
    // The wait ends on failure as well; collect() then reports the problem, and the lookup below
    // finds nothing.
    collect();
    it = _chunks.find(path);
    return it == _chunks.end() ? nullptr : it->second;
}

void SdlMixerAudioBackend::freeMusic(const std::string& path) {
    auto it = _music.find(path);
    if (it == _music.end()) return;
    // The track streams from the entry's bytes, so it is freed before the entry is erased.
    if (it->second.music) Mix_FreeMusic(it->second.music);
    _music.erase(it);
}

// ---- music ---------------------------------------------------------------------

void SdlMixerAudioBackend::preloadBackgroundMusic(const std::string& path) {
    if (!opened()) {
        std::string bytes = readSound(path);
        if (bytes.empty()) return;
        // False means the device became ready while the file was being read; bytes is then still
        // unmoved, and the normal path below loads the track itself.
        if (whileOpening([&](Wanted& w) { w.preloads.emplace_back(path, std::move(bytes)); }))
            return;
    }
    collect();
    loadMusic(path);
}

void SdlMixerAudioBackend::playBackgroundMusic(const std::string& path, bool loop) {
    if (!opened()) {
        // As on every host: a track that cannot be loaded leaves the music
        // stopped, not the previous track playing on.
        std::string bytes = readSound(path);
        if (whileOpening([&](Wanted& w) {
                // path is set before bytes is moved from, as the test needs the bytes still in
                // place. An empty path stands for no music wanted.
                w.path = bytes.empty() ? std::string() : path;
                w.bytes = std::move(bytes);
                w.loop = loop;
                w.paused = false;
            }))
            return;
    }
    collect();
    Music* m = loadMusic(path);
    if (!m) {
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
    if (whileOpening([&](Wanted& w) {
            if (releaseData) {
                // Releasing the data before the device opens means dropping the noted preload of
                // the same track, which would otherwise still be decoded.
                auto& p = w.preloads;
                p.erase(std::remove_if(p.begin(), p.end(),
                                       [&](const auto& e) { return e.first == w.path; }),
                        p.end());
            }
            w.path.clear();
            w.bytes.clear();
        }))
        return;
    collect();
    if (!_open) return;
    Mix_HaltMusic();
    if (releaseData && !_currentMusic.empty()) freeMusic(_currentMusic);
    _currentMusic.clear();
}

void SdlMixerAudioBackend::pauseBackgroundMusic() {
    if (whileOpening([](Wanted& w) { w.paused = true; })) return;
    if (_open) Mix_PauseMusic();
}

void SdlMixerAudioBackend::resumeBackgroundMusic() {
    if (whileOpening([](Wanted& w) { w.paused = false; })) return;
    if (_open) Mix_ResumeMusic();
}

bool SdlMixerAudioBackend::isBackgroundMusicPlaying() const {
    if (!opened()) {
        std::lock_guard<std::mutex> lock(_mutex);
        // What was asked for is what plays, once the device is there.
        if (!opened()) return !_wanted.path.empty() && !_wanted.paused;
    }
    // SDL_mixer counts paused music as playing, so the pause is checked separately.
    return _open && Mix_PlayingMusic() && !Mix_PausedMusic();
}

void SdlMixerAudioBackend::setBackgroundMusicVolume(float volume) {
    {
        // The loader sets the volumes it finds when the device opens.
        std::lock_guard<std::mutex> lock(_mutex);
        _musicVolume = clampVolume(volume);
    }
    if (opened() && _open) Mix_VolumeMusic(mixVolume(_musicVolume));
}

// ---- effects -------------------------------------------------------------------

unsigned int SdlMixerAudioBackend::takeId() {
    unsigned int id = _nextId++;
    if (_nextId == 0) _nextId = 1;  // 0 means "did not play"
    return id;
}

// Called with _mutex held, from the loader for waiting plays and from playEffect otherwise. When
// all channels are busy their number doubles, 16 to 32 and so on up to 256; at 256 the effect is
// not played and the result is false.
bool SdlMixerAudioBackend::startEffect(Mix_Chunk* chunk, bool loop, unsigned int id) {
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) {
        // Every channel is busy: make room (up to a limit) and try once more.
        int have = Mix_AllocateChannels(-1);
        if (have < kMaxChannels) {
            int want = std::min(have * 2, kMaxChannels);
            Mix_AllocateChannels(want);
            _channelIds.resize(static_cast<size_t>(want), 0);
            // New channels start at SDL_mixer's full volume, so they are brought to the current
            // setting.
            for (int c = have; c < want; ++c) Mix_Volume(c, mixVolume(_effectsVolume));
            channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        }
    }
    if (channel < 0) return false;
    Mix_Volume(channel, mixVolume(_effectsVolume));
    if (static_cast<size_t>(channel) >= _channelIds.size())
        _channelIds.resize(static_cast<size_t>(channel) + 1, 0);
    _channelIds[static_cast<size_t>(channel)] = id;
    return true;
}

unsigned int SdlMixerAudioBackend::playEffect(const std::string& path, bool loop) {
    if (!opened()) {
        // Played while the device opens (the menu's jingle): it starts as
        // soon as the device is there and the sound decoded.
        std::string bytes = readSound(path);
        if (bytes.empty()) return 0;
        std::lock_guard<std::mutex> lock(_mutex);
        // Checked again under the lock, since the device may have opened during the file read. In
        // that case the block ends, releasing the lock, and loadChunk, which takes it itself, does
        // the work.
        if (!opened()) {
            queueDecoding(path, std::move(bytes), true);
            const unsigned int id = takeId();
            _wantedPlays.push_back(WantedPlay{path, id, loop});
            return id;
        }
    }
    Mix_Chunk* chunk = loadChunk(path);
    if (!chunk) return 0;
    std::lock_guard<std::mutex> lock(_mutex);
    const unsigned int id = takeId();
    return startEffect(chunk, loop, id) ? id : 0;
}

void SdlMixerAudioBackend::stopEffect(unsigned int id) {
    if (id == 0) return;
    std::lock_guard<std::mutex> lock(_mutex);
    auto& plays = _wantedPlays;
    // The loader starts waiting plays under the same lock, so an id is found either here or on its
    // channel, and a stop cannot slip between the two.
    plays.erase(std::remove_if(plays.begin(), plays.end(),
                               [id](const WantedPlay& p) { return p.id == id; }),
                plays.end());
    if (!opened() || !_open) return;
    for (size_t c = 0; c < _channelIds.size(); ++c) {
        if (_channelIds[c] != id) continue;
        // The channel may have finished and been reused by a newer effect
        // (which then carries the newer id), so only a match is halted.
        Mix_HaltChannel(static_cast<int>(c));
        _channelIds[c] = 0;
    }
}

void SdlMixerAudioBackend::stopAllEffects() {
    std::lock_guard<std::mutex> lock(_mutex);
    _wantedPlays.clear();
    if (!opened() || !_open) return;
    Mix_HaltChannel(-1);
    std::fill(_channelIds.begin(), _channelIds.end(), 0);
}

void SdlMixerAudioBackend::preloadEffect(const std::string& path) {
    collect();
    if (_chunks.count(path)) return;
    std::string bytes = readSound(path);
    if (bytes.empty()) return;
    std::lock_guard<std::mutex> lock(_mutex);
    // Only queues the work and returns; a later playEffect waits for the result if it is not ready
    // yet.
    if (_loader) queueDecoding(path, std::move(bytes), false);
}

void SdlMixerAudioBackend::unloadEffect(const std::string& path) {
    waitOpen();
    {
        std::unique_lock<std::mutex> lock(_mutex);
        // A decode under way cannot be called back, so it is waited for and collected; otherwise
        // its chunk would turn up in _chunks after the unload.
        _changed.wait(lock, [&] { return _decoding.count(path) == 0; });
    }
    collect();
    auto it = _chunks.find(path);
    if (it == _chunks.end()) return;
    std::lock_guard<std::mutex> lock(_mutex);
    // A chunk must not be freed while a channel still plays it.
    for (size_t c = 0; c < _channelIds.size(); ++c) {
        // Mix_GetChunk still names the last chunk of a channel that has finished, so Mix_Playing
        // is asked as well.
        if (Mix_GetChunk(static_cast<int>(c)) == it->second && Mix_Playing(static_cast<int>(c))) {
            Mix_HaltChannel(static_cast<int>(c));
            _channelIds[c] = 0;
        }
    }
    Mix_FreeChunk(it->second);
    _chunks.erase(it);
}

void SdlMixerAudioBackend::setEffectsVolume(float volume) {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _effectsVolume = clampVolume(volume);
    }
    // Before the device opens, storing the value is enough: the loader reads it under the lock
    // when it applies the volumes.
    if (opened() && _open) Mix_Volume(-1, mixVolume(_effectsVolume));
}

// Safe to repeat: a second call finds no loader and _open false, and returns early. The loader is
// joined first because it may be decoding or starting an effect.
void SdlMixerAudioBackend::end() {
    if (_loader) {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _stopping = true;
        }
        _changed.notify_all();
        SDL_WaitThread(_loader, nullptr);
        _loader = nullptr;
    }
    // Fetches chunks decoded but not yet picked up, so that they are freed with the others below.
    collect();
    _wanted = Wanted();
    // Without a device the audio subsystem was already shut down, or never started, where the
    // failure occurred.
    if (!_open) return;
    // Playback halts before chunks and tracks are freed, and those are freed before the device and
    // the decoders close.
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
