// Starts sound and picture decoding together in a fresh process, the way the windowed game starts
// (the audio device opening on its thread while the first screen's pictures decode on several
// threads at once), and checks that every sound still loads. SDL sets up what they share once per
// process, so each start needs a process of its own; the audio tests run this many times.
// Usage: audio_start_probe SOUND_DIR DELAY_US PICTURE...
//   sounds: SOUND_DIR/tone.wav and SOUND_DIR/tone.mp3. DELAY_US after the device starts opening,
//   each picture decodes on a thread of its own, all released at once.
// Exits 0 when everything loaded and nothing was logged, 1 otherwise (with the log on stderr).
#include "stage/assets/Files.h"
#include "stage/assets/Image.h"
#include "stage/audio/sdl/SdlAudio.h"
#include "stage/base/Log.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace stage;

namespace {

void spinFor(std::chrono::microseconds wait) {
    const auto until = std::chrono::steady_clock::now() + wait;
    while (std::chrono::steady_clock::now() < until) {
    }
}

// Decodes every picture on a thread of its own, the threads released together; true when all
// decoded.
bool decodeAllAtOnce(const std::vector<std::string>& pictures) {
    std::atomic<size_t> waiting{pictures.size()};
    std::atomic<bool> ok{true};
    std::vector<std::thread> threads;
    for (const std::string& path : pictures)
        threads.emplace_back([&, path] {
            --waiting;
            while (waiting > 0) {
            }
            Image image;
            std::string why;
            if (!decodeImageFile(path, image, why)) {
                std::fprintf(stderr, "picture %s: %s\n", path.c_str(), why.c_str());
                ok = false;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s SOUND_DIR DELAY_US PICTURE...\n", argv[0]);
        return 2;
    }
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::mutex linesMutex;
    std::vector<std::string> lines;
    setLogSink([&](LogLevel level, const std::string& line) {
        std::lock_guard lock(linesMutex);
        if (level >= LogLevel::Warning) lines.push_back(line);
    });
    Files::get().setResourceDir(argv[1]);
    const std::vector<std::string> sounds = {"tone.wav", "tone.mp3"};

    SdlAudio audio(SdlAudio::Opening::Aside);
    for (const std::string& sound : sounds)
        audio.preloadEffect(sound);
    spinFor(std::chrono::microseconds(std::atoi(argv[2])));
    bool ok = decodeAllAtOnce(std::vector<std::string>(argv + 3, argv + argc));
    ok = audio.isOpen() && ok;
    for (const std::string& sound : sounds)
        if (audio.playEffect(sound) <= 0) {
            std::fprintf(stderr, "sound %s did not play\n", sound.c_str());
            ok = false;
        }
    std::lock_guard lock(linesMutex);
    for (const std::string& line : lines)
        std::fprintf(stderr, "logged: %s\n", line.c_str());
    std::fflush(stderr);
    // Without closing the device: that is tested on its own, and the silent driver takes a while
    // to close, which many starts would add up.
    std::_Exit(ok && lines.empty() ? 0 : 1);
}
