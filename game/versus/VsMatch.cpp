/*
 * Runs the shared course of a two-player match as a chain of callbacks: each sign's action ends by
 * calling the next step, from the round banner to the opening of play, and from a won round to the
 * next banner or the result panel. inputLocked ties the chain together: it is true from the start
 * until delego() and again from roundWon(), so it also marks a round as decided. The derived game
 * is reached only through the virtual hooks, which get touches and keys already filtered here.
 * Nodes are found again by tag rather than kept in pointers, so a picture that could not be made
 * is skipped and the chain goes on.
 */
#include "versus/VsMatch.h"

#include "level/StarBurst.h"
#include "menus/MenuParts.h"
#include "state/DataModel.h"
#include "ui/Screens.h"
#include "ui/SpriteButton.h"

#include "stage/actions/Actions.h"
#include "stage/assets/FrameCache.h"
#include "stage/audio/Audio.h"
#include "stage/base/Log.h"
#include "stage/runtime/Stage.h"
#include "stage/scene/Menu.h"
#include "stage/scene/Sprite.h"

#include <tuple>

using namespace stage;

namespace {
constexpr float kQuarterTurn = -90;
// Indexed by a side's win count, so an index must stay within 0 to 2.
const char* const kDigits[] = {"zeronum.png", "onenum.png", "twonum.png"};

void playEffect(const char* file) {
    Stage::get().audio().playEffect(file, false);
}
} // namespace

// The look is stored and the sheets are loaded before buildRound(), because buildFrame() needs
// both. roundgo() comes last, as it starts the chain on a finished round. If the base layer fails,
// nothing has been changed yet.
bool VsMatch::initMatch(const MatchLook& look) {
    if (!Layer::init()) return false;
    look_ = look;
    inputLocked = true;
    roundNum = 1;
    bottomWins = topWins = starTicks = 0;
    DataModel* model = DataModel::getInstance();
    model->setGamelevel(look_.level);
    model->setGamenode(this);
    // The two-player menu has these loaded; a restart straight from the pause layer relies on it too.
    for (const char* sheet : {"gameresVS.plist", "menuimage2.plist"})
        FrameCache::get().loadSheet(sheet);
    addListeners();
    startMusic();
    buildRound();
    roundgo();
    return true;
}

void VsMatch::addListeners() {
    auto* touches = TouchAllAtOnce::create();
    touches->onBegan = [this](const std::vector<Touch*>& t) { onBegan(t); };
    touches->onMoved = [this](const std::vector<Touch*>& t) {
        if (!inputLocked) playersMoved(t);
    };
    touches->onEnded = [this](const std::vector<Touch*>& t) { onEnded(t); };
    // A cancelled touch counts as a lifted one, so the game still hears the end of a pull or hold.
    touches->onCancelled = touches->onEnded;
    addListener(touches);
    auto* keys = KeyListener::create();
    keys->onReleased = [this](Key key) {
        if (key != Key::Menu) onPausecall();
    };
    keys->onKey = [this](const KeyEvent& e) { onKeyEvent(e); };
    addListener(keys);
}

// The pictures are placed by fractions of the screen. The score plate sits at 12/20 of the height,
// which is 48/80, so the digits at 45/80 and 51/80 lie 3/80 below and above its centre. The tags
// given here are what setDigit(), showKeys() and beforePause() look up later.
void VsMatch::buildFrame() {
    const float w = W(), h = H();
    if (Sprite* pause = menuparts::addFrame(this, "pausebutton.png", {w / 8, h * 8 / 20}, 2, kTagPauseButton))
        pause->setRotation(90);
    menuparts::addFrame(this, "vsscore.png", {w / 8, h * 12 / 20}, 3);
    menuparts::addFrame(this, kDigits[std::min(bottomWins, 2)], {w / 8, h * 45 / 80}, look_.lowerDigitZ,
                        look_.lowerDigitTag);
    menuparts::addFrame(this, kDigits[std::min(topWins, 2)], {w / 8, h * 51 / 80}, look_.upperDigitZ,
                        look_.upperDigitTag);
    // The players' keys, beside each side, for when two share a keyboard. They are read on an
    // upright desktop window, so they are not turned; the signs and the game-over panel cover them.
    for (auto [frame, at, tag] : {std::tuple{"keycap_a.png", look_.upperKeyAt, kTagUpperKey},
                                  std::tuple{"keycap_l.png", look_.lowerKeyAt, kTagLowerKey}})
        if (Sprite* cap = menuparts::addFrame(this, frame, at, 9, tag)) cap->setVisible(keysShown_);
}

// The scan stops at the pause button, so later touches of the same event are dropped: for one
// player touch, one on the button and another player touch, only the first is returned.
std::vector<Touch*> VsMatch::beforePause(const std::vector<Touch*>& touches, bool& onPause) const {
    onPause = false;
    std::vector<Touch*> players;
    Node* pause = getChildByTag(kTagPauseButton);
    for (Touch* t : touches) {
        if (isInSprite(t, pause)) {
            onPause = true;
            break;
        }
        players.push_back(t);
    }
    return players;
}

