/*
 * Runs timed, instant and combined actions on a node and checks what the node looks like after
 * chosen frame times. A test builds an action with a create function and gives it to start(),
 * which uses up the frame in which the action is added; calls to frames() then move time on,
 * counted from zero. Many expected numbers rest on leftover time: a step that ends inside a frame
 * hands the rest of that frame to the step after it. The count of running actions tells whether an
 * action has ended and left its node.
 */
#include "ActionsFixture.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace stage;

TEST_F(ActionsTest, EachTimedActionAtItsMidPointAndEnd) {
    using Read = std::function<std::vector<float>(Node*)>;
    Read pos = [](Node* n) { return std::vector<float>{n->getPositionX(), n->getPositionY()}; };
    Read scale = [](Node* n) { return std::vector<float>{n->getScaleX(), n->getScaleY()}; };
    Read rotation = [](Node* n) { return std::vector<float>{n->getRotation()}; };
    Read opacity = [](Node* n) { return std::vector<float>{float(n->getOpacity())}; };
    Read color = [](Node* n) {
        Color3 c = n->getColor();
        return std::vector<float>{float(c.r), float(c.g), float(c.b)};
    };
    struct Case {
        const char* name;
        // A maker rather than a ready action, so that an action is created only when its own case
        // runs.
        std::function<Action*()> make;
        Read read;
        // Values at 0.5 s and at 1 s. ScaleBy multiplies but changes evenly: by 3 from scale 2 it
        // passes 4 on the way to 6. RotateTo 330 from 30 turns back by 60 degrees, passing 0, yet
        // ends reading 330 and not -30. FadeIn starts from the present opacity: 200 + 55 / 2 =
        // 227.5, read as 228.
        std::vector<float> mid, end;
    };
    // Every action lasts one second and starts from the state node() sets.
    std::vector<Case> cases = {
        {"MoveTo",
         [] {
             return MoveTo::create(1, {200, 300});
         },
         pos,
         {150, 200},
         {200, 300}},
        {"MoveBy",
         [] {
             return MoveBy::create(1, {40, -20});
         },
         pos,
         {120, 90},
         {140, 80}},
        {"ScaleTo", [] { return ScaleTo::create(1, 4); }, scale, {3, 3}, {4, 4}},
        {"ScaleTo x/y", [] { return ScaleTo::create(1, 4, 1); }, scale, {3, 1.5f}, {4, 1}},
        {"ScaleBy", [] { return ScaleBy::create(1, 3); }, scale, {4, 4}, {6, 6}},
        {"ScaleBy x/y", [] { return ScaleBy::create(1, 2, 0.5f); }, scale, {3, 1.5f}, {4, 1}},
        {"RotateTo", [] { return RotateTo::create(1, 90); }, rotation, {60}, {90}},
        {"RotateTo the short way", [] { return RotateTo::create(1, 330); }, rotation, {0}, {330}},
        {"RotateBy", [] { return RotateBy::create(1, -90); }, rotation, {-15}, {-60}},
        {"FadeTo", [] { return FadeTo::create(1, 100); }, opacity, {150}, {100}},
        {"FadeIn", [] { return FadeIn::create(1); }, opacity, {228}, {255}},
        {"FadeOut", [] { return FadeOut::create(1); }, opacity, {100}, {0}},
        {"TintTo",
         [] {
             return TintTo::create(1, {0, 200, 100});
         },
         color,
         {100, 150, 50},
         {0, 200, 100}},
        {"JumpBy",
         [] {
             // Half-way, the straight part has risen 10 and the arc is at its top of 50: 100 + 10
             // + 50 = 160. At the end the arc is back at 0 and only the 20 remains.
             return JumpBy::create(1, {100, 20}, 50, 1);
         },
         pos,
         {150, 160},
         {200, 120}},
        {"JumpBy twice",
         [] {
             // With two jumps the mid-point is the landing between them, so y is back at 100.
             return JumpBy::create(1, {100, 0}, 50, 2);
         },
         pos,
         {150, 100},
         {200, 100}},
        {"BezierTo",
         [] {
             // The node's own position is the first of the four curve points. At one half, x =
             // (100 + 3 * 100 + 3 * 300 + 300) / 8 = 200 and y = (100 + 3 * 200 + 3 * 200 + 100) /
             // 8 = 175.
             return BezierTo::create(1, {100, 200}, {300, 200}, {300, 100});
         },
         pos,
         {200, 175},
         {300, 100}},
        {"EaseOut",
         [] {
             // Progress is raised to 1 / rate: 0.5 ^ (1/2) = 0.7071 of the 100 units.
             return EaseOut::create(MoveTo::create(1, {200, 100}), 2);
         },
         pos,
         {170.7107f, 100},
         {200, 100}},
        {"EaseIn",
         [] {
             // Progress is raised to the rate: 0.5 ^ 2 = 0.25 of the 100 units.
             return EaseIn::create(MoveTo::create(1, {200, 100}), 2);
         },
         pos,
         {125, 100},
         {200, 100}},
        {"DelayTime", [] { return DelayTime::create(1); }, pos, {100, 100}, {100, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = node();
        start(n, c.make());
        frames(1, 0.5f);
        std::vector<float> mid = c.read(n);
        for (size_t i = 0; i < mid.size(); ++i)
            EXPECT_NEAR(mid[i], c.mid[i], 1e-3) << "mid-point, value " << i;
        EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
        frames(1, 0.5f);
        // No tolerance here, unlike at the mid-point: a finished action has to land on its target
        // exactly, whatever rounding came before.
        EXPECT_EQ(c.read(n), c.end);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
        n->removeFromParent();
    }
}

TEST_F(ActionsTest, SixtyFramesOfASixtiethFinishAOneSecondMove) {
    Node* n = node();
    start(n, MoveBy::create(1, {60, 0}));
    // Sixty float steps of 1/60 need not add up to exactly 1, and the move must still end on the
    // sixtieth frame, not one earlier or later.
    frames(59);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    frames(1);
    EXPECT_EQ(n->getPosition(), Vec2(160, 100));
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, SequencePassesLeftoverTimeToTheNextStep) {
    Node* n = node();
    int called = 0;
    start(n, Sequence::create(MoveBy::create(0.25f, {100, 0}), MoveBy::create(0.25f, {0, 100}),
                              CallFunc::create([&] { ++called; })));
    frames(1, 0.3f); // the whole first move and a fifth of the second
    EXPECT_NEAR(n->getPositionX(), 200, 1e-4);
    EXPECT_NEAR(n->getPositionY(), 120, 1e-4);
    EXPECT_EQ(called, 0);
    frames(1, 0.2f); // the second move ends, and the callback runs in the same frame
    EXPECT_EQ(n->getPosition(), Vec2(200, 200));
    EXPECT_EQ(called, 1);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, InstantAndZeroLengthStepsTakeNoTime) {
    Node* n = node();
    n->setVisible(false);
    start(n, Sequence::create(Place::create({0, 0}), Show::create(), MoveTo::create(0, {10, 10}),
                              MoveBy::create(0.5f, {100, 0}), Hide::create()));
    // One frame places the node at (0, 0), shows it, puts it at (10, 10) and still has its whole
    // 0.25 s for the last move: half of 100, so x = 60.
    frames(1, 0.25f);
    EXPECT_TRUE(n->isVisible());
    EXPECT_EQ(n->getPosition(), Vec2(60, 10));
    frames(1, 0.25f);
    EXPECT_FALSE(n->isVisible());
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, ToStepsInASequenceStartFromWhereTheStepBeforeLeftTheNode) {
    Node* n = node();
    start(n, Sequence::create(MoveTo::create(0.5f, {300, 100}), MoveTo::create(0.5f, {300, 300})));
    // The second move gets 0.25 s, half its time, so y = 200. It must read its start when its turn
    // comes: a start taken when the sequence began would be (100, 100) and give x = 200 here.
    frames(1, 0.75f);
    EXPECT_EQ(n->getPosition(), Vec2(300, 200));
}

TEST_F(ActionsTest, SpawnEndsWithItsLongestPartAndPassesOnWhatThatOneLeft) {
    Node* n = node();
    start(n, Sequence::create(Spawn::create(MoveBy::create(0.2f, {50, 0}), FadeTo::create(0.4f, 0)),
                              MoveBy::create(0.4f, {0, 40})));
    // The move is over after 0.2 s but the spawn goes on: the fade is 0.3 / 0.4 of the way from
    // 200 to 0, which is 50, and the next move has not begun.
    frames(1, 0.3f);
    EXPECT_EQ(n->getPosition(), Vec2(150, 100));
    EXPECT_EQ(n->getOpacity(), 50);
    frames(1, 0.3f); // 0.1 s ends the fade, 0.2 s goes to the second move
    EXPECT_EQ(n->getOpacity(), 0);
    EXPECT_NEAR(n->getPositionY(), 120, 1e-4);
}

// A move has to add its change to the position the node has now. If both wrote their own start
// plus offset, one would overwrite the other and the node would not drop the full 200, from 100 to
// -100.
TEST_F(ActionsTest, OverlappingMovesAddUp) {
    Node* n = node();
    start(n, MoveBy::create(0.2f, {0, -100}));
    frames(1, 0.1f);
    start(n, MoveBy::create(0.2f, {0, -100})); // a second drop while the first is under way
    frames(5, 0.1f);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    EXPECT_NEAR(n->getPositionY(), -100, 1e-3);
}

TEST_F(ActionsTest, RepeatRunsItsRoundsWithLeftoverTime) {
    Node* n = node();
    int rounds = 0;
    start(n, Repeat::create(
                 Sequence::create(MoveBy::create(0.1f, {10, 0}), CallFunc::create([&] { ++rounds; })), 3));
    // 0.25 s holds two rounds of 0.1 s and half of the third: 10 + 10 + 5 = 25 units. The next
    // frame needs only 0.05 s to end the last round.
    frames(1, 0.25f);
    EXPECT_EQ(rounds, 2);
    EXPECT_NEAR(n->getPositionX(), 125, 1e-3);
    frames(1, 0.1f);
    EXPECT_EQ(rounds, 3);
    EXPECT_NEAR(n->getPositionX(), 130, 1e-3);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    frames(3, 0.1f);
    EXPECT_EQ(rounds, 3);
}

TEST_F(ActionsTest, RepeatForeverGoesOnAndAnInstantRoundRunsOnceAFrame) {
    Node* n = node();
    int calls = 0;
    n->runAction(RepeatForever::create(MoveBy::create(0.5f, {10, 0})));
    start(n, RepeatForever::create(CallFunc::create([&] { ++calls; })));
    // The move gets two and a half rounds out of this frame, the callback a single call. A round
    // without length uses up no time, so repeating it until the time is gone would not end; it
    // runs once a frame, 3 calls for 3 frames.
    frames(1, 1.25f);
    frames(2);
    EXPECT_NEAR(n->getPositionX(), 100 + 10 * (1.25f + 2 / 60.0f) / 0.5f, 1e-3);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(n->getNumberOfRunningActions(), 2u);
}

TEST_F(ActionsTest, BlinkTogglesAndRestoresVisibilityAtTheEndAndWhenStopped) {
    struct Case {
        bool visibleBefore;
        float stopAfter; // seconds into a 1 s blink of 3; 0 lets it run out
    };
    for (Case c : std::vector<Case>{{true, 0}, {false, 0}, {true, 0.1f}}) {
        SCOPED_TRACE(testing::Message() << "visible " << c.visibleBefore << " stop " << c.stopAfter);
        Node* n = node();
        n->setVisible(c.visibleBefore);
        start(n, Blink::create(1, 3));
        int hidings = 0;
        bool was = n->isVisible();
        for (int f = 0; f < 60; ++f) {
            frames(1);
            if (was && !n->isVisible()) ++hidings;
            was = n->isVisible();
            // Frame 6 lies inside the first hidden stretch: a blink takes 1/3 s, so its hidden
            // half is 10 frames long.
            if (c.stopAfter > 0 && f + 1 == int(c.stopAfter * 60)) {
                ASSERT_FALSE(n->isVisible()); // the first hidden half
                n->stopAllActions();
                break;
            }
        }
        // For a node hidden to begin with, the last hiding is its own state coming back.
        if (c.stopAfter == 0) {
            EXPECT_EQ(hidings, 3);
        }
        EXPECT_EQ(n->isVisible(), c.visibleBefore);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
        n->removeFromParent();
    }
}

TEST_F(ActionsTest, AnimationShowsFramesInTurnAndLoops) {
    FrameNode* n = FrameNode::create();
    scene->addChild(n);
    start(n, Animate::create({"a", "b", "c"}, 0.1f, 2));
    frames(1, 0.05f);
    EXPECT_EQ(n->shown, std::vector<std::string>{"a"});
    // Eleven steps of 0.05 s reach 0.55 s of the 0.6 s. The node is told of a picture only when it
    // changes, so they give six names.
    frames(10, 0.05f);
    EXPECT_EQ(n->shown, (std::vector<std::string>{"a", "b", "c", "a", "b", "c"}));
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    frames(1, 0.05f);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(n->shown.size(), 6u); // the last frame stays
}

TEST_F(ActionsTest, AnimationThatFallsBehindShowsTheFrameOfNow) {
    FrameNode* n = FrameNode::create();
    scene->addChild(n);
    start(n, Sequence::create(Animate::create({"a", "b", "c"}, 0.1f, 2), Hide::create()));
    // 0.45 s is picture 4 counted from 0, and 4 mod 3 = 1 is "b" in the second loop. The pictures
    // passed over are not shown.
    frames(1, 0.45f);
    EXPECT_EQ(n->shown, (std::vector<std::string>{"b"}));
    // Going past the end at 0.6 s still shows the last picture before Hide gets its turn.
    frames(1, 1.0f);
    EXPECT_EQ(n->shown, (std::vector<std::string>{"b", "c"}));
    EXPECT_FALSE(n->isVisible());
}

TEST_F(ActionsTest, AnimationLoopsForEver) {
    FrameNode* n = FrameNode::create();
    scene->addChild(n);
    start(n, Animate::create({"water1.png", "water2.png"}, 0.3f, Animate::kForever));
    frames(600); // ten seconds: 33 whole frames of the animation, then part of the 34th
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    ASSERT_EQ(n->shown.size(), 34u);
    for (size_t i = 0; i < n->shown.size(); ++i)
        EXPECT_EQ(n->shown[i], i % 2 ? "water2.png" : "water1.png") << "frame " << i;
}

TEST_F(ActionsTest, AnimationOnANodeThatCannotShowFramesLogsAndPassesItsTime) {
    expectErrors = true;
    Node* n = node();
    // A plain Node is no FrameTarget, so there is nowhere to show the picture; that must not hold
    // up the steps after it.
    start(n, Sequence::create(Animate::create({"a"}, 0.1f), Hide::create()));
    frames(1, 0.1f);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("\"a\""), std::string::npos);
    EXPECT_FALSE(n->isVisible());
}

TEST_F(ActionsTest, BadArgumentsGiveNoActionAndALogLine) {
    expectErrors = true;
    // Zero loops is refused, so kForever has to be some other value. A duration of 0 is accepted
    // elsewhere, but a negative or infinite one is not.
    struct Case {
        const char* name;
        std::function<Action*()> make;
    };
    std::vector<Case> cases = {
        {"no frames", [] { return Animate::create({}, 0.1f); }},
        {"no delay", [] { return Animate::create({"a"}, 0); }},
        {"no loops", [] { return Animate::create({"a"}, 0.1f, 0); }},
        {"negative duration",
         [] {
             return MoveBy::create(-1, {1, 1});
         }},
        {"endless duration", [] { return FadeOut::create(INFINITY); }},
        {"no blinks", [] { return Blink::create(1, 0); }},
        {"nothing to ease", [] { return EaseOut::create(nullptr, 2); }},
        {"zero rate", [] { return EaseOut::create(DelayTime::create(1), 0); }},
        {"nothing to repeat", [] { return Repeat::create(nullptr, 2); }},
        {"no callback", [] { return CallFunc::create(CallFunc::Callback{}); }},
    };
    for (const auto& c : cases) {
        errors.clear();
        EXPECT_EQ(c.make(), nullptr) << c.name;
        EXPECT_EQ(errors.size(), 1u) << c.name;
    }
}

TEST_F(ActionsTest, SequenceLeavesOutAMissingPart) {
    Node* n = node();
    // The create functions return null for bad arguments, so a null can end up in such a list; the
    // parts around it must still run in order.
    start(n, Sequence::create({MoveBy::create(0.1f, {10, 0}), nullptr, Hide::create()}));
    frames(1, 0.1f);
    EXPECT_EQ(n->getPosition(), Vec2(110, 100));
    EXPECT_FALSE(n->isVisible());
}
