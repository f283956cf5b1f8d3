#pragma once

#include "stage/actions/Action.h"
#include "stage/render/Renderer.h"
#include "stage/runtime/Clock.h"
#include "stage/runtime/Input.h"
#include "stage/runtime/Scheduler.h"

#include <functional>
#include <memory>
#include <vector>

namespace stage {

class Audio;
class HostBridge;
class KeyValueStore;
class Node;
class Scene;

// Runs scenes frame by frame and owns the services the game talks to. One per process.
class Stage {
public:
    static Stage& get();

    // Scenes. replace() fades to black and back over `fade` seconds: the new scene runs from the
    // start of the fade, the old one stops and is destroyed at its end, and no input reaches
    // either meanwhile. While the old scene darkens, the renderer readies the new one's pictures
    // a share each frame, so that its first frame on screen is whole and costs what any frame does.
    // One not ready by the middle of the fade is readied there and then; or, holding until ready,
    // the old scene stays on screen for up to kMostHeldFrames more frames first, while actions and
    // timers stand still (nothing happens unseen in the new one).
    void run(Scene* scene);
    void replace(Scene* scene, float fade = 0.1f);
    Scene* getRunningScene() const { return running_.get(); }
    bool isFading() const { return outgoing_ || pending_; }
    // A window holds (its frames keep to the clock, and workers decode meanwhile); headless runs do
    // not, so that what each frame shows never depends on how fast the workers were.
    void setHoldUntilReady(bool hold) { holdUntilReady_ = hold; }
    static constexpr int kMostHeldFrames = 30;
    // A layer just added over the running scene (a dialog, the results) is shown once its pictures
    // are ready, as a new scene is: holding until ready, it stays hidden, its timers and actions
    // waiting, for up to kMostHeldFrames frames while the renderer readies it a share a frame. The
    // layer it takes the place of, if any, stays on screen with it, still, and is removed when it
    // shows. Without holding, it shows at once and `replaced` goes at once.
    void showWhenReady(Node* layer, Node* replaced = nullptr);
    void end() { ended_ = true; }
    bool isEnded() const { return ended_; }

    // The frame loop stops while the app is in the background.
    void stopFrames() { framesStopped_ = true; }
    void startFrames() { framesStopped_ = false; }
    bool isPaused() const { return framesStopped_; }

    // One frame: host queue, input, actions, updates, timers, auto-release pool, draw.
    void frame(float dt);
    float getFrameTime() const { return frameTime_; }
    void setFrameTime(float seconds) { frameTime_ = seconds; }
    uint64_t getFrameCount() const { return frameCount_; }

    // The view: 480 design units wide, height following the window's aspect.
    void setWindowPixels(int width, int height);
    Size getVisibleSize() const { return visible_; }
    Size getWindowPixels() const { return window_; }
    Vec2 pixelToDesign(Vec2 pixel) const;

    // Input in window pixels, delivered in the next frame.
    void queueTouches(TouchPhase phase, const std::vector<std::pair<int, Vec2>>& pixels);
    // The same in design units (scripts and tests).
    void queueDesignTouches(TouchPhase phase, const std::vector<std::pair<int, Vec2>>& points);
    void queueKey(Key key);
    // An ordinary key by name (see KeyEvent), delivered in the next frame.
    void queueKeyEvent(KeyPhase phase, const std::string& name);

    // Services, chosen once at start-up.
    Scheduler& scheduler() { return scheduler_; }
    ActionManager& actions() { return actions_; }
    InputDispatcher& input() { return input_; }
    void setRenderer(std::unique_ptr<Renderer> r);
    Renderer* renderer() const { return renderer_.get(); }
    // Draws the current frame (with any fade) into another renderer, e.g. for a screenshot.
    void drawTo(Renderer& target);
    void setAudio(std::unique_ptr<Audio> a);
    Audio& audio() const { return *audio_; }
    void setHost(std::unique_ptr<HostBridge> h);
    HostBridge& host() const { return *host_; }
    void setClock(std::unique_ptr<Clock> c) { clock_ = std::move(c); }
    Clock& clock() const { return *clock_; }
    void setStore(std::unique_ptr<KeyValueStore> s);
    KeyValueStore& store() const { return *store_; }

    // Drops every scene, timer, action and queued event and puts back the default services:
    // silence, a host with no methods, the system clock, no store, no renderer. Start-up chooses
    // the real backends and hands them over.
    void reset();
    ~Stage();

private:
    Stage();
    // Brings in the scene a replace() asked for; whether it fades in over the one before.
    bool applyPending();
    void finishFade();
    void advanceFade(float dt);
    void prepareIncoming(Renderer::Share share);
    // Readies a share of each layer waiting to be shown, and shows those that are ready.
    void prepareLayers();
    void returnFreedMemory();
    void deliverInput();
    void draw();

    RefPtr<Scene> running_, outgoing_, pending_;
    float pendingFade_ = 0, fade_ = 0, fadeElapsed_ = 0;
    bool holdUntilReady_ = false, incomingReady_ = true;
    int heldFrames_ = 0, fadeFrames_ = 0;
    struct WaitingLayer {
        RefPtr<Node> layer, replaced;
        int frames = 0;
    };
    std::vector<WaitingLayer> waitingLayers_;
    void show(WaitingLayer& waiting);
    bool ended_ = false, framesStopped_ = false;
    float frameTime_ = 1.0f / 60;
    uint64_t frameCount_ = 0;
    Size visible_{480, 853.333f};
    Size window_{360, 640};

    struct QueuedInput {
        bool isKey;
        Key key;
        TouchPhase phase;
        std::vector<std::pair<int, Vec2>> points;
        std::string keyName; // a named key event when not empty
        KeyPhase keyPhase = KeyPhase::Pressed;
    };
    std::vector<QueuedInput> inputQueue_;

    Scheduler scheduler_;
    ActionManager actions_;
    InputDispatcher input_;
    std::unique_ptr<Renderer> renderer_;
    bool sceneLeft_ = false; // a scene ended this frame: its memory is free once the pool drains
    std::unique_ptr<Audio> audio_;
    std::unique_ptr<HostBridge> host_;
    std::unique_ptr<Clock> clock_;
    std::unique_ptr<KeyValueStore> store_;
};

} // namespace stage
