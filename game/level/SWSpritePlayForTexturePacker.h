#pragma once

#include "stage/actions/Animate.h"
#include "stage/scene/Sprite.h"

// A sprite that starts flipping through numbered sheet frames (name1.png, name2.png, ...) as soon as
// it is made. Its texture is the page of the batch the running level draws its pieces in, so it can
// live in that batch. The type, count and stop fields are free for the mini-game that uses it.
class SWSpritePlayForTexturePacker : public stage::Sprite {
public:
    // Frames name<first>.png to name<last>.png, `delay` seconds each, once or for ever. Null (logged)
    // when none of those frames is loaded or the level's page cannot be loaded.
    static SWSpritePlayForTexturePacker* createPlay(const char* name, int first, int last, float delay,
                                                    bool forever);
    bool playInit(const char* name, int first, int last, float delay, bool forever);
    // The frame animation over the frames of the range that are loaded; null when there are none.
    static stage::Animate* createAnimate(const char* name, int first, int last, float delay, bool forever);
    // The page image the pieces of a level are drawn from.
    static const char* textureForLevel(int level);

    virtual int getMosquittype() const { return mosquittype; }
    virtual void setMosquittype(int value) { mosquittype = value; }
    virtual int getMosquitnum() const { return mosquitnum; }
    virtual void setMosquitnum(int value) { mosquitnum = value; }
    virtual bool getMosquitstop() const { return mosquitstop; }
    virtual void setMosquitstop(bool value) { mosquitstop = value; }
    virtual stage::Action* getMosquitAnimate() const { return mosquitAnimate.get(); }
    virtual void setMosquitAnimate(stage::Action* value) { mosquitAnimate = value; }

private:
    int mosquittype = 0;
    int mosquitnum = 0;
    bool mosquitstop = false;
    // Held so that a finished animation can still be asked about.
    stage::RefPtr<stage::Action> mosquitAnimate;
};
