/*
 * Gives each test a game running inside the test process and driven by hand. SetUp puts the
 * process-wide singletons back to a known state and installs headless services, boot launches the
 * app, and from then on time passes just when a helper runs frames. Input helpers queue an event
 * and then run one frame, so a test can check the result on its next line. The lookup helpers read
 * the running scene, and the log sink gathers errors that TearDown turns into a test failure.
 */
#include "support/GameHarness.h"

#include "app/AppDelegate.h"
#include "app/Backends.h"
#include "host/HostLink.h"
#include "state/DataImport.h"
#include "state/DataModel.h"
#include "ui/Screens.h"

#include "stage/assets/BitmapFont.h"
#include "stage/assets/Files.h"
#include "stage/assets/FrameCache.h"
#include "stage/assets/Texture.h"
#include "stage/base/Log.h"
#include "stage/host/RecordingHost.h"
#include "stage/runtime/Stage.h"
#include "stage/scene/Scene.h"

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;
using namespace stage;

namespace {
// One delegate serves every test in the process, so whatever it holds carries over from test to
// test. background and foreground act on the same object that boot launched.
AppDelegate app;
}

void GameHarness::SetUp() {
    Stage::get().reset();
    Screens::clear();
    DataModel::reset();
    DataImport::setResourceDirectory("");
    HostLink::reset();
    FrameCache::get().clear();
    srand48(0x1234ABCD); // the sequence an unseeded process draws

    // mkdtemp overwrites the X's in place, so the pattern has to be a writable array and not a
    // string literal.
    char pattern[] = "/tmp/tidytest-XXXXXX";
    dataDir = mkdtemp(pattern);
    assetsDir = TEST_ASSETS_DIR;
    Files::get().setResourceDir(assetsDir);
    Files::get().setWritableDir(dataDir);
    Backends::mapFonts();
    // Comes after the folders are set because the store is opened inside dataDir.
    installServices();
    // The sink captures this fixture, so TearDown must remove it before the fixture is destroyed.
    // Lines logged earlier in SetUp are not collected.
    setLogSink([this](LogLevel level, const std::string& line) {
        if (level == LogLevel::Error) errors_.push_back(line);
        if (level == LogLevel::Warning) warnings_.push_back(line);
    });
}

void GameHarness::installServices() {
    Backends::useHeadless(360, 640);
    Stage::get().setHost(std::make_unique<RecordingHost>(HostLink::methods()));
    // A failed ASSERT returns from this helper alone and SetUp carries on, but gtest then skips
    // the test body.
    ASSERT_TRUE(Backends::openStore(dataDir));
}

void GameHarness::TearDown() {
    Stage::get().reset();
    DataModel::reset();
    FrameCache::get().clear();
    // Removed after the resets above, so an error logged while the stage is being torn down still
    // fails the test.
    setLogSink(nullptr);
    std::error_code ec;
    // The error_code overload keeps a failed cleanup from throwing out of TearDown.
    fs::remove_all(dataDir, ec);
    if (!errorsExpected_ && !errors_.empty()) ADD_FAILURE() << "error logged: " << errors_.front();
}

void GameHarness::boot() {
    ASSERT_TRUE(app.didFinishLaunching());
    frames(2);
}

void GameHarness::frames(int n) {
    // Stops early once the stage has ended, so a test may ask for more frames than the game lives
    // for.
    for (int i = 0; i < n && !Stage::get().isEnded(); ++i)
        Stage::get().frame(1.0f / 60);
}

void GameHarness::advance(float seconds) {
    // Adding a half rounds to the nearest frame: 0.3 s gives 18 frames and 9.5 s gives 570. Plain
    // truncation would lose a frame whenever the product fell just below a whole number.
    frames(int(seconds * 60 + 0.5f));
}

void GameHarness::down(int id, float x, float y) {
    Stage::get().queueDesignTouches(TouchPhase::Began, {{id, {x, y}}});
    frames(1);
}

void GameHarness::move(int id, float x, float y) {
    Stage::get().queueDesignTouches(TouchPhase::Moved, {{id, {x, y}}});
    frames(1);
}

void GameHarness::up(int id, float x, float y) {
    Stage::get().queueDesignTouches(TouchPhase::Ended, {{id, {x, y}}});
    frames(1);
}

namespace {
std::vector<std::pair<int, Vec2>> points(std::initializer_list<GameHarness::Finger> fingers) {
    std::vector<std::pair<int, Vec2>> out;
    for (const auto& f : fingers)
        out.push_back({f.id, {f.x, f.y}});
    return out;
}
} // namespace

