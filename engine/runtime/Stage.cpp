#include "stage/runtime/Stage.h"
#include "stage/assets/ArtSet.h"
#include "stage/audio/Audio.h"
#include "stage/base/Log.h"
#include "stage/host/HostBridge.h"
#include "stage/render/Renderer.h"
#include "stage/runtime/WorkerPool.h"
#include "stage/scene/Scene.h"
#include "stage/store/KeyValueStore.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace stage {

Stage& Stage::get() {
    static Stage stage;
    return stage;
}

Stage::Stage() {
    reset();
}

Stage::~Stage() {
    // At the process's end the stage goes with the other statics, perhaps with a scene still
    // running. Its nodes take their timers and actions off the scheduler and the action manager as
    // they go, so they go first, while those are still here.
    waitingLayers_.clear();
    pending_ = nullptr;
    outgoing_ = nullptr;
    running_ = nullptr;
}

void Stage::setRenderer(std::unique_ptr<Renderer> r) {
    renderer_ = std::move(r);
    if (renderer_) renderer_->setViewport(int(window_.width), int(window_.height), visible_.height);
}

void Stage::setAudio(std::unique_ptr<Audio> a) {
    audio_ = std::move(a);
}

void Stage::setHost(std::unique_ptr<HostBridge> h) {
    host_ = std::move(h);
    host_->setFrameSource([this] { return frameCount_; });
}

void Stage::setStore(std::unique_ptr<KeyValueStore> s) {
    store_ = std::move(s);
}

void Stage::setWindowPixels(int width, int height) {
    window_ = {float(std::max(width, 1)), float(std::max(height, 1))};
    visible_ = {480, 480 * window_.height / window_.width};
    useArtFor(window_.width / visible_.width);
    if (renderer_) renderer_->setViewport(int(window_.width), int(window_.height), visible_.height);
    if (outgoing_) incomingReady_ = false; // readied for the old size
}

Vec2 Stage::pixelToDesign(Vec2 pixel) const {
    float scale = visible_.width / window_.width;
    return {pixel.x * scale, visible_.height - pixel.y * scale};
}

void Stage::run(Scene* scene) {
    if (!scene) {
        logError("run: no scene");
        return;
    }
    if (running_) {
        replace(scene, 0);
        return;
    }
    running_ = scene;
    running_->onEnter();
}

void Stage::replace(Scene* scene, float fade) {
    if (!scene) {
        logError("replace: no scene");
        return;
    }
    pending_ = scene; // a later replace in the same frame wins
    pendingFade_ = fade;
}

namespace {
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
// One at a time (one queued covers every screen gone before it runs). Not under the address
// sanitizer, whose allocator is not glibc's: the trim would walk glibc's heap, never set up.
std::atomic<bool> trimQueued{false};
#endif
} // namespace

void Stage::returnFreedMemory() {
    sceneLeft_ = false;
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
    // A screen that has gone leaves its pictures' memory free but kept by the allocator; give it
    // back, so the next screen starts from what is really in use. On a worker, after the pixels
    // let go there: going through the heap takes milliseconds.
    if (trimQueued.exchange(true)) return;
    WorkerPool::shared().submitFirst([] {
        trimQueued = false;
        malloc_trim(0);
    });
#endif
}

void Stage::finishFade() {
    if (!outgoing_) return;
    RefPtr<Scene> old = std::move(outgoing_);
    old->onExit();
    old->cleanup();
    sceneLeft_ = true;
}

bool Stage::applyPending() {
    if (!pending_) return false;
    finishFade();
    // Layers still waiting on the scene that goes are shown as they are, to fade out with it.
    for (WaitingLayer& w : std::exchange(waitingLayers_, {}))
        show(w);
    outgoing_ = std::move(running_);
    running_ = std::move(pending_);
    fade_ = pendingFade_;
    fadeElapsed_ = 0;
    incomingReady_ = false;
    heldFrames_ = fadeFrames_ = 0;
    input_.reset();
    inputQueue_.clear();
    running_->onEnter();
    if (fade_ <= 0) finishFade();
    return outgoing_ != nullptr;
}

