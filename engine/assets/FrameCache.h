#pragma once

#include "stage/assets/Files.h"
#include "stage/assets/Texture.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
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
    // Lets go of the preload of this sheet's page if nobody took it (the screen it was for was
    // never opened).
    void dropSheetPreload(const std::string& plistFile);
    // Reads and parses these sheets' property lists (from the set of pictures chosen now) on
    // worker threads and keeps what they say, so that loading one later parses nothing on the
    // thread that draws: a sheet took a few hundred microseconds of the frame that built its screen.
    // Loading goes on as before for a sheet whose parse has not finished, or that changed set.
    void parseAhead(const std::vector<std::string>& plistFiles);
    // The same for every sheet in the folder of pictures.
    void parseEverySheetAhead();
    // Whether this sheet, as the set chosen now holds it, has been parsed ahead.
    bool isParsedAhead(const std::string& plistFile) const {
        return parsedAhead(Files::get().findResource(plistFile).path) != nullptr;
    }

    // The frame of that name; a missing one logs one error naming it.
    SpriteFrame* frame(const std::string& name) const;
    // The same without a log line, for asking whether a frame exists.
    SpriteFrame* findFrame(const std::string& name) const;
    void clear();
    // The page images of the loaded sheets.
    std::vector<std::string> loadedPages() const;

    // What a sheet's property list says: its page image and frames, or why it cannot be loaded.
    struct ParsedFrame {
        std::string name;
        Rect rect;
        Size original;
    };
    struct ParsedSheet {
        std::string page;
        std::vector<ParsedFrame> frames;
        std::string why;       // the file is unreadable, not a sheet, or names no page
        std::string framesWhy; // a frame entry is malformed
    };
    static ParsedSheet parseSheet(const std::string& path);

private:
    // Loads the sheet from that file; once more from the set its page is in use from, if needed.
    bool loadSheetFrom(const std::string& plistFile, const ResourceFile& file, bool again);
    // Parsed ahead on a worker, by file path; null when not (yet).
    std::shared_ptr<const ParsedSheet> parsedAhead(const std::string& path) const;
    // The page image a sheet names (empty when it cannot be read), parsed ahead or read now.
    std::string pageOf(const std::string& plistFile) const;
    void parseAheadIn(std::vector<std::string> plistFiles, bool everySheet);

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
    // Shared with the jobs, which may finish after the cache is gone at exit.
    struct Ahead {
        std::mutex lock;
        std::unordered_map<std::string, std::shared_ptr<const ParsedSheet>> parsed;
    };
    std::shared_ptr<Ahead> ahead_ = std::make_shared<Ahead>();
};

} // namespace stage