// The key caps are hidden before the lock is checked, so a touch during the signs hides them too.
void VsMatch::onBegan(const std::vector<Touch*>& touches) {
    showKeys(false);
    if (inputLocked) return;
    bool onPause = false;
    std::vector<Touch*> players = beforePause(touches, onPause);
    if (!players.empty()) playersBegan(players);
    if (onPause) SpriteButton::press(getChildByTag(kTagPauseButton));
}

// Unlike onBegan(), this runs while input is locked, so a finger lifted after the round was
// decided still reaches playersEnded(). A game must therefore accept an end without a matching
// start. Pausing happens on the lift, and no longer once the match is over.
void VsMatch::onEnded(const std::vector<Touch*>& touches) {
    bool onPause = false;
    std::vector<Touch*> players = beforePause(touches, onPause);
    if (!players.empty()) playersEnded(players);
    if (onPause && !over_) SpriteButton::release(getChildByTag(kTagPauseButton), [this] { onPausecall(); });
}

// held_ is updated before the lock is checked. A key pressed during the signs is thus remembered
// but not passed on, and must be let go and pressed again to count. Its release is still passed
// on, so playerKey() can get a release without a press.
void VsMatch::onKeyEvent(const KeyEvent& e) {
    const bool upper = e.name == "a", lower = e.name == "l";
    if (!lower && !upper) return;
    showKeys(!over_);
    const bool pressed = e.phase == KeyPhase::Pressed;
    // A key that is already down gives no second press until it is let go.
    if (pressed ? !held_.insert(e.name).second : held_.erase(e.name) == 0) return;
    if (pressed && inputLocked) return;
    playerKey(lower ? Side::Lower : Side::Upper, pressed);
}

void VsMatch::resumed(bool) {
    // A name left in here would make that key's next press look like a repeat, and it would be
    // ignored.
    held_.clear();
}

// The state is kept as well as applied, so that caps built later by buildFrame() start with the
// same visibility.
void VsMatch::showKeys(bool on) {
    keysShown_ = on;
    for (int tag : {kTagLowerKey, kTagUpperKey})
        if (Node* label = getChildByTag(tag)) label->setVisible(on);
}

// The banner starts just below the bottom edge, rises for 1 s and fades for 1 s. Without its
// picture the ready sign follows at once.
void VsMatch::roundgo() {
    Sprite* banner =
        Sprite::createWithFrame("round" + std::to_string(std::clamp(roundNum, 1, kRounds)) + ".png");
    if (!banner) {
        readyGo();
        return;
    }
    const float w = W(), h = H();
    banner->setPosition(w / 2, -banner->getContentSize().height / 2);
    addChild(banner, 10);
    banner->runAction(Sequence::create(MoveTo::create(1.0f, {w / 2, h / 2}), FadeOut::create(1.0f),
                                       CallFunc::create([this](Node* n) {
                                           // The banner may remove itself here because a node
                                           // stays alive until its own callback returns.
                                           n->removeFromParent();
                                           readyGo();
                                       })));
}

// The sign is turned a quarter, so its width is its height on screen: half the width puts it just
// inside the bottom edge.
void VsMatch::readyGo() {
    playEffect("readygo_music.mp3");
    Sprite* ready = Sprite::createWithFrame("ready.png");
    if (!ready) {
        deleready(nullptr);
        return;
    }
    const float w = W(), h = H();
    ready->setRotation(kQuarterTurn);
    ready->setPosition(w / 2, ready->getContentSize().width / 2);
    addChild(ready, look_.signZ);
    ready->runAction(Sequence::create(MoveTo::create(0.6f, {w / 2, h / 2}), DelayTime::create(0.5f),
                                      CallFunc::create([this](Node* n) { deleready(n); })));
}

// A null sign means the picture was missing and there is nothing to remove; delego() and
// vswincall() follow the same rule.
void VsMatch::deleready(Node* ready) {
    if (ready) ready->removeFromParent();
    Sprite* go = Sprite::createWithFrame("go.png");
    if (!go) {
        delego(nullptr);
        return;
    }
    const float w = W(), h = H();
    go->setRotation(kQuarterTurn);
    // It waits in the middle, then moves up until its centre is half its turned length above the
    // top edge, which takes it fully out of view.
    go->setPosition(w / 2, h / 2);
    addChild(go, look_.signZ);
    go->runAction(Sequence::create(DelayTime::create(0.3f),
                                   MoveTo::create(0.3f, {w / 2, h + go->getContentSize().width / 2}),
                                   CallFunc::create([this](Node* n) { delego(n); })));
}

// With all pictures present this comes 3.7 s after roundgo(): 2 s of banner, 1.1 s of ready and
// 0.6 s of go. Input opens before startPlay(), since roundWon() ignores a win while it is locked.
void VsMatch::delego(Node* go) {
    if (go) go->removeFromParent();
    inputLocked = false;
    startPlay();
}

void VsMatch::roundWon(Side winner) {
    if (inputLocked) return; // the round is already decided
    stopPlay();
    inputLocked = true;
    (winner == Side::Upper ? topWins : bottomWins) += 1;
    roundNum += 1;
    playEffect("vsmodelmusic1.wav");
    // The winner is captured by value, as the call comes a second after this method has returned.
    scheduleOnce([this, winner](float) { musicOver(winner); }, 1.0f, "musicOver");
}

