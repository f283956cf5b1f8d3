#pragma once

#include "stage/base/Log.h"
#include "stage/runtime/Stage.h"
#include "stage/scene/Scene.h"

#include <gtest/gtest.h>

// A running scene on a 360x640 window (480x853.33 design units) and a clean stage afterwards.
// Any error logged during a test fails it unless the test expects it.
class StageTest : public ::testing::Test {
protected:
    void SetUp() override {
        stage::Stage::get().reset();
        stage::Stage::get().setWindowPixels(360, 640);
        scene = stage::Scene::create();
        stage::Stage::get().run(scene);
        previousSink = stage::setLogSink([this](stage::LogLevel level, const std::string& line) {
            if (level == stage::LogLevel::Error) errors.push_back(line);
        });
    }
    void TearDown() override {
        stage::setLogSink(previousSink);
        stage::Stage::get().reset();
        if (!expectErrors && !errors.empty()) ADD_FAILURE() << "unexpected error: " << errors.front();
    }
    void frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i)
            stage::Stage::get().frame(dt);
    }
    // Design units to window pixels for queueTouches.
    static stage::Vec2 px(float x, float y) {
        stage::Size v = stage::Stage::get().getVisibleSize();
        float s = 360.0f / 480.0f;
        return {x * s, (v.height - y) * s};
    }

    stage::Scene* scene = nullptr;
    std::vector<std::string> errors;
    bool expectErrors = false;
    stage::LogSink previousSink;
};
