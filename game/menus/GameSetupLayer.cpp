/*
 * Adds two on/off switches to the shared sliding panel and applies a tap at once. init copies both
 * states from the model, then builds captions and switches in one batch; touchBegan finds the
 * tapped switch by its tag. Each switch method changes the audio, swaps the picture and writes the
 * new state to the model and the save slot, so they all agree.
 */
#include "menus/GameSetupLayer.h"
#include "ui/View.h"

#include "menus/MenuParts.h"
#include "state/DataModel.h"
#include "ui/SpriteButton.h"

#include "stage/audio/Audio.h"
#include "stage/runtime/Stage.h"
#include "stage/scene/Sprite.h"

using namespace stage;
using namespace menuparts;

namespace {
constexpr float W = 480;
constexpr int kBatchMenu1 = 9999;
constexpr int kBatchMenu4 = 10000;
constexpr const char* kTapTurnsOff = "gamemusicoff.png";
constexpr const char* kTapTurnsOn = "gamemusicon.png";

// Only 1 counts as on; any other stored value shows the picture for turning on, and the next tap
// makes it 1.
const char* switchFrame(int on) {
    return on == 1 ? kTapTurnsOff : kTapTurnsOn;
}

// The switches are children of the batch, not of the panel, so the lookup takes two steps; it
// gives null when either is missing.
Sprite* switchOf(Node* panel, int tag) {
    Node* batch = panel->getChildByTag(kBatchMenu1);
    return batch ? dynamic_cast<Sprite*>(batch->getChildByTag(tag)) : nullptr;
}
} // namespace

bool GameSetupLayer::init(Node*) {
    if (!initPanel()) return false;
    DataModel* model = DataModel::getInstance();
    musicOn = model->getMusicing_off();
    soundOn = model->getSounding_off();

    SpriteBatch* menu1 = SpriteBatch::create("menuimage1.png");
    SpriteBatch* menu4 = SpriteBatch::create("menuimage4.png");
    if (!menu1 || !menu4) return false;
    addChild(menu1, 1, kBatchMenu1);
    addChild(menu4, 1, kBatchMenu4);
    addBackButton(menu1, 1);

    const float H = View::height();
    addFrame(menu1, "setuptltle.png", {W * 0.5f, H * 7 / 8}, 1);
    Sprite* music = addFrame(menu1, "setupmusic.png", {W * 0.5f, H * 5 / 8}, 1, kMusicCaption);
    Sprite* sound = addFrame(menu1, "setupsound.png", {W * 0.5f, H * 11 / 24}, 1, kSoundCaption);
    // A switch takes its height from its caption, so without the caption it is left out too.
    if (music) addFrame(menu1, switchFrame(musicOn), {W * 13 / 20, music->getPositionY()}, 2, kMusicSwitch);
    if (sound) addFrame(menu1, switchFrame(soundOn), {W * 13 / 20, sound->getPositionY()}, 2, kSoundSwitch);
    return true;
}

void GameSetupLayer::touchBegan(const Touch* touch) {
    if (isInSprite(touch, switchOf(this, kMusicSwitch)))
        switchMusic();
    else if (isInSprite(touch, switchOf(this, kSoundSwitch)))
        switchSound();
}

void GameSetupLayer::switchMusic() {
    Audio& audio = Stage::get().audio();
    if (musicOn == 1)
        audio.stopMusic();
    else
        audio.playMusic("background_music.mp3", true);
    musicOn = musicOn == 1 ? 0 : 1;
    switchOf(this, kMusicSwitch)->setFrame(switchFrame(musicOn));
    DataModel::getInstance()->setMusicing_off(musicOn);
    saveDataByKeyValue(23, musicOn);
}

void GameSetupLayer::switchSound() {
    soundOn = soundOn == 1 ? 0 : 1;
    Stage::get().audio().setEffectsVolume(soundOn == 1 ? 1.0f : 0.0f);
    switchOf(this, kSoundSwitch)->setFrame(switchFrame(soundOn));
    DataModel::getInstance()->setSounding_off(soundOn);
    saveDataByKeyValue(24, soundOn);
}
