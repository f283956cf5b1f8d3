#include "support/GameHarness.h"

#include "state/DataModel.h"

#include "stage/platform/headless/Dumps.h"

// The started game offers scripts a dump of its model beside the engine's own dumps.
TEST_F(GameHarness, TheStartedGameDumpsItsModel) {
    boot();
    bool known = false;
    nlohmann::json model = stage::dumpByName("model", known);
    ASSERT_TRUE(known);
    EXPECT_EQ(model, DataModel::getInstance()->dump());
    EXPECT_EQ(model["Unboxlocknum"], 1);
}
