#pragma once

#include "StageFixture.h"
#include "stage/actions/Actions.h"

#include <string>
#include <vector>

// A node that records the frames an animation shows, standing in for a sprite.
class FrameNode : public stage::Node, public stage::FrameTarget {
public:
    static FrameNode* create() { return stage::make<FrameNode>(); }
    void showFrame(const std::string& name) override { shown.push_back(name); }
    std::vector<std::string> shown;
};

// Reports its own destruction, to see when a removed node really goes.
class WatchedNode : public stage::Node {
public:
    static WatchedNode* create(bool* gone) {
        WatchedNode* n = stage::make<WatchedNode>();
        n->gone_ = gone;
        return n;
    }
    ~WatchedNode() override { *gone_ = true; }

private:
    bool* gone_ = nullptr;
};

class ActionsTest : public StageTest {
protected:
    // A node in the running scene at (100, 100), scale 2, turned 30 degrees, opacity 200,
    // coloured (200, 100, 0).
    stage::Node* node() {
        stage::Node* n = stage::Node::create();
        n->setPosition(100, 100);
        n->setScale(2);
        n->setRotation(30);
        n->setOpacity(200);
        n->setColor({200, 100, 0});
        scene->addChild(n);
        return n;
    }
    // Runs the action and lets the frame in which it was added pass: from then on each frame
    // steps it by that frame's time.
    void start(stage::Node* n, stage::Action* action) {
        n->runAction(action);
        frames(1);
    }
};