void Stage::advanceFade(float dt) {
    ++fadeFrames_;
    const float half = fade_ / 2;
    if (fadeElapsed_ < half && fadeElapsed_ + dt >= half && !incomingReady_) {
        if (holdUntilReady_ && heldFrames_ < kMostHeldFrames) {
            ++heldFrames_; // the old scene one frame longer
            return;
        }
        prepareIncoming(Renderer::Share::Everything);
    }
    fadeElapsed_ += dt;
    if (fadeElapsed_ >= fade_ - 1e-6f) finishFade();
}

void Stage::prepareIncoming(Renderer::Share share) {
    if (incomingReady_ || !running_) return;
    if (!renderer_ || !renderer_->beginPrepare(share)) {
        incomingReady_ = true;
        return;
    }
    running_->visit(*renderer_, Transform{}, 255);
    incomingReady_ = renderer_->endPrepare() || share == Renderer::Share::Everything;
}

void Stage::showWhenReady(Node* layer, Node* replaced) {
    if (!layer) return;
    if (!holdUntilReady_ || !renderer_) {
        if (replaced) replaced->removeFromParent();
        return;
    }
    layer->setVisible(false);
    layer->pauseTree();
    if (replaced) replaced->pauseTree(); // on screen, but taking no more input
    waitingLayers_.push_back({layer, replaced});
}

void Stage::prepareLayers() {
    for (size_t i = 0; i < waitingLayers_.size();) {
        WaitingLayer& w = waitingLayers_[i];
        Node* parent = w.layer->getParent();
        // The frame that added it has had its work; from the next on, a big copy may take a
        // frame's share whole (no frame here draws nothing), rather than all being made at once
        // when the layer shows for want of time.
        ++w.frames;
        const auto share = w.frames > 1 ? Renderer::Share::BesideDrawingWhole : Renderer::Share::BesideDrawing;
        bool ready = !parent || w.frames >= kMostHeldFrames || !renderer_->beginPrepare(share);
        if (!ready) {
            w.layer->setVisible(true); // for the visit alone: nothing is drawn while readying
            w.layer->visit(*renderer_, parent->nodeToWorldTransform(), 255);
            w.layer->setVisible(false);
            ready = renderer_->endPrepare();
        }
        if (!ready) {
            ++i;
            continue;
        }
        show(w);
        waitingLayers_.erase(waitingLayers_.begin() + std::ptrdiff_t(i));
    }
}

void Stage::show(WaitingLayer& waiting) {
    waiting.layer->setVisible(true);
    waiting.layer->resumeTree();
    if (waiting.replaced) waiting.replaced->removeFromParent();
}

void Stage::queueTouches(TouchPhase phase, const std::vector<std::pair<int, Vec2>>& pixels) {
    QueuedInput in{false, Key::Other, phase, {}, {}, KeyPhase::Pressed};
    for (const auto& [id, px] : pixels)
        in.points.push_back({id, pixelToDesign(px)});
    inputQueue_.push_back(std::move(in));
}

void Stage::queueDesignTouches(TouchPhase phase, const std::vector<std::pair<int, Vec2>>& points) {
    inputQueue_.push_back({false, Key::Other, phase, points, {}, KeyPhase::Pressed});
}

void Stage::queueKey(Key key) {
    inputQueue_.push_back({true, key, TouchPhase::Began, {}, {}, KeyPhase::Pressed});
}

void Stage::queueKeyEvent(KeyPhase phase, const std::string& name) {
    if (name.empty()) return;
    inputQueue_.push_back({true, Key::Other, TouchPhase::Began, {}, name, phase});
}

void Stage::deliverInput() {
    auto queued = std::move(inputQueue_);
    inputQueue_.clear();
    if (isFading()) return; // nothing reaches either scene during a fade
    for (const auto& in : queued) {
        if (!running_ || pending_) break;
        if (in.isKey && !in.keyName.empty())
            input_.dispatchKeyEvent(running_.get(), {in.keyPhase, in.keyName});
        else if (in.isKey)
            input_.dispatchKey(running_.get(), in.key);
        else
            input_.dispatchTouches(running_.get(), in.phase, in.points);
    }
}

