// Every resource the game names loads through the engine: pictures decode, sheets hold the frames
// listed for them, fonts have the characters their labels show, sounds and data files are there.
#include "stage/assets/BitmapFont.h"
#include "stage/assets/Files.h"
#include "stage/assets/FrameCache.h"
#include "stage/assets/SystemFont.h"
#include "stage/assets/Texture.h"
#include "stage/base/Log.h"
#include "state/LevelData.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

using namespace stage;

namespace {

// Splits each manifest line at white space into a row: the kind first, then what that kind needs,
// such as a sheet and a frame name for "frame". Names therefore cannot contain spaces. Blank lines
// and lines starting with # are skipped. A file that cannot be opened gives no rows, which the
// caller has to check.
std::vector<std::vector<std::string>> manifest() {
    std::ifstream in(std::string(TEST_ASSETS_DIR) + "/../tests/assets/manifest.txt");
    std::vector<std::vector<std::string>> rows;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::vector<std::string> row;
        for (std::string w; words >> w;)
            row.push_back(w);
        rows.push_back(row);
    }
    return rows;
}

// Makes any warning or error logged during a test fail it, even when the load itself returned
// something usable.
class AssetSet : public ::testing::Test {
protected:
    void SetUp() override {
        Files::get().setResourceDir(TEST_ASSETS_DIR);
        // The sink captures this fixture, so the previous one is kept and must be put back before
        // the fixture is destroyed.
        previous = setLogSink([this](LogLevel level, const std::string& line) {
            if (level >= LogLevel::Warning) problems.push_back(line);
        });
    }
    void TearDown() override {
        setLogSink(previous);
        // No frame runs here, so the pool that holds what the loads created is drained by hand.
        AutoreleasePool::current().drain();
        // These caches are singletons that outlive the fixture; without clearing, the next test
        // could be served from them instead of from the files.
        FrameCache::get().clear();
        BitmapFontCache::get().clear();
        TextureCache::get().clear();
        SystemFonts::get().clear();
        // The message is evaluated only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(problems.empty()) << problems.front();
    }
    std::vector<std::string> problems;
    LogSink previous;
};

} // namespace

// Every resource from the set of this density (or the next less dense one that holds it).
void loadEverything(const std::vector<std::vector<std::string>>& rows) {
    for (const auto& r : rows) {
        const std::string& kind = r[0];
        if (kind == "image") {
            EXPECT_NE(TextureCache::get().load(r[1]), nullptr) << r[1];
        } else if (kind == "sheet") {
            EXPECT_TRUE(FrameCache::get().loadSheet(r[1])) << r[1];
        } else if (kind == "frame") {
            // Each frame row loads its own sheet, so it does not depend on an earlier sheet row; a
            // sheet that fails to load shows up as a missing frame.
            FrameCache::get().loadSheet(r[1]);
            EXPECT_NE(FrameCache::get().findFrame(r[2]), nullptr) << r[2] << " in " << r[1];
        } else if (kind == "font") {
            BitmapFont* font = BitmapFontCache::get().load(r[1]);
            // A fatal check leaves only this function, so the caller has to test HasFailure()
            // before it goes on.
            ASSERT_NE(font, nullptr) << r[1];
            // The fourth column lists decimal character codes: "65,66" asks for glyphs 65 and 66.
            std::istringstream codes(r[3]);
            for (std::string code; std::getline(codes, code, ',');)
                EXPECT_NE(font->glyph(uint32_t(std::stoul(code))), nullptr) << r[1] << " lacks " << code;
        } else if (kind == "sound" || kind == "data") {
            EXPECT_TRUE(Files::get().resourceExists(r[1])) << r[1];
        } else if (kind == "ttf") {
            // Names after the file are aliases for it, and the first one is opened. With no alias,
            // the font is opened by its file name.
            for (size_t i = 2; i < r.size(); ++i)
                SystemFonts::get().mapFont(r[i], r[1]);
            EXPECT_NE(SystemFonts::get().open(r.size() > 2 ? r[2] : r[1], 20), nullptr) << r[1];
        }
    }
}

// What the screens measure: frame and image sizes, font lines and advances, in design units.
std::map<std::string, float> measures(const std::vector<std::vector<std::string>>& rows) {
    // Call this only after loadEverything has passed for the same rows: the results of load,
    // findFrame and glyph are used here without a null check. Keys join the resource name and what
    // was measured, such as "a.png w" for a width.
    std::map<std::string, float> out;
    for (const auto& r : rows) {
        if (r[0] == "image") {
            Size s = TextureCache::get().load(r[1])->getContentSize();
            out[r[1] + " w"] = s.width;
            out[r[1] + " h"] = s.height;
        } else if (r[0] == "frame") {
            Size s = FrameCache::get().findFrame(r[2])->getOriginalSize();
            out[r[2] + " w"] = s.width;
            out[r[2] + " h"] = s.height;
        } else if (r[0] == "font") {
            BitmapFont* font = BitmapFontCache::get().load(r[1]);
            out[r[1] + " line"] = font->getLineHeight();
            std::istringstream codes(r[3]);
            for (std::string code; std::getline(codes, code, ',');)
                out[r[1] + " " + code] = font->glyph(uint32_t(std::stoul(code)))->xAdvance;
        }
    }
    return out;
}

TEST_F(AssetSet, EveryListedResourceLoadsFromEverySetAndMeasuresTheSame) {
    auto rows = manifest();
    // Without this, a missing manifest would leave nothing to load and the test would pass.
    ASSERT_GT(rows.size(), 100u) << "manifest not found or empty";
    std::map<std::string, float> base;
    for (int density = 1; density <= Files::kDensestArt; ++density) {
        SCOPED_TRACE(density);
        Files::get().chooseArtFor(float(density));
        // Resources can fall back to a less dense set, so the density really chosen is checked
        // first; otherwise a missing set could go unnoticed.
        ASSERT_EQ(Files::get().artDensity(), density) << "the set is missing";
        loadEverything(rows);
        if (HasFailure()) return;
        auto now = measures(rows);
        // Density 1 is the reference; each denser set must give the same sizes in design units, or
        // layouts would shift with the screen.
        if (density == 1) base = now;
        for (const auto& [what, value] : now)
            EXPECT_FLOAT_EQ(value, base[what]) << what;
        // Empties everything before the next density, so that its loads cannot be answered with
        // this density's art.
        AutoreleasePool::current().drain();
        FrameCache::get().clear();
        BitmapFontCache::get().clear();
        TextureCache::get().clear();
    }
    // The choice lives in the Files singleton, so it is set back for the tests that follow.
    Files::get().chooseArtFor(1);
}

TEST_F(AssetSet, LevelDataHasEighteenUsableLevels) {
    for (int level = 1; level <= 18; ++level) {
        LevelParams p = LevelData::get().level(level, LevelData::get().targetBase());
        EXPECT_GE(p.target, p.stars[4]) << level;
        EXPECT_GE(p.time, 1) << level;
        // The five star scores must rise strictly: stars[0] < stars[1] up to stars[3] < stars[4],
        // so equal neighbours fail.
        for (int i = 1; i < 5; ++i)
            EXPECT_LT(p.stars[i - 1], p.stars[i]) << level;
    }
}
