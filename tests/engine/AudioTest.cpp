#include "stage/assets/Files.h"
#include "stage/audio/sdl/SdlAudio.h"
#include "stage/base/Log.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

extern char** environ;

using namespace stage;
namespace fs = std::filesystem;

namespace {

void put16(std::string& out, uint16_t v) {
    out += char(v & 0xff);
    out += char(v >> 8);
}

void put32(std::string& out, uint32_t v) {
    put16(out, uint16_t(v & 0xffff));
    put16(out, uint16_t(v >> 16));
}

// A quarter second of a 440 Hz tone, 16-bit mono PCM.
std::string toneWav() {
    const uint32_t rate = 22050, samples = rate / 4;
    std::string out = "RIFF";
    put32(out, 36 + samples * 2);
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, 1);
    put16(out, 1);
    put32(out, rate);
    put32(out, rate * 2);
    put16(out, 2);
    put16(out, 16);
    out += "data";
    put32(out, samples * 2);
    for (uint32_t i = 0; i < samples; ++i)
        put16(out, uint16_t(int16_t(8000 * std::sin(2 * M_PI * 440 * i / rate))));
    return out;
}

// Silent MPEG-1 layer III frames (128 kbit/s, 44.1 kHz): a header and an all-zero body decode to
// silence, which is all a decoder test needs.
std::string silentMp3() {
    std::string frame(417, '\0');
    frame[0] = char(0xff), frame[1] = char(0xfb), frame[2] = char(0x90), frame[3] = char(0xc4);
    std::string out;
    for (int i = 0; i < 30; ++i)
        out += frame;
    return out;
}

// Runs a program to its end; its exit status, or -1 when it could not run or did not exit.
int runToEnd(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

class SdlAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        dir = fs::temp_directory_path() / ("stage-audio-" + std::to_string(getpid()));
        fs::create_directories(dir);
        Files::writeFile((dir / "tone.wav").string(), toneWav());
        Files::writeFile((dir / "tone.mp3").string(), silentMp3());
        Files::writeFile((dir / "broken.wav").string(), "not a sound at all");
        previousDir = Files::get().resourceDir();
        Files::get().setResourceDir(dir.string());
        previousSink = setLogSink([this](LogLevel level, const std::string& line) {
            if (level >= LogLevel::Warning) lines.push_back(line);
        });
    }
    void TearDown() override {
        audio.reset();
        setLogSink(previousSink);
        Files::get().setResourceDir(previousDir);
        fs::remove_all(dir);
    }
    SdlAudio& open() {
        audio = std::make_unique<SdlAudio>();
        EXPECT_TRUE(audio->isOpen());
        return *audio;
    }

    fs::path dir;
    std::string previousDir;
    LogSink previousSink;
    std::vector<std::string> lines;
    std::unique_ptr<SdlAudio> audio;
};

} // namespace

TEST_F(SdlAudioTest, PlaysWavAndMp3AsMusicAndAsEffects) {
    SdlAudio& a = open();
    for (const char* file : {"tone.wav", "tone.mp3"}) {
        SCOPED_TRACE(file);
        a.playMusic(file, true);
        EXPECT_TRUE(a.isMusicPlaying());
        a.pauseMusic();
        EXPECT_FALSE(a.isMusicPlaying());
        a.resumeMusic();
        EXPECT_TRUE(a.isMusicPlaying());
        a.stopMusic(true);
        EXPECT_FALSE(a.isMusicPlaying());

        int id = a.playEffect(file, true);
        EXPECT_GT(id, 0);
        EXPECT_TRUE(a.isEffectPlaying(id));
        a.stopEffect(id);
        EXPECT_FALSE(a.isEffectPlaying(id));
    }
    EXPECT_TRUE(lines.empty()) << lines.front();
}

TEST_F(SdlAudioTest, EffectsHaveTheirOwnIdsAndStopOneByOne) {
    SdlAudio& a = open();
    a.preloadEffect("tone.wav");
    int first = a.playEffect("tone.wav", true);
    int second = a.playEffect("tone.wav", true);
    ASSERT_GT(first, 0);
    EXPECT_NE(first, second);

    a.stopEffect(first);
    EXPECT_FALSE(a.isEffectPlaying(first));
    EXPECT_TRUE(a.isEffectPlaying(second));
    // The first id's channel is free again; a new effect there must not answer to the old id.
    int third = a.playEffect("tone.wav", true);
    a.stopEffect(first);
    EXPECT_TRUE(a.isEffectPlaying(third));

    a.stopAllEffects();
    EXPECT_FALSE(a.isEffectPlaying(second));
    EXPECT_FALSE(a.isEffectPlaying(third));
}

