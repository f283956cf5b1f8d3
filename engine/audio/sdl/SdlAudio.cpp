#include "stage/audio/sdl/SdlAudio.h"
#include "stage/assets/Files.h"
#include "stage/base/Log.h"
#include "stage/platform/sdl/SdlThreads.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

namespace stage {

namespace {
constexpr int kChannels = 32;
constexpr const char* kSilentDriver = "dummy";

int mixerVolume(float volume) {
    return int(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
}

bool openMixer() {
    return Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0;
}

bool onSilentDriver() {
    const char* driver = SDL_GetCurrentAudioDriver();
    return driver && std::string(driver) == kSilentDriver;
}

// A machine with no sound card (a build server, a container) still runs the game, in silence; the
// silent driver keeps the mixer's timing, so effects still end when they should.
void reportNoDevice(const std::string& why) {
    logWarning("no audio device (" + why + "), sound is silent");
}
} // namespace

SdlAudio::SdlAudio(Opening opening) {
    prepareSdlForThreads();
    // The audio subsystem starts here, on the caller's thread, as SDL's subsystems must; that
    // takes little time. Only the device, which can take a while, is opened aside.
    started_ = startSubsystem();
    if (opening == Opening::Now) {
        finishOpening(openDevice());
        return;
    }
    opener_ = std::thread([this] {
        const bool opened = openDevice();
        finishOpening(opened);
        // What was preloaded meanwhile is loaded here, one file at a time, so a sound asked for
        // on the main thread waits for one file at most.
        std::vector<Located> effects;
        {
            std::lock_guard lock(mutex_);
            effects.swap(wanted_.effects);
        }
        for (const Located& effect : effects) {
            std::lock_guard lock(mutex_);
            chunkAt(effect);
        }
        // SDL keeps per-thread data (its error text) that only it can free.
        SDL_TLSCleanup();
    });
}

bool SdlAudio::startSubsystem() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) return true;
    reportNoDevice(SDL_GetError());
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, kSilentDriver, SDL_HINT_OVERRIDE);
    const bool started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (!started) logError(std::string("cannot start even the silent audio driver: ") + SDL_GetError());
    return started;
}

bool SdlAudio::openDevice() {
    if (!started_) return false;
    if (openMixer()) return true;
    if (!onSilentDriver()) {
        reportNoDevice(Mix_GetError());
        // Changes the audio subsystem's driver and nothing else of SDL, so it is safe aside.
        if (SDL_AudioInit(kSilentDriver) == 0 && openMixer()) return true;
    }
    logError(std::string("cannot open even the silent audio driver: ") + SDL_GetError());
    return false;
}

void SdlAudio::finishOpening(bool opened) {
    std::lock_guard lock(mutex_);
    open_ = opened;
    if (open_) {
        if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0)
            logError(std::string("MP3 sounds cannot be decoded: ") + Mix_GetError());
        Mix_AllocateChannels(kChannels);
        channelIds_.assign(kChannels, 0);
        Mix_Volume(-1, effectsVolume_);
        if (wanted_.musicVolume >= 0) Mix_VolumeMusic(mixerVolume(wanted_.musicVolume));
        if (Mix_Music* m = wanted_.music.file.empty() ? nullptr : musicAt(wanted_.music)) {
            if (Mix_PlayMusic(m, wanted_.loop ? -1 : 1) != 0)
                logError("cannot play music " + wanted_.music.file + ": " + Mix_GetError());
            else if (wanted_.paused)
                Mix_PauseMusic();
        }
    }
    wanted_.music = {};
    ready_ = true;
    opened_.notify_all();
}

bool SdlAudio::isOpen() const {
    std::unique_lock lock(mutex_);
    opened_.wait(lock, [this] { return ready_; });
    return open_;
}