void Stage::frame(float dt) {
    if (framesStopped_) {
        clock_->frameDone(); // the world goes on while we are in the background
        return;
    }
    const bool cameIn = applyPending();
    host_->drain();
    deliverInput();
    // Held back behind the fade, the new scene waits for its pictures: the world waits with it.
    const bool holding = outgoing_ && heldFrames_ > 0 && !incomingReady_;
    if (!holding) {
        actions_.step(dt, frameCount_);
        scheduler_.runUpdates(dt);
        scheduler_.runTimers(dt);
    }
    if (outgoing_) advanceFade(dt);
    AutoreleasePool::current().drain();
    if (sceneLeft_) returnFreedMemory();
    // Held, nothing moves and the fade stands still: the last frame is shown again, and the time
    // its drawing would take goes to readying the new scene instead.
    // So is it in the frame that builds the next screen and the one that brings it in, where a
    // fade would not have darkened it yet: those frames' work is the new screen's.
    const bool handingOver = cameIn || (pending_ && pendingFade_ > 0);
    const bool still = (holding || handingOver) && renderer_ && renderer_->showLastFrameAgain();
    if (!still) draw();
    // After this frame's own drawing: while the old scene is on screen, a share of the new one's
    // (from the frame after it came in: building and entering it were that frame's work).
    if (outgoing_ && fadeElapsed_ < fade_ / 2 && fadeFrames_ > 1)
        prepareIncoming(still ? Renderer::Share::InsteadOfDrawing : Renderer::Share::BesideDrawing);
    if (!waitingLayers_.empty() && renderer_) prepareLayers();
    clock_->frameDone();
    ++frameCount_;
}

void Stage::draw() {
    if (renderer_) drawTo(*renderer_);
}

void Stage::drawTo(Renderer& target) {
    target.beginFrame({0, 0, 0, 255});
    // First half of a fade darkens the old scene, the second half uncovers the new one.
    float half = fade_ / 2;
    bool showOld = outgoing_ && fadeElapsed_ < half;
    Scene* scene = showOld ? outgoing_.get() : running_.get();
    uint8_t shade = 0;
    if (outgoing_ && half > 0) {
        float t = showOld ? fadeElapsed_ / half : 1 - (fadeElapsed_ - half) / half;
        // The frames' steps add up to the middle give or take the float's rounding.
        if (std::fabs(fadeElapsed_ - half) < 1e-6f) t = 1;
        shade = uint8_t(std::clamp(t, 0.0f, 1.0f) * 255);
    }
    // At the middle of a fade the screen is black: the frame is cleared, not drawn and covered
    // (after a hold, the new scene's first frame, over all the pictures it draws at once).
    if (shade == 255) {
        target.endFrame();
        return;
    }
    if (scene) scene->visit(target, Transform{}, 255);
    if (shade > 0) target.fillRect({0, 0, visible_.width, visible_.height}, Transform{}, {0, 0, 0, shade});
    target.endFrame();
}

void Stage::reset() {
    pending_ = nullptr;
    waitingLayers_.clear();
    finishFade();
    if (running_) {
        RefPtr<Scene> old = std::move(running_);
        old->onExit();
        old->cleanup();
    }
    actions_.clear();
    scheduler_.clear();
    input_.reset();
    inputQueue_.clear();
    if (host_) host_->drain();
    AutoreleasePool::current().drain();
    ended_ = framesStopped_ = holdUntilReady_ = false;
    frameCount_ = 0;
    audio_ = std::make_unique<Silence>();
    setHost(std::make_unique<NoHost>());
    clock_ = std::make_unique<SystemClock>();
    store_ = std::make_unique<KeyValueStore>();
    renderer_.reset();
}

} // namespace stage
