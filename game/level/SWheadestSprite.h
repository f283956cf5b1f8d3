#pragma once

#include "stage/scene/Sprite.h"

// A piece of a mini-game shown from one sheet frame, carrying its kind (direction) and its colour,
// both set from the value it is made with, and free type, count and stop fields.
class SWheadestSprite : public stage::Sprite {
public:
    // The sheet frame name + ".png"; null (logged) when that frame is not loaded.
    static SWheadestSprite* createHeadest(const char* name, int value);
    void headestInit(int value);

    virtual int getDirection() const { return direction; }
    virtual void setDirection(int value) { direction = value; }
    virtual int getCandyColour() const { return candyColour; }
    virtual void setCandyColour(int value) { candyColour = value; }
    virtual int getMosquittype() const { return mosquittype; }
    virtual void setMosquittype(int value) { mosquittype = value; }
    virtual int getMosquitnum() const { return mosquitnum; }
    virtual void setMosquitnum(int value) { mosquitnum = value; }
    virtual bool getMosquitstop() const { return mosquitstop; }
    virtual void setMosquitstop(bool value) { mosquitstop = value; }

private:
    int direction = 0;
    int candyColour = 0;
    int mosquittype = 0;
    int mosquitnum = 0;
    bool mosquitstop = false;
};
