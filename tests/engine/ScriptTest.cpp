/*
 * Runs text scripts against a small headless game and checks what comes back. parseScript is tried
 * alone first, for the line it blames and the commands it builds; then HeadlessDriver plays
 * scripts on a Wanderer app, and the tree and audio dumps of two runs are compared. The stage and
 * the lrand48 state belong to the whole process, so the tests that start an app reset the stage
 * before it and again at the end.
 */
#include "StageFixture.h"
#include "stage/audio/Audio.h"
#include "stage/audio/null/NullAudio.h"
#include "stage/platform/headless/Dumps.h"
#include "stage/platform/headless/HeadlessDriver.h"
#include "stage/runtime/Application.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

using namespace stage;

TEST(Script, BadLinesAreReportedWithTheirNumber) {
    struct Case {
        std::string text;
        int line;
    };
    // Lines count from 1, and blank or comment lines count too, so the second text fails on 3. The
    // last text is built with an explicit length because it holds a NUL: a plain C string would
    // end there and leave two good wait lines.
    std::vector<Case> cases = {
        {"wait 1\njump 3\n", 2},
        {"# comment\n\ntap 10\n", 3},
        {"wait -1", 1},
        {"frames 2.5", 1},
        {"key", 1},
        {"keydown back", 1},
        {"keyup a b", 1},
        {"down a 1 2", 1},
        {"down 0 1 2 1 3", 1},
        {"up 0 1 2 0 3 4", 1},
        {"dump", 1},
        {"wait 1 # fine\nshot", 2},
        {std::string("wait 1\nwait 1\0 # hidden\n", 20), 2},
    };
    for (const auto& c : cases) {
        int line = 0;
        std::string error;
        EXPECT_FALSE(parseScript(c.text, line, error)) << c.text;
        EXPECT_EQ(line, c.line) << c.text;
    }
    int line = 0;
    std::string error;
    auto ok = parseScript("wait 1.5\ntap 240 160 # go\nhost JavaReturnCode 5 true\ndump tree out.json\n"
                          "key back\nkeydown left_shift\nkeyup a\n",
                          line, error);
    ASSERT_TRUE(ok);
    ASSERT_EQ(ok->size(), 7u);
    // Waits are kept as frames at 60 a second: 1.5 s becomes 90.
    EXPECT_EQ((*ok)[0].frames, 90);
    EXPECT_EQ((*ok)[2].args, (std::vector<std::string>{"5", "true"}));
    EXPECT_EQ((*ok)[4].kind, ScriptCommand::Kind::Key);
    EXPECT_EQ((*ok)[5].kind, ScriptCommand::Kind::KeyDown);
    // An underscore in the script stands for a space in the key's name, as spaces part the
    // arguments.
    EXPECT_EQ((*ok)[5].name, "left shift");
    EXPECT_EQ((*ok)[6].kind, ScriptCommand::Kind::KeyUp);

    auto both = parseScript("down 0 10 20 1 30 40\n", line, error);
    ASSERT_TRUE(both);
    ASSERT_EQ((*both)[0].fingers.size(), 2u);
    EXPECT_EQ((*both)[0].fingers[1].id, 1);
    EXPECT_EQ((*both)[0].fingers[1].x, 30);
    EXPECT_EQ((*both)[0].fingers[1].y, 40);
}

namespace {
// A small game: a square that wanders by lrand48 every 0.2 s and beeps when tapped.
class Wanderer : public Application {
public:
    bool didFinishLaunching() override {
        Scene* scene = Scene::create();
        Node* square = Node::create();
        square->setContentSize({50, 50});
        square->setPosition(240, 400);
        scene->addChild(square, 1, 7);
        square->schedule(
            [square](float) { square->setPosition(float(lrand48() % 480), float(lrand48() % 800)); },
            "wander", 0.2f);
        auto* l = TouchOneByOne::create();
        l->onBegan = [](Touch*) {
            Stage::get().audio().playEffect("beep.wav", false);
            return true;
        };
        scene->addListener(l);
        Stage::get().run(scene);
        return true;
    }
    void didEnterBackground() override { Stage::get().stopFrames(); }
    void willEnterForeground() override { Stage::get().startFrames(); }
};
} // namespace

TEST(Script, SameScriptGivesTheSameDumps) {
    const std::string script = "wait 1\ntap 100 100\nbackground\nwait 0.5\nforeground\nframes 7\n";
    std::string runs[2];
    for (auto& out : runs) {
        Stage::get().reset();
        // Audio takes its time from the frame count, so its dump can't vary with the speed of the
        // machine.
        Stage::get().setAudio(std::make_unique<NullAudio>([] { return Stage::get().getFrameCount(); }));
        // Seeded anew on each pass, or the second run would go on from where the first left the
        // sequence and the square would wander elsewhere.
        srand48(0x1234ABCD); // the state an unseeded process starts from
        Wanderer app;
        HeadlessDriver driver(app);
        ASSERT_TRUE(app.didFinishLaunching());
        ASSERT_EQ(driver.runScript(script, "test"), 0);
        bool known = false;
        out = dumpByName("tree", known).dump() + dumpByName("audio", known).dump();
    }
    EXPECT_EQ(runs[0], runs[1]);
    // Two empty dumps would be equal as well; these finds show that the square and the tap's sound
    // are in them.
    EXPECT_NE(runs[0].find("\"tag\":7"), std::string::npos);
    EXPECT_NE(runs[0].find("beep.wav"), std::string::npos);
    Stage::get().reset();
}

TEST(Script, UnparsableScriptRunsNothingAndReturnsTwo) {
    Stage::get().reset();
    Wanderer app;
    HeadlessDriver driver(app);
    ASSERT_TRUE(app.didFinishLaunching());
    uint64_t before = Stage::get().getFrameCount();
    // The good first line alone would run 60 frames, so an unchanged count shows that the whole
    // text is parsed before the first command runs.
    EXPECT_EQ(driver.runScript("wait 1\nbogus\n", "test"), 2);
    EXPECT_EQ(Stage::get().getFrameCount(), before);
    Stage::get().reset();
}

TEST(Script, AScriptThatIsNotAReadableFileExitsTwo) {
    std::string dir = std::filesystem::temp_directory_path() / "stage-script-XXXXXX";
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    std::string fifo = dir + "/pipe";
    // Opening a pipe for reading waits for a writer, and none comes here: a driver that just
    // opened it would hang.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {dir, fifo, dir + "/missing.script"}) {
        Stage::get().reset();
        Wanderer app;
        HeadlessDriver driver(app);
        LaunchOptions options;
        options.script = path;
        EXPECT_EQ(driver.run(options), 2) << path;
    }
    Stage::get().reset();
    std::filesystem::remove_all(dir);
}
