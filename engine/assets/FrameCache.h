#pragma once

#include "stage/assets/Files.h"
#include "stage/assets/Texture.h"

#include <map>
#include <string>
#include <vector>

namespace stage {

// A named region of a texture: rect in the texture's pixels with a top-left origin, and the size
// in design units the image had before packing trimmed it (the region sits centred in that size).
class SpriteFrame : public Ref {
public:
    static SpriteFrame* create(Texture* texture, const Rect& rect, Size originalSize,
                               const std::string& name) {
        return make<SpriteFrame>(texture, rect, originalSize, name);
    }
    bool init(Texture* texture, const Rect& rect, Size originalSize, const std::string& name);

    Texture* getTexture() const { return texture_.get(); }
    const Rect& getRect() const { return rect_; }
    Size getOriginalSize() const { return originalSize_; }
    const std::string& getName() const { return name_; }

private:
    RefPtr<Texture> texture_;
    Rect rect_;
    Size originalSize_;
    std::string name_;
};

// Sheet frames by name. Sheets are XML property lists loaded and unloaded by their file name.
class FrameCache {
public:
    static FrameCache& get();

    // Loads every frame of a sheet, or none of them when the sheet is malformed (logged).
    // Loading a sheet that is already loaded does nothing.
    bool loadSheet(const std::string& plistFile);
    // Removes exactly the frames this sheet added, and its page image once nothing uses it.
    void unloadSheet(const std::string& plistFile);
    bool isSheetLoaded(const std::string& plistFile) const { return sheets_.count(plistFile) > 0; }
    // Starts decoding the page images of these sheets on worker threads, all at once (see
    // TextureCache::preload); a screen calls it before it loads them. Sheets loaded already, and
    // unreadable ones (loadSheet() reports those), are skipped.
    void preloadSheets(const std::vector<std::string>& plistFiles);

    // The frame of that name; a missing one logs one error naming it.
    SpriteFrame* frame(const std::string& name) const;
    // The same without a log line, for asking whether a frame exists.
    SpriteFrame* findFrame(const std::string& name) const;
    void clear();
    // The page images of the loaded sheets.
    std::vector<std::string> loadedPages() const;

private:
    // Loads the sheet from that file; once more from the set its page is in use from, if needed.
    bool loadSheetFrom(const std::string& plistFile, const ResourceFile& file, bool again);

    struct Entry {
        RefPtr<SpriteFrame> frame;
        std::string sheet;
    };
    std::map<std::string, Entry> frames_;
    struct Sheet {
        std::string page;
        std::vector<std::string> names;
    };
    std::map<std::string, Sheet> sheets_;
};

} // namespace stage
