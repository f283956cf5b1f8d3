#pragma once

// The results layer over a finished probe level, built the way the continue dialog builds it.
#include "level/FrameworkFixture.h"

#include "level/GameLayer.h"

#include "stage/scene/BitmapLabel.h"

class ResultsFixture : public FrameworkFixture {
protected:
    // Level L played to a score of counter times its multiplier; every level's stars are at 200,
    // 400, 600, 800 and 1000 and its crown at 1200.
    GameLayer* showResults(int level, int counter) {
        ProbeGame* game = playLevel(level);
        game->counter = counter;
        frames(1);
        game->pauseDelegate();
        GameLayer* layer = GameLayer::create(game, game->getScore(), level, game->getTargetCopy());
        EXPECT_NE(layer, nullptr);
        game->getParent()->addChild(layer, 10);
        frames(1);
        return layer;
    }
    // Runs until the buttons have slid in (or ten seconds went by).
    void untilButtons(GameLayer* layer) {
        for (int n = 0; n < 600 && !layer->areButtonsActive(); ++n)
            frames(1);
        ASSERT_TRUE(layer->areButtonsActive());
    }
    // A button of the sliding button layer (102 retry, 103 next).
    stage::Node* button(int tag) const {
        GameLayer* layer = running<GameLayer>();
        stage::Node* buttons = layer ? layer->getChildByTag(119) : nullptr;
        return buttons ? buttons->getChildByTag(tag) : nullptr;
    }
    // Taps a sprite button and waits for it to shrink back and act.
    void press(const stage::Node* node) {
        tapOn(node);
        frames(4);
    }
    std::string labelText(int tag) const {
        auto* label = dynamic_cast<stage::BitmapLabel*>(findTag(tag, running<GameLayer>()));
        return label ? label->getString() : "<none>";
    }
    float H() const { return stage::Stage::get().getVisibleSize().height; }
};
