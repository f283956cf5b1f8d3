// The game is killed right after each write the results of a finished level make, one run per
// write; whatever the next start finds in the file must be a whole result or none of it.
#include "level/ResultsFixture.h"

#include "app/Backends.h"

#include "stage/store/KeyValueStore.h"

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

namespace {

constexpr int kRanOut = 7; // the child finished before reaching the write it was to die after

class KillTest : public ResultsFixture {
protected:
    // In a child process: plays level 2 (class 3) to five stars and the crown (1400 points) with
    // level 2 the highest unlocked and one crown from before, and dies by SIGKILL right after
    // write number `killAt` reaches the file.
    int playAndKillAfter(int killAt) {
        pid_t pid = fork();
        if (pid == 0) {
            if (!Backends::openStore(dataDir)) _exit(3); // a connection of its own, as a new process has
            int writes = 0;
            store().setWriteHook([&](const std::string&) {
                if (++writes == killAt) raise(SIGKILL);
            });
            GameLayer* layer = showResults(2, 7);
            for (int n = 0; n < 600 && layer && !layer->areButtonsActive(); ++n)
                frames(1);
            _exit(kRanOut);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return status;
    }

    // The saved progress as the next start reads it.
    static std::map<std::string, std::string> saved(const std::string& path) {
        stage::KeyValueStore next;
        EXPECT_TRUE(next.open(path));
        std::map<std::string, std::string> out;
        for (const char* key : {"MyGame2", "MyGame20", "MyGame29", "MyGame68", "MyGame84", "MyGame18"})
            out[key] = next.getText(key, "-");
        out["gamePlayTimes"] = std::to_string(next.getInt("gamePlayTimes"));
        out["isFirst5StarLevel2"] = next.getBool("isFirst5StarLevel2", true) ? "true" : "false";
        return out;
    }
};

TEST_F(KillTest, AKillAfterAnyWriteOfAResultLeavesAllOfItOrNone) {
    for (auto [slot, value] : {std::pair{18, 2}, {84, 1}, {66, 1}, {20, 0}})
        saveDataByKeyValue(slot, value);
    DataModel* model = DataModel::getInstance();
    model->setUnboxlocknum(2);
    model->setCrownNumAll(1);
    model->setCrownNum1(1);
    const std::string path = store().path();
    const auto before = saved(path);
    const std::map<std::string, std::string> after = {
        {"MyGame2", "5"},  {"MyGame20", "5"}, {"MyGame29", "1400"},   {"MyGame68", "1"},
        {"MyGame84", "2"}, {"MyGame18", "3"}, {"gamePlayTimes", "1"}, {"isFirst5StarLevel2", "false"},
    };
    int killAt = 1;
    for (; killAt < 100; ++killAt) {
        SCOPED_TRACE(killAt);
        int status = playAndKillAfter(killAt);
        if (WIFEXITED(status) && WEXITSTATUS(status) == kRanOut) break;
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
        auto found = saved(path);
        EXPECT_TRUE(found == before || found == after) << "a part of the result survived";
        // The next play starts from what the file holds, as a restarted game would.
        stage::KeyValueStore reset;
        ASSERT_TRUE(reset.open(path));
        for (const auto& [key, value] : before)
            if (key.rfind("MyGame", 0) == 0 && value != "-")
                reset.setText(key, value);
            else
                reset.remove(key);
    }
    EXPECT_GT(killAt, 2) << "the results wrote nothing";
    EXPECT_EQ(saved(path), after) << "a run left alone saves the whole result";
}

} // namespace
