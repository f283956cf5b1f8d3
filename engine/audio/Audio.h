#pragma once

#include <string>

namespace stage {

// Background music and sound effects. A file that cannot be found or played is skipped with a
// log line. Volumes run from 0 to 1.
class Audio {
public:
    virtual ~Audio() = default;

    virtual void preloadMusic(const std::string& file) = 0;
    virtual void playMusic(const std::string& file, bool loop = true) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    // Stops the music; with release the decoded music is freed as well.
    virtual void stopMusic(bool release = false) = 0;
    virtual bool isMusicPlaying() const = 0;
    virtual void setMusicVolume(float volume) = 0;

    virtual void preloadEffect(const std::string& file) = 0;
    // Returns an id for stopEffect, or 0 when nothing plays.
    virtual int playEffect(const std::string& file, bool loop = false) = 0;
    virtual void stopEffect(int id) = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void stopAllEffects() = 0;
    virtual void setEffectsVolume(float volume) = 0;
};

// What the stage plays through until start-up hands it a backend: nothing at all.
class Silence : public Audio {
public:
    void preloadMusic(const std::string&) override {}
    void playMusic(const std::string&, bool) override {}
    void pauseMusic() override {}
    void resumeMusic() override {}
    void stopMusic(bool) override {}
    bool isMusicPlaying() const override { return false; }
    void setMusicVolume(float) override {}
    void preloadEffect(const std::string&) override {}
    int playEffect(const std::string&, bool) override { return 0; }
    void stopEffect(int) override {}
    void pauseAllEffects() override {}
    void resumeAllEffects() override {}
    void stopAllEffects() override {}
    void setEffectsVolume(float) override {}
};

} // namespace stage