// A missing digit only skips the display; the count itself was already raised in roundWon().
void VsMatch::setDigit(Side side) {
    const bool upper = side == Side::Upper;
    auto* digit = dynamic_cast<Sprite*>(getChildByTag(upper ? look_.upperDigitTag : look_.lowerDigitTag));
    if (!digit) return;
    digit->setFrame(kDigits[std::clamp(upper ? topWins : bottomWins, 0, 2)]);
    digit->runAction(Sequence::create(ScaleTo::create(0.2f, 1.5f), ScaleTo::create(0.2f, 1.0f)));
}

void VsMatch::musicOver(Side winner) {
    setDigit(winner);
    const float w = W(), h = H();
    Sprite* sign =
        menuparts::addFrame(this, "vswin.png", {w / 2, winner == Side::Upper ? h * 3 / 4 : h / 4}, 10);
    if (!sign) {
        vswincall(nullptr);
        return;
    }
    sign->setScale(3.0f);
    sign->runAction(Sequence::create(ScaleTo::create(0.5f, 1.0f), DelayTime::create(1.0f),
                                     CallFunc::create([this](Node* n) { vswincall(n); })));
}

// At 1:1 neither side has two wins, so a third round follows; at 2:0 or 2:1 the match ends. Input
// stays locked from roundWon() on, so the game can clear and rebuild its round undisturbed.
void VsMatch::vswincall(Node* sign) {
    if (sign) sign->removeFromParent();
    if (bottomWins >= kWinsNeeded || topWins >= kWinsNeeded) {
        gameover();
        return;
    }
    prepareNextRound();
    roundgo();
}

void VsMatch::gameover() {
    // Set first, because it keeps the pause button from opening the pause layer and the key caps
    // from showing again.
    over_ = true;
    showKeys(false);
    logInfo("two-player match " + std::to_string(look_.level) + " over: upper " + std::to_string(topWins) +
            ", lower " + std::to_string(bottomWins));
    auto* panel = ColorLayer::create({0, 0, 0, 150}, W(), H());
    panel->setScale(0);
    addChild(panel, look_.panelZ, kTagPanel);
    panel->runAction(
        Sequence::create(ScaleTo::create(0.2f, 1.0f), CallFunc::create([this] { winTilecall(); })));
}

void VsMatch::winTilecall() {
    Node* panel = getChildByTag(kTagPanel);
    if (!panel) return;
    playEffect("fivestar_music.mp3");
    // The picture is chosen by the side with fewer wins. The counts cannot be equal here, as the
    // match ends when one side reaches two.
    const char* title = topWins < bottomWins ? "winfalse_up.png" : "winfalse_down.png";
    if (Sprite* result = menuparts::addFrame(panel, title, {W() / 3, H() / 2}, 1)) {
        result->setScale(1.5f);
        result->runAction(Sequence::create(ScaleTo::create(0.5f, 1.0f), DelayTime::create(0.5f),
                                           CallFunc::create([this] { outMenu(); })));
    } else {
        outMenu();
    }
    // Started beside the result picture's own action, so the stars fly while the picture shrinks;
    // the buttons follow after 1 s.
    schedule([this](float dt) { starAction(dt); }, "starAction", 0.1f);
}

// The buttons are children of the panel, which covers the screen from its origin, so screen
// fractions serve as their positions.
void VsMatch::outMenu() {
    Node* panel = getChildByTag(kTagPanel);
    auto* restart =
        ImageButton::createWithFrames("restart.png", "", [this](ImageButton*) { restatrtcall(); });
    auto* back =
        ImageButton::createWithFrames("selecthurdles.png", "", [this](ImageButton*) { choiceLev(); });
    if (!panel || !restart || !back) return;
    const float w = W(), h = H();
    restart->setRotation(kQuarterTurn);
    restart->setPosition(w * 3 / 4, h / 4);
    back->setRotation(kQuarterTurn);
    back->setPosition(w * 3 / 4, h * 3 / 4);
    auto* menu = Menu::create({restart, back});
    menu->setPosition(0, 0);
    panel->addChild(menu, 2);
}

void VsMatch::starAction(float) {
    // From the corner of the side that won the match.
    const bool lowerWon = bottomWins > topWins;
    StarBurst::fire(this, 25, {0, lowerWon ? 0 : H(), false, !lowerWon}, 1.0f);
    // With a burst every 0.1 s, the tenth call ends the schedule after about a second.
    if (++starTicks >= kStarRepeats) unschedule("starAction");
}

void VsMatch::restatrtcall() {
    playEffect("button_music.mp3");
    Screens::goToGame(look_.level);
}

void VsMatch::choiceLev() {
    playEffect("button_music.mp3");
    Screens::goTo(Screen::VersusMenu);
}

void VsMatch::onPausecall() {
    if (Node* layer = Screens::createPause(this, look_.level)) {
        // The pause layer is added beside the match, as a child of the same parent, and not inside
        // it.
        if (getParent()) getParent()->addChild(layer, 10);
    }
}
