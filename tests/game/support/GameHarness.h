#pragma once

// Boots the game headless for a test: a fresh temporary data folder, the packaged assets, the
// virtual clock, silent recording audio and a host that records calls and never answers (a test
// answers for it with hostSays). Any error logged fails the test unless it says it expects some.
#include "stage/audio/null/NullAudio.h"
#include "stage/host/HostBridge.h"
#include "stage/runtime/Input.h"
#include "stage/scene/Node.h"
#include "stage/store/KeyValueStore.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

class GameHarness : public ::testing::Test {
public:
    // One finger of a several-finger event, in design units.
    struct Finger {
        int id;
        float x, y;
    };

protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the app (main menu) and lets its first frames run.
    void boot();
    // Runs frames: whole seconds of play, or a count.
    void advance(float seconds);
    void frames(int n);
    // Input in design units; each takes one frame, like a script line.
    void tap(float x, float y);
    void down(int id, float x, float y);
    void move(int id, float x, float y);
    void up(int id, float x, float y);
    // Several fingers in one event (one frame), as fingers landing or lifting together do.
    void downAll(std::initializer_list<Finger> fingers);
    void moveAll(std::initializer_list<Finger> fingers);
    void upAll(std::initializer_list<Finger> fingers);
    // Every finger of the list touches down together and lifts together a frame later.
    void tapAll(std::initializer_list<Finger> fingers);
    // Runs frames until `done` holds, at most `maxFrames`; whether it came to hold.
    bool waitUntil(const std::function<bool()>& done, int maxFrames = 600);
    void key(stage::Key k = stage::Key::Back);
    // A call from the host (arguments as the script gives them), delivered in the next frame.
    void hostSays(const std::string& method, std::vector<stage::HostArg> args);
    // The app leaves and comes back.
    void background();
    void foreground();

    // The running scene and what is in it.
    stage::Node* scene() const;
    // The first node with this tag anywhere under `from` (the running scene by default), depth first.
    stage::Node* findTag(int tag, stage::Node* from = nullptr) const;
    // Follows tags from the running scene: child with tags[0], its child with tags[1], ...
    stage::Node* find(std::initializer_list<int> tags) const;
    // The first node of type T in the running scene.
    template <class T> T* running() const {
        return dynamic_cast<T*>(firstOf([](stage::Node* n) { return dynamic_cast<T*>(n) != nullptr; }));
    }
    stage::Node* firstOf(const std::function<bool(stage::Node*)>& pred) const;
    // Where a node's centre is on screen (design units), for tapping it.
    stage::Vec2 centreOf(const stage::Node* node) const;
    void tapNode(const stage::Node* node);

    stage::KeyValueStore& store() const;
    const std::vector<stage::NullAudio::Call>& audioCalls() const;
    bool played(const std::string& file) const;
    const std::vector<stage::HostBridge::Call>& hostCalls() const;
    // Forgets what was recorded so far (audio and host calls).
    void clearRecords();

    // Tolerates error lines from here on (for tests about bad data) and lists them.
    void expectErrors() { errorsExpected_ = true; }
    const std::vector<std::string>& loggedErrors() const { return errors_; }
    const std::vector<std::string>& loggedWarnings() const { return warnings_; }

    std::string dataDir;
    std::string assetsDir;

private:
    void installServices();
    std::vector<std::string> errors_, warnings_;
    bool errorsExpected_ = false;
};
