#pragma once

// Writes a levelData.xml for a test: the global settings and the numbers of the levels it names.
#include <fstream>
#include <string>
#include <vector>

// A level's numbers; an empty text leaves that child out.
struct LevelNumbers {
    int level = 1;
    std::string stars[5] = {"200", "400", "600", "800", "1000"};
    std::string target = "1200";
    std::string time = "20";
};

struct LevelFile {
    int addTimeNumMax = 3;
    std::string targetBase = "1.0";
    int targetStarNum = 2;
    // Further globalData children written as they are, e.g. "<pinglunTimes>8</pinglunTimes>".
    std::string moreGlobals;
    std::vector<LevelNumbers> levels;

    // Every level 1..18 with the same numbers.
    static std::vector<LevelNumbers> allLevels(const LevelNumbers& numbers) {
        std::vector<LevelNumbers> out;
        for (int level = 1; level <= 18; ++level) {
            LevelNumbers l = numbers;
            l.level = level;
            out.push_back(l);
        }
        return out;
    }

    void write(const std::string& path) const {
        std::ofstream out(path);
        out << "<root><globalData><addTimeNumMax>" << addTimeNumMax << "</addTimeNumMax><targetBase>"
            << targetBase << "</targetBase><targetStarNum>" << targetStarNum << "</targetStarNum>"
            << moreGlobals << "</globalData>";
        for (const LevelNumbers& l : levels) {
            out << "<level" << l.level << ">";
            for (int i = 0; i < 5; ++i)
                if (!l.stars[i].empty())
                    out << "<star" << i + 1 << ">" << l.stars[i] << "</star" << i + 1 << ">";
            if (!l.target.empty()) out << "<target>" << l.target << "</target>";
            if (!l.time.empty()) out << "<time>" << l.time << "</time>";
            out << "</level" << l.level << ">";
        }
        out << "</root>";
    }
};
