#pragma once

// VsMatch: the match both two-player games are played in. Two players share one screen, the upper
// player's side on the top half and the lower player's on the bottom half; most signs are turned
// a quarter so that they read from the screen's long sides. A match is best of three rounds:
//   round banner -> ready -> go -> play (the game's own) -> a round is won -> the winner's digit
//   and the win sign -> the next round's banner ... -> the game-over panel with the star burst,
//   restart and back to the two-player menu.
// A game derives from VsMatch, builds its round in buildRound(), starts and stops its per-frame
// updates in startPlay() and stopPlay(), calls roundWon() when a side wins, and gets the players'
// touches (never those on the pause button) and their keys (A for the upper, L for the lower
// player) through the hooks below.
#include "level/HistoryGame.h"
#include "ui/View.h"

#include <set>
#include <string>
#include <vector>

enum class Side { Lower, Upper };

// What differs between the two games' frames.
struct MatchLook {
    int level = 20;  // Gamelevel while it runs and the pause layer's number
    int signZ = 10;  // the ready and go signs
    int panelZ = 10; // the game-over panel
    int lowerDigitTag = 5, upperDigitTag = 6;
    int lowerDigitZ = 4, upperDigitZ = 5;
    // Where the players' key caps show: beside each side, clear of its pieces.
    stage::Vec2 lowerKeyAt{0, 0}, upperKeyAt{0, 0};
};

class VsMatch : public HistoryGame {
public:
    static constexpr int kTagPanel = 99, kTagLowerKey = 7001, kTagUpperKey = 7002;
    static constexpr int kRounds = 3, kWinsNeeded = 2, kStarRepeats = 10;

    bool isInputLocked() const { return inputLocked; }
    int getRoundNum() const { return roundNum; }
    int getBottomWins() const { return bottomWins; }
    int getTopWins() const { return topWins; }
    int getStarTicks() const { return starTicks; }
    bool isOver() const { return over_; }
    // The keyboard was the last input, so the players' keys are shown.
    bool keysShown() const { return keysShown_; }

    // The match frame, in the order it runs.
    // The round banner rises to the middle and fades; then the ready sign.
    void roundgo();
    // The ready sign (turned a quarter) rises to the middle and stays 0.5 s; then the go sign.
    void readyGo();
    // The go sign shows 0.3 s and leaves upwards; then play opens.
    void deleready(stage::Node* ready);
    // Opens input and starts the game's play.
    void delego(stage::Node* go);
    // The consequences of a won round: play stops, input locks, the score counts, and after 1 s the
    // winner's digit and sign show. A decided round is not won again.
    void roundWon(Side winner);
    // The winner's digit pulses with its new count and the win sign shrinks in on their side.
    void musicOver(Side winner);
    // After the win sign: the game-over panel at two wins, else the next round.
    void vswincall(stage::Node* sign);
    // The dark panel grows in over the match.
    void gameover();
    // The result picture, the star burst, and after it the buttons.
    void winTilecall();
    // Restart and back to the two-player menu, turned a quarter.
    void outMenu();
    // One of the ten bursts of eighteen stars from the corner of the match's winner.
    void starAction(float dt);
    // A new match of the same game.
    void restatrtcall();
    // Back to the two-player menu.
    void choiceLev();
    // Opens the pause layer over the match with its level number.
    void onPausecall();

protected:
    // Sets Gamelevel and Gamenode, the listeners and the music, builds the first round and starts
    // its banner; a game's init() calls it with its look.
    bool initMatch(const MatchLook& look);
    // The frame's display over the game's background: the pause button, the score plate, the two
    // digits (showing the wins so far) and the players' key caps. The race builds it every round.
    void buildFrame();
    // The game's round: all of its own nodes and per-round values.
    virtual void buildRound() = 0;
    // Before the next round's banner: clear what the last round left.
    virtual void prepareNextRound() = 0;
    // The game's per-frame play starts (the go sign has left) and stops (a round is decided).
    virtual void startPlay() = 0;
    virtual void stopPlay() = 0;
    // Touches of the players in one event, in order; the pause button's never reach them.
    // Began comes only while input is open.
    virtual void playersBegan(const std::vector<stage::Touch*>& touches) = 0;
    virtual void playersMoved(const std::vector<stage::Touch*>&) {}
    virtual void playersEnded(const std::vector<stage::Touch*>& touches) = 0;
    // A player's key went down (only while input is open) or up.
    virtual void playerKey(Side side, bool pressed) = 0;

    // Keys let go while the pause layer was up were never heard: none counts as held any more.
    void resumed(bool afterTimeOut) override;
    int scoreCounter() const override { return 0; }
    float W() const { return View::width(); }
    float H() const { return View::height(); }

    bool inputLocked = true;
    int roundNum = 1;
    int bottomWins = 0;
    int topWins = 0;
    int starTicks = 0;

private:
    void addListeners();
    void onBegan(const std::vector<stage::Touch*>& touches);
    void onEnded(const std::vector<stage::Touch*>& touches);
    void onKeyEvent(const stage::KeyEvent& event);
    void showKeys(bool on);
    void setDigit(Side side);
    // The touches before the first one on the pause button; whether one was on it.
    std::vector<stage::Touch*> beforePause(const std::vector<stage::Touch*>& touches, bool& onPause) const;

    MatchLook look_;
    bool over_ = false;
    bool keysShown_ = false;
    std::set<std::string> held_;
};
