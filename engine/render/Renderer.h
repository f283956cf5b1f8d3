#pragma once

#include "stage/base/Geometry.h"

#include <cstdint>
#include <string>

namespace stage {

class Texture;

// Draws textured quads and filled rectangles given in design units through a world transform.
// The backend maps design units to pixels (the view is always 480 units wide, y up).
class Renderer {
public:
    virtual ~Renderer() = default;

    // Window or surface size in pixels and the design height that fills it.
    virtual void setViewport(int pixelWidth, int pixelHeight, float designHeight) = 0;
    virtual void beginFrame(Color4 clear) = 0;
    virtual void endFrame() = 0;
    // Draws the texture region src (pixels, top-left origin) over the local rectangle dst.
    virtual void drawQuad(const Texture& texture, const Rect& src, const Rect& dst, const Transform& world,
                          Color3 color, uint8_t opacity) = 0;
    virtual void fillRect(const Rect& dst, const Transform& world, Color4 color) = 0;
    // Clipping to an axis-aligned rectangle in world design units; nested clips intersect.
    virtual void pushClip(const Rect& world) = 0;
    virtual void popClip() = 0;
    // How much of the readying a frame takes on: a share beside its own drawing (no one step
    // bigger than the share), a share in place of its drawing while the old scene is held still
    // (several times as much, and one step bigger than that may take it whole), or all of it, waiting for
    // pictures still being decoded.
    // A layer waiting to be shown over the running scene has no frames that draw nothing: beside
    // drawing, one step bigger than the share may then take a frame's share whole.
    enum class Share { BesideDrawing, BesideDrawingWhole, InsteadOfDrawing, Everything };
    // Readying a scene's pictures before it is first shown. Between beginPrepare() and endPrepare()
    // the quads of a visited scene are not drawn: the renderer readies the copies it will draw them
    // from, as much of that work as `share` allows. endPrepare() says whether everything asked for
    // is ready. A renderer that keeps nothing to ready returns false from beginPrepare(): visit
    // nothing.
    virtual bool beginPrepare(Share share) {
        (void)share;
        return false;
    }
    virtual bool endPrepare() { return true; }
    // A still part of the scene (see Node::setStill), kept as a picture and drawn from it. drawKept()
    // draws the picture kept for `id` in place of the part, if it has one and may draw it here, and
    // says whether it did; beginKeeping() says whether the part about to be drawn is to be kept,
    // and endKeeping(), called once it is drawn, keeps it. A renderer that keeps no pictures says no.
    virtual bool drawKept(uint64_t id) {
        (void)id;
        return false;
    }
    virtual bool beginKeeping(uint64_t id) {
        (void)id;
        return false;
    }
    virtual void endKeeping(uint64_t id) { (void)id; }
    // Shows the last finished frame again in place of a new one, for a frame in which nothing on
    // the screen has changed; false when there is none to show (then draw the frame).
    virtual bool showLastFrameAgain() { return false; }
    // Saves the last finished frame as a PNG.
    virtual bool saveScreenshot(const std::string& path) = 0;
};

} // namespace stage
