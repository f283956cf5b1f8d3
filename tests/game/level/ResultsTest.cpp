/*
 * Plays a level to a chosen score, lays the results layer over it, and checks what is stored,
 * shown, played and sent to the host. The score picks the stars, and the stars together with the
 * highest unlocked level pick the buttons. Saving happens while the layer is built; the count-up,
 * the icons and the sliding buttons follow over later frames, so the tests step frames before they
 * look at those. Model values and slots go by class number, and level 2 belongs to class 3, which
 * is why its results turn up in Levelstar3, HistoryNum3 and slot 29.
 */
#include "level/ResultsFixture.h"

#include "support/ScreenBox.h"

#include "stage/audio/null/NullAudio.h"
#include "stage/runtime/Stage.h"

using namespace stage;

namespace {

using ResultsTest = ResultsFixture;

TEST_F(ResultsTest, BuildingRecordsAtOnceAndAsksTheHostForTheClockAndAnAdvertisement) {
    // This value comes back as the text "12" in the second JavaCmd call below.
    GameKeys::setAdTime3(12);
    clearRecords();
    showResults(2, 3);
    DataModel* model = DataModel::getInstance();
    // Level 2 multiplies by 200, so a counter of 3 gives 600 points, exactly the third star's
    // threshold.
    EXPECT_EQ(model->getLevelstar3(), 3);
    EXPECT_EQ(slot(2), 3);
    EXPECT_EQ(model->getTimeover(), 1);
    EXPECT_EQ(model->getGamelevel(), 0);
    EXPECT_EQ(model->getGamenode(), nullptr);
    // Other host calls are skipped, but the order of the JavaCmd calls is kept, so swapping the
    // two requests fails the comparison.
    std::vector<std::pair<int, std::string>> sent;
    for (const auto& c : hostCalls())
        if (c.method == "JavaCmd")
            sent.push_back({std::get<int>(c.args[0]), std::get<std::string>(c.args[1])});
    EXPECT_EQ(sent, (std::vector<std::pair<int, std::string>>{{2, ""}, {1, "12"}}));
}

TEST_F(ResultsTest, AScoreWithoutAStarShowsTheFailureFrameAndRecordsNoBest) {
    GameLayer* layer = showResults(1, 1); // 100 points, below the first star
    EXPECT_NE(withFrame("TiaoZhanShiBaiKuang.png"), nullptr);
    EXPECT_EQ(withFrame("TiaoZhanChengGoDi.png"), nullptr);
    EXPECT_EQ(findTag(10099, layer), nullptr);
    // The count-up sound has to be started as a loop; a single play of the same file does not
    // count.
    bool looping = false;
    for (const auto& c : audioCalls())
        looping |= c.call == "playEffect" && c.file == "number_music.mp3" && c.loop;
    EXPECT_TRUE(looping);

    // The score and the records are read only after the count-up has had its time, so a best
    // written late would be noticed too.
    untilButtons(layer);
    EXPECT_EQ(layer->getShownScore(), 100);
    EXPECT_EQ(DataModel::getInstance()->getHistoryNum1(), 0);
    // An empty slot is stricter than a zero in the model: a failed level must not write its best
    // at all.
    EXPECT_EQ(slot(27), std::nullopt);
    ASSERT_NE(button(102), nullptr);
    EXPECT_EQ(button(103), nullptr);
    // A lone retry button after a failure sits lower than after a success. The second term is zero
    // on a screen 854 high; at 1040 the sum is about 269.6 + 62 = 331.6.
    EXPECT_FLOAT_EQ(button(102)->getPositionY(), H() * 7 / 27 + (H() - 854) / 3);
    EXPECT_EQ(countFrame("XingXingTuBiao_1.png"), 0);
    // A failed level still counts as played.
    EXPECT_EQ(GameKeys::gamePlayTimes(), 1);
}

TEST_F(ResultsTest, TheScoreCountsUpInStepsOf100OrOf200From10000) {
    struct Case {
        int counter, step, score;
    };
    // Level 2 gives 200 points per count: 3 makes 600, 51 makes 10200 and 50 makes exactly 10000,
    // which already takes the larger step.
    for (Case c : {Case{3, 100, 600}, Case{51, 200, 10200}, Case{50, 200, 10000}}) {
        SCOPED_TRACE(c.score);
        GameLayer* layer = showResults(2, c.counter);
        int before = layer->getShownScore(), steps = 0;
        // showResults has run one frame with the layer in place, so the first step is already on
        // show.
        EXPECT_EQ(before, c.step);
        // The bound on steps ends the loop if the count-up stalls; the comparison after the loop
        // then reports the score it stopped at.
        while (layer->getShownScore() < c.score && steps < 1000) {
            frames(1);
            // A frame may leave the score as it was, but it may not add more than one step or run
            // past the final score.
            EXPECT_LE(layer->getShownScore() - before, c.step);
            EXPECT_LE(layer->getShownScore(), c.score);
            before = layer->getShownScore();
            ++steps;
        }
        EXPECT_EQ(layer->getShownScore(), c.score);
        EXPECT_EQ(labelText(10099), std::to_string(c.score));
        bool stopped = false;
        for (const auto& call : audioCalls())
            stopped |= call.call == "stopEffect";
        EXPECT_TRUE(stopped);
    }
}

// Five stars open the next level when the highest unlocked one was played; with four stars a next
// button appears only if a later level is already open. The picture that announces a new course
// needs both the highest level and a first-five-stars flag that is still set.
TEST_F(ResultsTest, TheButtonsDependOnTheStarsAndTheHighestUnlockedLevel) {
    struct Case {
        const char* name;
        int level, unlocked, counter;
        bool first5Before;
        float retryAt;    // in 27ths of the height
        const char* next; // null: no next button
        bool first5After;
    };
    // The flag is true until five stars are reached on the highest unlocked level. Level 7 with 9
    // unlocked therefore keeps it even after five stars, while level 18 with 18 unlocked loses it.
    for (Case c : {
             Case{"four stars, highest", 2, 2, 4, true, 11, nullptr, true},
             Case{"four stars, earlier", 2, 5, 4, true, 12, "TiaoZhanXiaYiGuan.png", true},
             Case{"first five stars, highest", 18, 18, 5, true, 12, "KaiQiXinGuanQia.png", false},
             Case{"five stars again, highest", 18, 18, 5, false, 12, "TiaoZhanXiaYiGuan.png", false},
             Case{"first five stars, earlier", 7, 9, 5, true, 12, "TiaoZhanXiaYiGuan.png", true},
         }) {
        SCOPED_TRACE(c.name);
        DataModel::getInstance()->setUnboxlocknum(c.unlocked);
        GameKeys::setFirst5StarLevel(c.level, c.first5Before);
        GameLayer* layer = showResults(c.level, c.counter);
        ASSERT_NE(button(102), nullptr);
        // Without a next button retry sits at 11/27 of the height; with one it moves up to 12/27
        // and leaves 9/27 to the next button.
        EXPECT_FLOAT_EQ(button(102)->getPositionY(), H() * c.retryAt / 27);
        if (c.next) {
            ASSERT_NE(button(103), nullptr);
            EXPECT_EQ(button(103)->describeFrame(), c.next);
            EXPECT_FLOAT_EQ(button(103)->getPositionY(), H() * 9 / 27);
        } else {
            EXPECT_EQ(button(103), nullptr);
        }
        EXPECT_EQ(GameKeys::isFirst5StarLevel(c.level), c.first5After);
        // The buttons exist from the start, so their places can be checked at once, but their
        // layer stays hidden until it slides in and comes to rest at y 0.
        EXPECT_FALSE(findTag(119, layer)->isVisible());
        untilButtons(layer);
        EXPECT_TRUE(findTag(119, layer)->isVisible());
        EXPECT_FLOAT_EQ(findTag(119, layer)->getPositionY(), 0);
    }
}

TEST_F(ResultsTest, StarsAndTheCrownComeOneByOneAndTheLabelSaysWhatWasReached) {
    struct Case {
        int counter;
        const char* label;
        int icons;
        bool fiveStarSound;
    };
    // On level 2 these counters make 600, 1000 and 1200 points: three stars, five stars, and five
    // stars with the crown as a sixth icon.
    for (Case c :
         {Case{3, "tt1_star3", 3, false}, Case{5, "tt1_star5", 5, true}, Case{6, "tt1_star6", 6, true}}) {
        SCOPED_TRACE(c.label);
        // The sounds and host calls counted below must come from this pass alone.
        clearRecords();
        GameLayer* layer = showResults(2, c.counter);
        untilButtons(layer);
        int icons = 0;
        for (int i = 1; i <= 5; ++i)
            icons += countFrame("XingXingTuBiao_" + std::to_string(i) + ".png");
        icons += countFrame("HuanggGuanTuBiao.png");
        EXPECT_EQ(icons, c.icons);
        std::vector<uint64_t> at;
        for (const auto& call : audioCalls())
            if (call.call == "playEffect" && call.file == "star_music.mp3") at.push_back(call.frame);
        ASSERT_EQ(at.size(), size_t(c.icons));
        // At 60 frames a second 18 frames are 0.3 s. Only the gaps are checked, not when the first
        // icon appears.
        for (size_t i = 1; i < at.size(); ++i)
            EXPECT_EQ(at[i] - at[i - 1], 18u) << "icon " << i + 1; // 0.3 s apart
        EXPECT_EQ(played("fivestar_music.mp3"), c.fiveStarSound);
        ASSERT_EQ(hostCallsOf("talkingDataStar"), 1);
        for (const auto& call : hostCalls())
            if (call.method == "talkingDataStar") {
                EXPECT_EQ(std::get<std::string>(call.args[0]), c.label);
                EXPECT_EQ(std::get<int>(call.args[1]), 2);
            }
    }
    // Clearing the records between passes leaves the play counter alone, so three results add up
    // to three.
    EXPECT_EQ(GameKeys::gamePlayTimes(), 3);
}

TEST_F(ResultsTest, ANewBestIsRecordedShownAndCelebrated) {
    struct Case {
        int stored;
        bool newBest;
    };
    // The layer reaches 600 points both times: above a best of 300, below one of 5000.
    for (Case c : {Case{300, true}, Case{5000, false}}) {
        SCOPED_TRACE(c.stored);
        DataModel::getInstance()->setHistoryNum3(c.stored);
        GameLayer* layer = showResults(2, 3); // 600
        EXPECT_EQ(labelText(1100), std::to_string(c.stored));
        int stars = 0;
        // The celebration's stars are looked for after each of the 240 frames (four seconds) and
        // the largest number is kept, because they need not be there any more at the end.
        for (int n = 0; n < 240; ++n) {
            frames(1);
            for (int i = 1; i <= 5; ++i)
                stars = std::max(stars, countFrame("star" + std::to_string(i) + ".png"));
        }
        EXPECT_EQ(layer->isNewBest(), c.newBest);
        EXPECT_EQ(labelText(1100), std::to_string(c.newBest ? 600 : c.stored));
        EXPECT_EQ(DataModel::getInstance()->getHistoryNum3(), c.newBest ? 600 : c.stored);
        // Setting the best in the model does not fill its slot, so an empty slot shows that the
        // layer wrote nothing in the second case.
        EXPECT_EQ(slot(29), c.newBest ? std::optional(600) : std::nullopt);
        EXPECT_EQ(withFrame("newrecord.png") != nullptr, c.newBest);
        EXPECT_EQ(stars > 0, c.newBest);
        // Without this the 600 saved by the first pass would still be in the slot when the second
        // expects it empty.
        store().remove(slotKey(29));
    }
}

// The new-record badge joins the stars and the crown on the panel: at every height it stands
// clear of each of them and of the close button.
TEST_F(ResultsTest, TheRecordBadgeClearsTheStarsTheCrownAndTheCloseButton) {
    // Eight passes use levels 1 to 8, one each, so no best from an earlier pass can keep the badge
    // away.
    int level = 1;
    for (int h : {640, 720, 854, 1040})
        for (int counter : {9, 12}) { // four stars; five and the crown
            SCOPED_TRACE(std::to_string(h) + " high, score " + std::to_string(counter * 100));
            Stage::get().setWindowPixels(480, h);
            GameLayer* layer = showResults(level++, counter);
            ASSERT_TRUE(waitUntil([&] { return withFrame("newrecord.png", layer) != nullptr; }));
            // Measured earlier, the badge's box would still be too large and could touch pieces
            // that it clears at rest.
            advance(0.6f); // grown in from three times its size
            Rect badge = screenBox(withFrame("newrecord.png", layer));
            std::vector<std::string> pieces{"overclose.png", "XingXingTuBiao_1.png", "XingXingTuBiao_2.png",
                                            "XingXingTuBiao_3.png", "XingXingTuBiao_4.png"};
            // These two icons exist only with the higher score; looking for them after four stars
            // would find nothing.
            if (counter == 12) pieces.insert(pieces.end(), {"XingXingTuBiao_5.png", "HuanggGuanTuBiao.png"});
            for (const std::string& piece : pieces) {
                Node* node = withFrame(piece, layer);
                ASSERT_NE(node, nullptr) << piece;
                EXPECT_FALSE(badge.intersects(screenBox(node))) << piece;
            }
        }
}

// Another process opening the file the moment the layer is built finds the whole result there.
TEST_F(ResultsTest, TheWholeResultIsInTheFileBeforeTheLayerShowsIt) {
    DataModel* model = DataModel::getInstance();
    model->setUnboxlocknum(2);
    model->setCrownNumAll(1);
    // A second store on the same file sees only what has really been written, not what the game's
    // own store may still hold in memory.
    stage::KeyValueStore reader;
    ASSERT_TRUE(reader.open(store().path()));
    GameLayer* layer = showResults(2, 7); // 1400: five stars and the crown
    EXPECT_EQ(layer->getShownScore(), 100) << "the count-up has only begun";
    // Two of the values are one more than what was set above: the crown total goes from 1 to 2,
    // and the highest unlocked level from 2 to 3 because five stars were reached on it.
    const std::pair<const char*, std::string> expected[] = {
        {"MyGame2", "5"},  {"MyGame20", "5"}, {"MyGame29", "1400"},
        {"MyGame68", "1"}, {"MyGame84", "2"}, {"MyGame18", "3"},
    };
    for (const auto& [key, value] : expected)
        EXPECT_EQ(reader.getText(key, "<none>"), value) << key;
    EXPECT_EQ(reader.getInt(GameKeys::kGamePlayTimes), 1);
    // The fallback is true, so false can only come from a stored value.
    EXPECT_FALSE(reader.getBool(GameKeys::first5StarKey(2), true));
    EXPECT_EQ(labelText(1100), "0") << "the old best shows until the count-up ends";
}

} // namespace