SdlAudio::~SdlAudio() {
    if (opener_.joinable()) opener_.join();
    if (open_) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        if (music_) Mix_FreeMusic(music_);
        for (auto& [name, chunk] : chunks_)
            Mix_FreeChunk(chunk);
        Mix_CloseAudio();
        Mix_Quit();
    }
    if (started_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string SdlAudio::driver() const {
    if (!isOpen()) return "";
    std::lock_guard lock(mutex_);
    const char* name = open_ ? SDL_GetCurrentAudioDriver() : nullptr;
    return name ? name : "";
}

std::string SdlAudio::locate(const std::string& file) {
    if (reported_.count(file)) return "";
    std::string path = Files::get().resourcePath(file);
    if (path.empty()) {
        reported_.insert(file);
        logError("missing sound: " + file);
    }
    return path;
}

Mix_Music* SdlAudio::music(const std::string& file) {
    if (music_ && musicFile_ == file) return music_;
    return musicAt({file, locate(file)});
}

Mix_Music* SdlAudio::musicAt(const Located& sound) {
    if (sound.path.empty() || !open_) return nullptr;
    Mix_Music* loaded = Mix_LoadMUS(sound.path.c_str());
    if (!loaded) {
        reported_.insert(sound.file);
        logError("cannot play music " + sound.file + ": " + Mix_GetError());
        return nullptr;
    }
    releaseMusic();
    music_ = loaded;
    musicFile_ = sound.file;
    return music_;
}

void SdlAudio::releaseMusic() {
    if (!music_) return;
    Mix_FreeMusic(music_); // halts it first when it is the one playing
    music_ = nullptr;
    musicFile_.clear();
}

void SdlAudio::preloadMusic(const std::string& file) {
    std::lock_guard lock(mutex_);
    if (!ready_) return; // music is opened as it starts anyway
    // Keeps the current track going: only a different track that is not playing is swapped out.
    if (music_ && musicFile_ != file && Mix_PlayingMusic()) {
        locate(file);
        return;
    }
    music(file);
}

void SdlAudio::playMusic(const std::string& file, bool loop) {
    std::lock_guard lock(mutex_);
    if (!ready_) {
        // Found here: the resource folders are the main thread's to change.
        wanted_.music = {file, locate(file)};
        wanted_.loop = loop;
        wanted_.paused = false;
        return;
    }
    Mix_Music* m = music(file);
    if (!m) return;
    if (Mix_PlayMusic(m, loop ? -1 : 1) != 0) logError("cannot play music " + file + ": " + Mix_GetError());
}

void SdlAudio::pauseMusic() {
    std::lock_guard lock(mutex_);
    wanted_.paused = true;
    if (open_) Mix_PauseMusic();
}

void SdlAudio::resumeMusic() {
    std::lock_guard lock(mutex_);
    wanted_.paused = false;
    if (open_) Mix_ResumeMusic();
}

void SdlAudio::stopMusic(bool release) {
    std::lock_guard lock(mutex_);
    wanted_.music = {};
    if (!open_) return;
    Mix_HaltMusic();
    if (release) releaseMusic();
}

bool SdlAudio::isMusicPlaying() const {
    std::lock_guard lock(mutex_);
    if (!ready_) return !wanted_.music.path.empty() && !wanted_.paused;
    return open_ && Mix_PlayingMusic() && !Mix_PausedMusic();
}

void SdlAudio::setMusicVolume(float volume) {
    std::lock_guard lock(mutex_);
    wanted_.musicVolume = volume;
    if (open_) Mix_VolumeMusic(mixerVolume(volume));
}

Mix_Chunk* SdlAudio::chunk(const std::string& file) {
    if (auto it = chunks_.find(file); it != chunks_.end()) return it->second;
    return chunkAt({file, locate(file)});
}

Mix_Chunk* SdlAudio::chunkAt(const Located& sound) {
    if (auto it = chunks_.find(sound.file); it != chunks_.end()) return it->second;
    if (sound.path.empty() || !open_) return nullptr;
    Mix_Chunk* loaded = Mix_LoadWAV(sound.path.c_str());
    if (!loaded) {
        reported_.insert(sound.file);
        logError("cannot play sound " + sound.file + ": " + Mix_GetError());
        return nullptr;
    }
    chunks_[sound.file] = loaded;
    return loaded;
}

void SdlAudio::preloadEffect(const std::string& file) {
    std::lock_guard lock(mutex_);
    if (!ready_) {
        // Found here: the resource folders are the main thread's to change.
        if (std::string path = locate(file); !path.empty()) wanted_.effects.push_back({file, path});
        return;
    }
    chunk(file);
}

int SdlAudio::playEffect(const std::string& file, bool loop) {
    std::lock_guard lock(mutex_);
    if (!ready_) return 0;
    Mix_Chunk* c = chunk(file);
    if (!c) return 0;
    int channel = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    if (channel < 0 || channel >= int(channelIds_.size())) {
        logWarning("no free channel for " + file);
        return 0;
    }
    Mix_Volume(channel, effectsVolume_);
    channelIds_[size_t(channel)] = nextId_;
    return nextId_++;
}

int SdlAudio::channelOf(int id) const {
    if (id <= 0) return -1;
    auto it = std::find(channelIds_.begin(), channelIds_.end(), id);
    return it == channelIds_.end() ? -1 : int(it - channelIds_.begin());
}

void SdlAudio::stopEffect(int id) {
    std::lock_guard lock(mutex_);
    int channel = channelOf(id);
    if (channel >= 0) Mix_HaltChannel(channel);
}

bool SdlAudio::isEffectPlaying(int id) const {
    std::lock_guard lock(mutex_);
    int channel = channelOf(id);
    return channel >= 0 && Mix_Playing(channel);
}

void SdlAudio::pauseAllEffects() {
    std::lock_guard lock(mutex_);
    if (open_) Mix_Pause(-1);
}

void SdlAudio::resumeAllEffects() {
    std::lock_guard lock(mutex_);
    if (open_) Mix_Resume(-1);
}

void SdlAudio::stopAllEffects() {
    std::lock_guard lock(mutex_);
    if (open_) Mix_HaltChannel(-1);
}

void SdlAudio::setEffectsVolume(float volume) {
    std::lock_guard lock(mutex_);
    effectsVolume_ = mixerVolume(volume);
    if (open_) Mix_Volume(-1, effectsVolume_);
}

} // namespace stage
