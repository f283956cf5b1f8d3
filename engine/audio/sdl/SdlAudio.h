#pragma once

#include "stage/audio/Audio.h"

#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace stage {

// Music and effects through SDL_mixer. One per process: it owns the audio device. When no device
// can be opened it says so once and runs on SDL's silent "dummy" driver; when not even that one
// opens, it plays nothing.
class SdlAudio : public Audio {
public:
    // Either way SDL's audio subsystem is started on the calling thread (the main thread, as SDL
    // asks). Aside then opens the device on a thread of its own, so that start-up does not wait
    // for it (a missing device can take a while to give up on). Until it is open, music and
    // volumes asked for are kept and start with it, preloads are loaded on that thread, and
    // effects are dropped: a click heard late is worse than none.
    enum class Opening { Now, Aside };
    explicit SdlAudio(Opening opening = Opening::Now);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // Whether sound goes to a device (possibly the silent one); waits for a device being opened.
    bool isOpen() const;
    // The SDL driver in use ("pulseaudio", "alsa", "dummy", ...), empty when closed.
    std::string driver() const;

    void preloadMusic(const std::string& file) override;
    void playMusic(const std::string& file, bool loop = true) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void stopMusic(bool release = false) override;
    bool isMusicPlaying() const override;
    void setMusicVolume(float volume) override;

    void preloadEffect(const std::string& file) override;
    int playEffect(const std::string& file, bool loop = false) override;
    void stopEffect(int id) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;
    // Whether the effect with this id is still sounding (paused counts as sounding).
    bool isEffectPlaying(int id) const;

private:
    // A sound by name, and where it was found (empty when it is missing).
    struct Located {
        std::string file, path;
    };
    // Starts SDL's audio subsystem, on the silent driver when no other one starts.
    bool startSubsystem();
    // Opens the device, or the silent one when it cannot be opened.
    bool openDevice();
    // Called once the device is open (or given up on): plays what was asked for meanwhile.
    void finishOpening(bool opened);
    // Full path of a sound, or empty (logged once per file) when there is no such resource.
    std::string locate(const std::string& file);
    Mix_Music* music(const std::string& file);
    Mix_Music* musicAt(const Located& sound);
    Mix_Chunk* chunk(const std::string& file);
    Mix_Chunk* chunkAt(const Located& sound);
    void releaseMusic();
    int channelOf(int id) const;

    // Every public call holds the lock: the device may be opened on another thread.
    mutable std::mutex mutex_;
    mutable std::condition_variable opened_;
    std::thread opener_;
    bool ready_ = false; // calls go to the mixer; until then they are kept as below
    struct Wanted {
        std::vector<Located> effects;
        Located music;
        bool loop = true, paused = false;
        float musicVolume = -1; // unset
    } wanted_;

    bool started_ = false; // the audio subsystem, stopped again on destruction
    bool open_ = false;
    std::set<std::string> reported_;
    std::string musicFile_;
    Mix_Music* music_ = nullptr;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;
    // The effect id last started on each mixer channel; a finished id is simply overwritten, so
    // stopping an old id never stops a newer sound on the same channel.
    std::vector<int> channelIds_;
    int nextId_ = 1;
    int effectsVolume_ = 128;
};

} // namespace stage
