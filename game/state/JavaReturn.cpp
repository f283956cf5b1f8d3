/*
 * Routes a host report by its type number: into the model's memory, into the store through
 * GameKeys, or to ending the stage.
 */
#include "state/DataModel.h"
#include "state/GameKeys.h"
#include "state/TextNumber.h"

#include "stage/audio/Audio.h"
#include "stage/base/Log.h"
#include "stage/runtime/Stage.h"

// What the host reports back, by return type.
void DataModel::JavaReturn(int type, const std::string& text) {
    switch (type) {
    case 1:
        // Held in memory only, so init clears it.
        setIsLookAddSuccess(true);
        break;
    case 2:
        setCurrentTime(readTextInt(text).value);
        break;
    case 3:
        // Once stored, this value takes precedence over the levelData.xml setting.
        GameKeys::setTimeFor2Ad(readTextInt(text).value);
        break;
    case 4:
        GameKeys::setAdTime3(readTextInt(text).value);
        break;
    case 5:
        // Other spellings, such as "True" or empty text, leave the stored flag unchanged.
        if (text == "true" || text == "false") GameKeys::setHaveReviewAd(text == "true");
        break;
    case 6:
        GameKeys::setAdTime1(readTextInt(text).value);
        break;
    case 7: {
        stage::Audio& audio = stage::Stage::get().audio();
        // Music is stopped before the stage is asked to end.
        if (audio.isMusicPlaying()) audio.stopMusic();
        stage::Stage::get().end();
        break;
    }
    default:
        stage::logInfo("host return type " + std::to_string(type) + " ignored");
        break;
    }
}
