#pragma once

#include "state/LevelData.h"

#include "stage/base/Ref.h"
#include "stage/scene/Node.h"

#include <nlohmann/json.hpp>

#include <array>
#include <string>

// A property with its getter and setter. Setters only store; the caller writes the save slot.
#define DATAMODEL_PROPERTY(Type, Name, field)                                                                \
    Type get##Name() const {                                                                                 \
        return field;                                                                                        \
    }                                                                                                        \
    void set##Name(Type value) {                                                                             \
        field = value;                                                                                       \
    }

// Property Name + n backed by field[n - 1].
#define DATAMODEL_NUMBERED(Name, field, n)                                                                   \
    int get##Name##n() const {                                                                               \
        return field[n - 1];                                                                                 \
    }                                                                                                        \
    void set##Name##n(int value) {                                                                           \
        field[n - 1] = value;                                                                                \
    }

#define DATAMODEL_EIGHTEEN(Name, field)                                                                      \
    DATAMODEL_NUMBERED(Name, field, 1)                                                                       \
    DATAMODEL_NUMBERED(Name, field, 2)                                                                       \
    DATAMODEL_NUMBERED(Name, field, 3) DATAMODEL_NUMBERED(Name, field, 4) DATAMODEL_NUMBERED(Name, field, 5) \
        DATAMODEL_NUMBERED(Name, field, 6) DATAMODEL_NUMBERED(Name, field, 7)                                \
            DATAMODEL_NUMBERED(Name, field, 8) DATAMODEL_NUMBERED(Name, field, 9)                            \
                DATAMODEL_NUMBERED(Name, field, 10) DATAMODEL_NUMBERED(Name, field, 11)                      \
                    DATAMODEL_NUMBERED(Name, field, 12) DATAMODEL_NUMBERED(Name, field, 13)                  \
                        DATAMODEL_NUMBERED(Name, field, 14) DATAMODEL_NUMBERED(Name, field, 15)              \
                            DATAMODEL_NUMBERED(Name, field, 16) DATAMODEL_NUMBERED(Name, field, 17)          \
                                DATAMODEL_NUMBERED(Name, field, 18)

// The player's progress and the state the screens hand to each other. One instance for the whole
// run, created on first use; creating it loads every save slot, so the data import (or the
// first-run values) must have run before. Per-level properties count in class numbers c
// (Levelstar, HistoryNum, CrownNum) or level numbers L (UnlockTrue), both 1..18.
class DataModel : public stage::Ref {
public:
    static DataModel* getInstance();
    // Whether getInstance has created the instance yet.
    static bool exists();
    // Drops the instance and the parsed level file, so the next getInstance starts afresh (tests).
    static void reset();

    bool init();
    // Reads every save slot into its property again; the import does this when it finds the model
    // already made.
    void loadSlots();

    // A file of that name can be read in the writable folder.
    static bool isFileExist(const std::string& name);
    // globalData settings of levelData.xml.
    int getIntegerByKey(const std::string& key) const;
    std::string getStringByKey(const std::string& key) const;
    // The thresholds and time of level L (1..18) from levelData.xml, scaled by TargetBase.
    LevelParams getLevelParams(int level) const;
    int loadDataByKey(int slot) const;
    void saveDataByKeyValue(int slot, int value) const;

    DATAMODEL_PROPERTY(int, GameNum, gameNum_)
    DATAMODEL_PROPERTY(int, LiaochengNum, liaochengNum_)
    DATAMODEL_PROPERTY(int, Unboxlocknum, unboxlocknum_)
    DATAMODEL_PROPERTY(int, PropNum, propNum_)
    DATAMODEL_PROPERTY(int, Musicing_off, musicingOff_)
    DATAMODEL_PROPERTY(int, Sounding_off, soundingOff_)
    DATAMODEL_PROPERTY(int, Promptbool, promptbool_)
    DATAMODEL_PROPERTY(int, Promptbooll, promptbooll_)
    DATAMODEL_NUMBERED(Allstarnum, allstarnum_, 1)
    DATAMODEL_NUMBERED(Allstarnum, allstarnum_, 2)
    DATAMODEL_NUMBERED(Allstarnum, allstarnum_, 3)
    DATAMODEL_EIGHTEEN(Levelstar, levelstar_)
    DATAMODEL_EIGHTEEN(HistoryNum, historyNum_)
    DATAMODEL_PROPERTY(int, Proppropmpt, proppropmpt_)
    DATAMODEL_PROPERTY(int, Locknum, locknum_)
    // The running game layer; the model holds a reference so a stale value never dangles.
    stage::Node* getGamenode() const { return gamenode_.get(); }
    void setGamenode(stage::Node* node) { gamenode_ = node; }
    DATAMODEL_PROPERTY(int, Gamelevel, gamelevel_)
    DATAMODEL_PROPERTY(int, Timeover, timeover_)
    DATAMODEL_PROPERTY(bool, Menucaidan, menucaidan_)
    DATAMODEL_EIGHTEEN(UnlockTrue, unlockTrue_)
    DATAMODEL_EIGHTEEN(CrownNum, crownNum_)
    DATAMODEL_PROPERTY(int, CrownNumAll, crownNumAll_)
    DATAMODEL_PROPERTY(int, AddTimeNumMax, addTimeNumMax_)
    DATAMODEL_PROPERTY(bool, IsLookAddSuccess, isLookAddSuccess_)
    DATAMODEL_PROPERTY(float, TargetBase, targetBase_)
    DATAMODEL_PROPERTY(int, TargetStarNum, targetStarNum_)
    DATAMODEL_PROPERTY(int, CurrentTime, currentTime_)

    // The numbered properties by number (course 1..3, class or level 1..18), for code that
    // works out the number. A number out of range reads 0 and is not stored.
    int getAllstarnum(int course) const;
    void setAllstarnum(int course, int value);
    int getLevelstar(int classNumber) const;
    void setLevelstar(int classNumber, int value);
    int getHistoryNum(int classNumber) const;
    void setHistoryNum(int classNumber, int value);
    int getUnlockTrue(int level) const;
    void setUnlockTrue(int level, int value);
    int getCrownNum(int classNumber) const;
    void setCrownNum(int classNumber, int value);

    // What the host reports back through its return codes (1 advertisement watched, 2 clock,
    // 3 advertisement spacing, 4 and 6 advertisement ids, 5 review advertisement, 7 leave the app).
    void JavaReturn(int type, const std::string& text);

    // Every property by name (keys sorted): the "model" dump.
    nlohmann::json dump() const;

private:
    DataModel() = default;
    void repairCourseTotals();

    int gameNum_ = 0, liaochengNum_ = 0, unboxlocknum_ = 0, propNum_ = 0;
    int musicingOff_ = 0, soundingOff_ = 0, promptbool_ = 0, promptbooll_ = 0;
    std::array<int, 3> allstarnum_{};
    std::array<int, 18> levelstar_{}, historyNum_{};
    int proppropmpt_ = 0, locknum_ = 0;
    stage::RefPtr<stage::Node> gamenode_;
    int gamelevel_ = 0, timeover_ = 1;
    bool menucaidan_ = true;
    std::array<int, 18> unlockTrue_{}, crownNum_{};
    int crownNumAll_ = 0, addTimeNumMax_ = 0;
    bool isLookAddSuccess_ = false;
    float targetBase_ = 1.0f;
    int targetStarNum_ = 0, currentTime_ = 0;
};

#undef DATAMODEL_EIGHTEEN
#undef DATAMODEL_NUMBERED
#undef DATAMODEL_PROPERTY