void GameHarness::downAll(std::initializer_list<Finger> fingers) {
    Stage::get().queueDesignTouches(TouchPhase::Began, points(fingers));
    frames(1);
}

void GameHarness::moveAll(std::initializer_list<Finger> fingers) {
    Stage::get().queueDesignTouches(TouchPhase::Moved, points(fingers));
    frames(1);
}

void GameHarness::upAll(std::initializer_list<Finger> fingers) {
    Stage::get().queueDesignTouches(TouchPhase::Ended, points(fingers));
    frames(1);
}

void GameHarness::tapAll(std::initializer_list<Finger> fingers) {
    downAll(fingers);
    upAll(fingers);
}

bool GameHarness::waitUntil(const std::function<bool()>& done, int maxFrames) {
    // The condition is tested before each frame, so one that already holds costs no frame, and the
    // game stops on the first frame where it holds. The check after the loop covers the last
    // frame.
    for (int n = 0; n < maxFrames; ++n) {
        if (done()) return true;
        frames(1);
    }
    return done();
}

void GameHarness::tap(float x, float y) {
    down(0, x, y);
    up(0, x, y);
}

void GameHarness::key(Key k) {
    Stage::get().queueKey(k);
    frames(1);
}

void GameHarness::hostSays(const std::string& method, std::vector<HostArg> args) {
    Stage::get().host().deliver(method, std::move(args));
    frames(1);
}

// Neither this nor foreground runs a frame, so a test that wants to see the effect on the scene
// steps one itself.
void GameHarness::background() {
    app.didEnterBackground();
}
void GameHarness::foreground() {
    app.willEnterForeground();
}

Node* GameHarness::scene() const {
    return Stage::get().getRunningScene();
}

Node* GameHarness::findTag(int tag, Node* from) const {
    // A null `from` means the whole scene, so passing on the result of a failed lookup widens the
    // search. The starting node's own tag is not tested.
    Node* root = from ? from : scene();
    if (!root) return nullptr;
    for (const auto& child : root->getChildren()) {
        if (child->getTag() == tag) return child.get();
        if (Node* deeper = findTag(tag, child.get())) return deeper;
    }
    return nullptr;
}

Node* GameHarness::find(std::initializer_list<int> tags) const {
    Node* at = scene();
    for (int tag : tags) {
        if (!at) return nullptr;
        // Looks at direct children, where findTag searches the whole subtree. An empty list yields
        // the scene itself.
        at = at->getChildByTag(tag);
    }
    return at;
}

Node* GameHarness::firstOf(const std::function<bool(Node*)>& pred) const {
    Node* found = nullptr;
    if (Node* root = scene())
        root->walkInDrawOrder([&](Node* n) {
            // The walk cannot be stopped from here, so later nodes are skipped by testing `found`
            // first. A predicate that always returns false therefore sees every node walked, which
            // tests use for counting.
            if (!found && pred(n)) found = n;
        });
    return found;
}

Vec2 GameHarness::centreOf(const Node* node) const {
    Size s = node->getContentSize();
    // Local coordinates start at the bottom-left corner of the content, so half the size is the
    // centre whatever the anchor point, and the conversion applies the scale and position of the
    // node and its parents.
    return node->convertToWorldSpace({s.width / 2, s.height / 2});
}

void GameHarness::tapNode(const Node* node) {
    // A null node ends this helper but not the calling test, which goes on without the tap.
    ASSERT_NE(node, nullptr);
    Vec2 at = centreOf(node);
    tap(at.x, at.y);
}

KeyValueStore& GameHarness::store() const {
    return Stage::get().store();
}

const std::vector<NullAudio::Call>& GameHarness::audioCalls() const {
    // A cast to a reference throws std::bad_cast if the stage holds another kind of audio.
    return dynamic_cast<NullAudio&>(Stage::get().audio()).calls();
}

bool GameHarness::played(const std::string& file) const {
    for (const auto& c : audioCalls())
        if (c.call == "playEffect" && c.file == file) return true;
    return false;
}

const std::vector<HostBridge::Call>& GameHarness::hostCalls() const {
    return Stage::get().host().calls();
}

void GameHarness::clearRecords() {
    dynamic_cast<NullAudio&>(Stage::get().audio()).clearCalls();
    Stage::get().host().clearCalls();
}
