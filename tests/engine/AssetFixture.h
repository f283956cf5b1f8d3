/*
 * Gives asset tests their common ground: a one-colour picture, a fixture that points the resource
 * folder at the test data or at a scratch copy, and a renderer that keeps the quads it is given.
 * The caches and the resource folder are shared by the whole process, so the fixture empties the
 * caches whenever it changes the folder and puts the old folder back at the end. A test that
 * writes files calls useScratch() first.
 */
#pragma once

#include "StageFixture.h"

#include "stage/assets/BitmapFont.h"
#include "stage/assets/Files.h"
#include "stage/assets/FrameCache.h"
#include "stage/assets/SystemFont.h"
#include "stage/assets/Texture.h"
#include "stage/render/Renderer.h"

#include <filesystem>
#include <fstream>

// A picture filled with one colour.
inline stage::Image filled(int w, int h, stage::Color4 c) {
    stage::Image image(w, h);
    for (size_t i = 0; i < image.rgba.size(); i += 4) {
        image.rgba[i] = c.r;
        image.rgba[i + 1] = c.g;
        image.rgba[i + 2] = c.b;
        image.rgba[i + 3] = c.a;
    }
    return image;
}

// A StageTest reading resources from tests/fixtures, with empty asset caches and the warnings of
// the test collected too.
class AssetTest : public StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        savedDir = stage::Files::get().resourceDir();
        stage::Files::get().setResourceDir(TEST_FIXTURES_DIR);
        clearCaches();
        // Setting a sink returns the one it replaces, so the new sink can wrap it: warnings are
        // kept here and every line still goes on to the sink in place after StageTest::SetUp().
        auto errorsSink = stage::setLogSink(nullptr);
        stage::setLogSink([this, errorsSink](stage::LogLevel level, const std::string& line) {
            if (level == stage::LogLevel::Warning) warnings.push_back(line);
            errorsSink(level, line);
        });
    }
    void TearDown() override {
        StageTest::TearDown();
        clearCaches();
        stage::Files::get().setResourceDir(savedDir);
        // Removed last, when the resource folder no longer points at it.
        if (!scratch.empty()) std::filesystem::remove_all(scratch);
    }
    static void clearCaches() {
        // Frames and fonts refer to textures, so they are cleared before the texture cache.
        stage::FrameCache::get().clear();
        stage::BitmapFontCache::get().clear();
        stage::TextureCache::get().clear();
        stage::SystemFonts::get().clear();
    }
    // Switches resources to an empty scratch folder holding copies of the named fixtures.
    void useScratch(std::initializer_list<const char*> fixtures) {
        clearCaches();
        if (scratch.empty()) {
            auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
            scratch = std::filesystem::temp_directory_path() /
                      ("stage-" + std::string(info->test_suite_name()) + "-" + info->name());
        }
        // copy_file fails on a file that is already there, so leftovers of an earlier call or run
        // have to go first.
        std::filesystem::remove_all(scratch);
        std::filesystem::create_directories(scratch);
        for (const char* f : fixtures)
            std::filesystem::copy_file(std::filesystem::path(TEST_FIXTURES_DIR) / f, scratch / f);
        stage::Files::get().setResourceDir(scratch.string());
    }
    // The path is relative to scratch. The stream is a temporary, so the file is closed and
    // complete when the statement ends.
    void write(const std::string& name, const std::string& text) { std::ofstream(scratch / name) << text; }
    // The errors logged since the last call.
    std::vector<std::string> takeErrors() { return std::exchange(errors, {}); }

    std::string savedDir;
    std::filesystem::path scratch;
    std::vector<std::string> warnings;
};

// Remembers every quad and fill it is asked to draw.
class RecordingRenderer : public stage::Renderer {
public:
    struct Quad {
        // Not owned: usable only as long as the texture lives.
        const stage::Texture* texture;
        stage::Rect src, dst;
        stage::Transform world;
        stage::Color3 color;
        uint8_t opacity;
    };
    void setViewport(int, int, float) override {}
    void beginFrame(stage::Color4) override { quads.clear(); }
    void endFrame() override {}
    void drawQuad(const stage::Texture& texture, const stage::Rect& src, const stage::Rect& dst,
                  const stage::Transform& world, stage::Color3 color, uint8_t opacity) override {
        quads.push_back({&texture, src, dst, world, color, opacity});
    }
    void fillRect(const stage::Rect&, const stage::Transform&, stage::Color4) override {}
    void pushClip(const stage::Rect&) override {}
    void popClip() override {}
    bool saveScreenshot(const std::string&) override { return false; }

    // Draws one node tree, as the stage would.
    void render(stage::Node* root) {
        // Drops the quads of the render before, so quads holds one tree at a time.
        beginFrame({});
        root->visit(*this, {}, 255);
    }
    std::vector<Quad> quads;
};
