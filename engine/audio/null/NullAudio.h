/*
 * Declares an audio backend that keeps its calls in a list instead of making sound. Each override
 * ends in one appended entry, stamped by the frame callback given at construction. Music state is
 * simulated with two flags, while effects get ids but no playing state. Callers read the list back
 * and may empty it between steps.
 */
#pragma once

#include "stage/audio/Audio.h"

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace stage {

// Plays nothing and records every call with its frame number, for tests and dumps.
class NullAudio : public Audio {
public:
    struct Call {
        uint64_t frame;
        std::string call;
        std::string file;
        bool loop = false;
        int id = 0;
        float volume = -1; // only for the volume calls
    };
    // Without a callback every entry is stamped with frame 0.
    explicit NullAudio(std::function<uint64_t()> frames = {}) : frames_(std::move(frames)) {}

    // Preloads are recorded without checking the file, so a missing one is reported only when
    // played.
    void preloadMusic(const std::string& file) override { record("preloadMusic", file); }
    void playMusic(const std::string& file, bool loop) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void stopMusic(bool release) override;
    bool isMusicPlaying() const override { return musicPlaying_; }
    void setMusicVolume(float v) override { record("setMusicVolume", "", false, 0, v); }
    void preloadEffect(const std::string& file) override { record("preloadEffect", file); }
    int playEffect(const std::string& file, bool loop) override;
    void stopEffect(int id) override { record("stopEffect", "", false, id); }
    void pauseAllEffects() override { record("pauseAllEffects"); }
    void resumeAllEffects() override { record("resumeAllEffects"); }
    void stopAllEffects() override { record("stopAllEffects"); }
    void setEffectsVolume(float v) override { record("setEffectsVolume", "", false, 0, v); }

    const std::vector<Call>& calls() const { return calls_; }
    // Empties the log only: effect ids go on counting, the music state stays, and files already
    // reported missing are not logged again.
    void clearCalls() { calls_.clear(); }
    // Whether the named file is a resource we could play (a missing one is skipped and logged).
    std::function<bool(const std::string&)> fileExists;

private:
    void record(const std::string& call, const std::string& file = "", bool loop = false, int id = 0,
                float volume = -1);
    bool known(const std::string& file);
    std::function<uint64_t()> frames_;
    std::vector<Call> calls_;
    std::set<std::string> missingReported_;
    // Never both true: pausing and resuming swap them, stopping clears both.
    bool musicPlaying_ = false, musicPaused_ = false;
    // Starts at 1 because 0 tells the caller that nothing plays.
    int nextId_ = 1;
};

} // namespace stage
