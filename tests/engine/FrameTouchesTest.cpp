/*
 * Checks how the finger events of one frame are merged into fewer touch events, and how the merged
 * ones reach a scene's listeners. The table test needs no stage: it adds steps to a FrameTouches
 * and compares its pending events with the expected list. The stage test flushes two frames of
 * three fingers through real listeners, whose callbacks write to local logs that are compared at
 * the end.
 */
#include "StageFixture.h"

#include "stage/platform/desktop/FrameTouches.h"

using namespace stage;

namespace {

// One finger event as the window hears it.
struct Step {
    TouchPhase phase;
    int id;
    float x = 0;
};

// An event as the stage is handed it: the phase and the fingers with their x.
struct Heard {
    TouchPhase phase;
    std::vector<std::pair<int, float>> fingers;
    // Compares fingers as an ordered list, so a case fails on the wrong order as well as on wrong
    // ids or places.
    bool operator==(const Heard&) const = default;
};

// Reads the pending events without flushing, since a flush leaves none to look at. Every y is 0,
// so x alone tells places apart.
std::vector<Heard> gather(const std::vector<Step>& steps) {
    FrameTouches frame;
    for (const Step& s : steps)
        frame.add(s.phase, s.id, {s.x, 0});
    std::vector<Heard> out;
    for (const auto& e : frame.events()) {
        Heard h{e.phase, {}};
        for (const auto& [id, at] : e.points)
            h.fingers.push_back({id, at.x});
        out.push_back(h);
    }
    return out;
}

constexpr TouchPhase B = TouchPhase::Began, M = TouchPhase::Moved, E = TouchPhase::Ended;

} // namespace

TEST(FrameTouchesTest, FingersOfOnePhaseInAFrameBecomeOneEventInTheOrderEachFingerLivedIt) {
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::vector<Heard> heard;
    };
    // An event joins an earlier one of its phase unless that would reorder its own finger's life.
    // In the second case finger 2's landing joins finger 1's, ahead of the move to 5; in the
    // fifth, the landing at 9 stays separate because id 1 was lifted in between.
    const std::vector<Case> cases = {
        {"three fingers land", {{B, 1}, {B, 2}, {B, 3}}, {{B, {{1, 0}, {2, 0}, {3, 0}}}}},
        {"a move between two landings", {{B, 1}, {M, 1, 5}, {B, 2}}, {{B, {{1, 0}, {2, 0}}}, {M, {{1, 5}}}}},
        {"moves keep the last place", {{M, 1, 1}, {M, 2, 2}, {M, 1, 3}}, {{M, {{1, 3}, {2, 2}}}}},
        {"moved and lifted together",
         {{M, 1, 1}, {M, 2, 2}, {E, 1, 1}, {E, 2, 2}},
         {{M, {{1, 1}, {2, 2}}}, {E, {{1, 1}, {2, 2}}}}},
        {"a tap and the next landing on the same id",
         {{B, 1}, {E, 1}, {B, 1, 9}},
         {{B, {{1, 0}}}, {E, {{1, 0}}}, {B, {{1, 9}}}}},
        {"a move after a lift of the same id",
         {{B, 1}, {M, 1, 2}, {E, 1, 2}, {B, 1, 7}, {M, 1, 8}},
         {{B, {{1, 0}}}, {M, {{1, 2}}}, {E, {{1, 2}}}, {B, {{1, 7}}}, {M, {{1, 8}}}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gather(c.steps), c.heard) << c.what;
}

class FrameTouchesStageTest : public StageTest {};

TEST_F(FrameTouchesStageTest, OneByOneListenersHearEachFingerAloneAndTheAllAtOnceListenerTheRestTogether) {
    std::vector<std::string> log;
    auto addOneByOne = [&](const std::string& name, Rect box, bool swallow, int z) {
        Node* n = Node::create();
        n->setContentSize(box.size);
        n->setPosition(box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2);
        scene->addChild(n, z);
        auto* l = TouchOneByOne::create();
        l->setSwallowTouches(swallow);
        // Takes name and n by value, as the callback runs after addOneByOne has returned.
        // Returning false leaves the finger unclaimed, so its lift is not logged here either.
        l->onBegan = [&log, name, n](Touch* t) {
            if (!n->boundingBox().contains(t->getLocation())) return false;
            log.push_back(name + " began " + std::to_string(t->id));
            return true;
        };
        l->onEnded = [&log, name](Touch* t) { log.push_back(name + " ended " + std::to_string(t->id)); };
        n->addListener(l);
    };
    addOneByOne("button", {350, 350, 100, 100}, true, 5); // swallows what lands on it
    addOneByOne("watcher", {0, 0, 480, 853}, false, 4);   // hears everything, swallows nothing
    Node* game = Node::create();
    scene->addChild(game, 1);
    auto* all = TouchAllAtOnce::create();
    std::vector<std::string> lists;
    auto record = [&lists](const char* phase) {
        // Keeps only the pointer to phase, which is enough for the string literals passed below.
        return [&lists, phase](const std::vector<Touch*>& ts) {
            std::string ids = phase;
            for (Touch* t : ts)
                ids += " " + std::to_string(t->id);
            lists.push_back(ids);
        };
    };
    all->onBegan = record("began");
    all->onEnded = record("ended");
    game->addListener(all);

    // Three fingers land in one frame, one of them on the button, and lift in the next.
    FrameTouches frame;
    frame.add(TouchPhase::Began, 1, px(100, 400));
    frame.add(TouchPhase::Began, 2, px(400, 400));
    frame.add(TouchPhase::Began, 3, px(200, 100));
    frame.flush(Stage::get());
    EXPECT_TRUE(frame.events().empty());
    frames(1);
    frame.add(TouchPhase::Ended, 3, px(200, 100));
    frame.add(TouchPhase::Ended, 2, px(400, 400));
    frame.add(TouchPhase::Ended, 1, px(100, 400));
    frame.flush(Stage::get());
    frames(1);

    // Finger 2 is missing from the watcher's lines because the button, at the higher z, swallowed
    // it. Lifts follow the order they were added: 3, 2, 1.
    EXPECT_EQ(log, (std::vector<std::string>{"watcher began 1", "button began 2", "watcher began 3",
                                             "watcher ended 3", "button ended 2", "watcher ended 1"}));
    // One call a phase, without finger 2; the watcher's claim on 1 and 3 does not withhold them.
    EXPECT_EQ(lists, (std::vector<std::string>{"began 1 3", "ended 3 1"}));
}
