/*
 * Turns playback requests into log entries while tracking just enough state to answer like a real
 * backend. Playing music or an effect first asks whether the file is known. That answer decides
 * the playing flag or the returned id, but the call is recorded either way.
 */
#include "stage/audio/null/NullAudio.h"
#include "stage/base/Log.h"

namespace stage {

void NullAudio::record(const std::string& call, const std::string& file, bool loop, int id, float volume) {
    calls_.push_back({frames_ ? frames_() : 0, call, file, loop, id, volume});
}

bool NullAudio::known(const std::string& file) {
    if (!fileExists || fileExists(file)) return true;
    // insert reports true only for a new name, so each missing file is logged once.
    if (missingReported_.insert(file).second) logError("missing sound: " + file);
    return false;
}

void NullAudio::playMusic(const std::string& file, bool loop) {
    record("playMusic", file, loop);
    musicPlaying_ = known(file);
    musicPaused_ = false;
}

void NullAudio::pauseMusic() {
    record("pauseMusic");
    // Pausing counts only while music plays, so a resume after a stop starts nothing.
    if (musicPlaying_) musicPlaying_ = false, musicPaused_ = true;
}

void NullAudio::resumeMusic() {
    record("resumeMusic");
    if (musicPaused_) musicPlaying_ = true, musicPaused_ = false;
}

void NullAudio::stopMusic(bool release) {
    record(release ? "stopMusicAndRelease" : "stopMusic");
    musicPlaying_ = musicPaused_ = false;
}

int NullAudio::playEffect(const std::string& file, bool loop) {
    // Chosen before recording so the entry carries the id; a missing file gets 0 and uses up no
    // number.
    int id = known(file) ? nextId_++ : 0;
    record("playEffect", file, loop, id);
    return id;
}

} // namespace stage