TEST_F(SdlAudioTest, UnplayableFilesAreSkippedWithOneLineEach) {
    SdlAudio& a = open();
    for (const char* file : {"missing.wav", "broken.wav"}) {
        SCOPED_TRACE(file);
        lines.clear();
        a.preloadEffect(file);
        EXPECT_EQ(a.playEffect(file), 0);
        EXPECT_EQ(a.playEffect(file, true), 0);
        a.playMusic(file);
        EXPECT_FALSE(a.isMusicPlaying());
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(file), std::string::npos) << lines[0];
    }
}

TEST_F(SdlAudioTest, FallsBackToTheSilentDriverWhenThereIsNoDevice) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    SdlAudio& a = open();
    EXPECT_EQ(a.driver(), "dummy");
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_GT(a.playEffect("tone.wav"), 0);
}

TEST_F(SdlAudioTest, OpenedAsideKeepsTheMusicAskedForMeanwhile) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    audio = std::make_unique<SdlAudio>(SdlAudio::Opening::Aside);
    SdlAudio& a = *audio;
    // Whether or not the device is open yet, these are not lost.
    a.setMusicVolume(0.5f);
    a.preloadEffect("tone.wav");
    a.playMusic("tone.mp3", true);
    EXPECT_TRUE(a.isMusicPlaying());
    EXPECT_GE(a.playEffect("tone.wav"), 0);
    ASSERT_TRUE(a.isOpen());
    EXPECT_EQ(a.driver(), "dummy");
    EXPECT_TRUE(a.isMusicPlaying());
    EXPECT_GT(a.playEffect("tone.wav"), 0);
    a.stopMusic(true);
    EXPECT_FALSE(a.isMusicPlaying());
    audio.reset(); // waits for the opening thread's preloads
    ASSERT_EQ(lines.size(), 1u) << "the missing device is reported once";
    EXPECT_NE(lines[0].find("no audio device"), std::string::npos) << lines[0];
}

// A driver that starts but whose device cannot be opened (SDL's file writer, aimed at a folder
// that does not exist) falls back to the silent driver wherever the device is opened, says so
// once, and keeps the music asked for meanwhile.
TEST_F(SdlAudioTest, FallsBackToTheSilentDriverWhenTheDeviceWillNotOpen) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", (dir / "no-such-folder" / "out.raw").c_str(), 1);
    for (SdlAudio::Opening opening : {SdlAudio::Opening::Now, SdlAudio::Opening::Aside}) {
        SCOPED_TRACE(opening == SdlAudio::Opening::Now ? "now" : "aside");
        lines.clear();
        audio = std::make_unique<SdlAudio>(opening);
        audio->setEffectsVolume(0);
        audio->playMusic("tone.mp3", true);
        ASSERT_TRUE(audio->isOpen());
        EXPECT_EQ(audio->driver(), "dummy");
        EXPECT_TRUE(audio->isMusicPlaying());
        EXPECT_GT(audio->playEffect("tone.wav"), 0);
        audio.reset();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("no audio device"), std::string::npos) << lines[0];
    }
    unsetenv("SDL_DISKAUDIOFILE");
}

// The windowed game opens the device aside while the first screen's pictures decode on several
// workers at once. Both make SDL set up things it keeps for the whole run, and a start where they
// met left it unable to load any sound (about one start in sixty here before SDL was set up once
// ahead of the threads). Each start is a fresh process, the pictures starting a little later each
// time, so that the starts sweep the moments at which the two can meet.
TEST_F(SdlAudioTest, SoundsLoadWhenTheDeviceOpensAsPicturesDecode) {
    constexpr int kStarts = 300;
    const std::vector<std::string> pictures = {"image.png", "sheet.png", "other.png", "digits.png"};
    for (int start = 0; start < kStarts; ++start) {
        const int delayMicroseconds = start * 3;
        std::vector<std::string> args = {AUDIO_START_PROBE, dir.string(), std::to_string(delayMicroseconds)};
        for (int copy = 0; copy < 2; ++copy)
            for (const std::string& picture : pictures)
                args.push_back(TEST_FIXTURES_DIR "/" + picture);
        ASSERT_EQ(runToEnd(args), 0) << "start " << start << ", pictures " << delayMicroseconds
                                     << " us after the audio";
    }
}
