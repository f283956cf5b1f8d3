/*
 * Turns sprite sheets, property lists that name a page texture and its frames, into SpriteFrames
 * found by name. Sheets can be parsed ahead on a worker, which puts results under a lock into a
 * shared store keyed by full path; loading uses such a result or parses on the spot. Loading then
 * settles which density set to take, gets the texture, checks every frame against it and only then
 * registers anything. Each frame remembers its sheet and each sheet its frames, which is what
 * unloading relies on.
 */
#include "stage/assets/FrameCache.h"
#include "stage/assets/Files.h"
#include "stage/base/Log.h"
#include "stage/runtime/WorkerPool.h"

#include <tinyxml2.h>

#include <cmath>
#include <filesystem>
#include <cstdio>
#include <optional>

namespace stage {

bool SpriteFrame::init(Texture* texture, const Rect& rect, Size originalSize, const std::string& name) {
    if (!texture) return false;
    texture_ = texture;
    rect_ = rect;
    originalSize_ = originalSize;
    name_ = name;
    return true;
}

namespace {

using tinyxml2::XMLElement;

// Sheet numbers are pixel counts: finite, and small enough to become an int anywhere.
bool isPixelCount(float v) {
    // The limit keeps later conversions to int in range, and the finite check turns away the "nan"
    // and "inf" that sscanf accepts as floats.
    return std::isfinite(v) && std::fabs(v) <= 65536;
}

// "{{x,y},{w,h}}"
std::optional<Rect> parseRect(const char* text) {
    // The count of 5 is the four numbers plus the character after the inner brace, which must be
    // the closing outer one. "{{2,3},{10,20}}" gives x 2, y 3, width 10, height 20. Negative
    // numbers pass here: parseFrames refuses negative sizes and loadSheetFrom negative positions.
    float x, y, w, h;
    char end;
    if (!text || std::sscanf(text, " { { %f , %f } , { %f , %f } %c", &x, &y, &w, &h, &end) != 5 ||
        end != '}' || !isPixelCount(x) || !isPixelCount(y) || !isPixelCount(w) || !isPixelCount(h))
        return std::nullopt;
    return Rect(x, y, w, h);
}

// "{w,h}"
std::optional<Size> parseSize(const char* text) {
    float w, h;
    char end;
    if (!text || std::sscanf(text, " { %f , %f %c", &w, &h, &end) != 3 || end != '}' || !isPixelCount(w) ||
        !isPixelCount(h) || w < 0 || h < 0)
        return std::nullopt;
    return Size(w, h);
}

// The value element that follows <key>name</key> in a property-list dictionary.
XMLElement* dictValue(XMLElement* dict, const char* name) {
    // Accepts a null dictionary, so lookups can be chained without a check between them. Only
    // direct children are searched, the first matching key wins, and a key with nothing after it
    // yields null.
    for (XMLElement* key = dict ? dict->FirstChildElement("key") : nullptr; key;
         key = key->NextSiblingElement("key")) {
        const char* text = key->GetText();
        if (text && std::string(text) == name) return key->NextSiblingElement();
    }
    return nullptr;
}

bool isDict(const XMLElement* e) {
    return e && std::string(e->Name()) == "dict";
}

using ParsedFrame = FrameCache::ParsedFrame;

// Reads the frames dictionary; on a malformed entry sets `why` and returns nothing.
std::optional<std::vector<ParsedFrame>> parseFrames(XMLElement* frames, std::string& why) {
    // One bad entry rejects the whole dictionary; an empty dictionary is valid and gives no
    // frames.
    std::vector<ParsedFrame> out;
    for (XMLElement* key = frames->FirstChildElement(); key; key = key->NextSiblingElement()) {
        XMLElement* value = key->NextSiblingElement();
        if (std::string(key->Name()) != "key" || !key->GetText() || !isDict(value)) {
            why = "a frame entry is not a name followed by a dictionary";
            return std::nullopt;
        }
        std::string name = key->GetText();
        XMLElement* frameValue = dictValue(value, "frame");
        auto rect = parseRect(frameValue ? frameValue->GetText() : nullptr);
        if (!rect || rect->size.width < 0 || rect->size.height < 0) {
            why = "frame " + name + " has no valid rectangle";
            return std::nullopt;
        }
        XMLElement* rotated = dictValue(value, "rotated");
        if (rotated && std::string(rotated->Name()) == "true") {
            why = "frame " + name + " is stored rotated, which sheets here never are";
            return std::nullopt;
        }
        XMLElement* sizeValue = dictValue(value, "sourceSize");
        // Without a sourceSize the picture counts as untrimmed and takes the size of its
        // rectangle. One that is present but malformed is an error, not a reason to fall back.
        auto original = sizeValue ? parseSize(sizeValue->GetText()) : std::optional<Size>(rect->size);
        if (!original) {
            why = "frame " + name + " has a malformed sourceSize";
            return std::nullopt;
        }
        out.push_back({name, *rect, *original});
        // Keys and values are siblings, so the loop skips over the value to land on the next key.
        key = value;
    }
    return out;
}

} // namespace

// Empty when the sheet cannot be found or read. A sheet parsed here is not put into the shared
// store, so a later load parses it again unless the worker has done so.
std::string FrameCache::pageOf(const std::string& plistFile) const {
    const std::string path = Files::get().findResource(plistFile).path;
    const auto ahead = parsedAhead(path);
    return ahead ? ahead->page : parseSheet(path).page;
}

void FrameCache::preloadSheets(const std::vector<std::string>& plistFiles) {
    std::vector<std::string> pages;
    // Sheets already loaded are left out, as are those whose page is unknown; their errors surface
    // when they are loaded.
    for (const std::string& plist : plistFiles)
        if (std::string page = isSheetLoaded(plist) ? "" : pageOf(plist); !page.empty())
            pages.push_back(page);
    TextureCache::get().preload(pages, TextureCache::Sizing::ForScreen);
}

void FrameCache::dropSheetPreload(const std::string& plistFile) {
    if (std::string page = pageOf(plistFile); !page.empty()) TextureCache::get().dropPreload(page);
}

FrameCache& FrameCache::get() {
    static FrameCache cache;
    return cache;
}

bool FrameCache::loadSheet(const std::string& plistFile) {
    if (isSheetLoaded(plistFile)) return true;
    return loadSheetFrom(plistFile, Files::get().findResource(plistFile), false);
}

// Touches no member of the cache, so the worker and the calling thread can both run it. Errors are
// returned in the result instead of logged, which leaves the reporting to loadSheetFrom.
FrameCache::ParsedSheet FrameCache::parseSheet(const std::string& path) {
    ParsedSheet sheet;
    auto text = path.empty() ? std::nullopt : Files::readFile(path);
    if (!text) {
        sheet.why = "no such file";
        return sheet;
    }
    tinyxml2::XMLDocument doc;
    if (doc.Parse(text->data(), text->size()) != tinyxml2::XML_SUCCESS) {
        sheet.why = doc.ErrorStr();
        return sheet;
    }
    XMLElement* plist = doc.FirstChildElement("plist");
    XMLElement* root = plist ? plist->FirstChildElement("dict") : nullptr;
    XMLElement* frames = dictValue(root, "frames");
    XMLElement* metadata = dictValue(root, "metadata");
    if (!isDict(frames) || !isDict(metadata)) {
        sheet.why = "no frames or metadata dictionary";
        return sheet;
    }
    XMLElement* page = dictValue(metadata, "textureFileName");
    if (!page || !page->GetText()) {
        sheet.why = "no textureFileName";
        return sheet;
    }
    sheet.page = page->GetText();
    // Trouble in the frames is kept apart from `why`, so the page name stays usable for preloading
    // and for choosing the set.
    if (auto parsed = parseFrames(frames, sheet.framesWhy)) sheet.frames = std::move(*parsed);
    return sheet;
}

void FrameCache::parseAhead(const std::vector<std::string>& plistFiles) {
    parseAheadIn(plistFiles, false);
}

void FrameCache::parseEverySheetAhead() {
    parseAheadIn({}, true);
}

void FrameCache::parseAheadIn(std::vector<std::string> plistFiles, bool everySheet) {
    // Finding the files takes a look at the disk for each, as long as parsing them: all of it on
    // the worker, in the folder and set chosen now.
    WorkerPool::shared().submit([ahead = ahead_, plistFiles = std::move(plistFiles), everySheet,
                                 dir = Files::get().resourceDir(), density = Files::get().artDensity()]() mutable {
        if (everySheet) {
            // With the error code given, a folder that cannot be opened is an empty list instead
            // of an exception.
            std::error_code error;
            for (const auto& entry : std::filesystem::directory_iterator(dir, error))
                if (entry.path().extension() == ".plist") plistFiles.push_back(entry.path().filename().string());
        }
        for (const std::string& plist : plistFiles) {
            const std::string path = Files::findResourceIn(dir, plist, density).path;
            if (path.empty()) continue;
            {
                // The lock covers only the look-up and is released before parsing, so a reader on
                // another thread never waits for a whole sheet.
                std::lock_guard<std::mutex> hold(ahead->lock);
                if (ahead->parsed.count(path) > 0) continue;
            }
            auto sheet = std::make_shared<const ParsedSheet>(parseSheet(path));
            std::lock_guard<std::mutex> hold(ahead->lock);
            // If another job stored the same path meanwhile, emplace keeps the first result.
            // Sheets that failed to parse are stored too, along with their reason.
            ahead->parsed.emplace(path, std::move(sheet));
        }
    });
}

// The result is shared and const, so the caller can go on reading it after the lock is released.
std::shared_ptr<const FrameCache::ParsedSheet> FrameCache::parsedAhead(const std::string& path) const {
    std::lock_guard<std::mutex> hold(ahead_->lock);
    auto it = ahead_->parsed.find(path);
    return it == ahead_->parsed.end() ? nullptr : it->second;
}

// `again` marks the second attempt, made with the sheet of the set its page is in use from. It
// rules out a further switch, so the recursion goes one level deep at most.
bool FrameCache::loadSheetFrom(const std::string& plistFile, const ResourceFile& sheetFile, bool again) {
    auto fail = [&](const std::string& why) {
        logError("sheet " + plistFile + " not loaded: " + why);
        return false;
    };
    std::shared_ptr<const ParsedSheet> sheetSays = parsedAhead(sheetFile.path);
    if (!sheetSays) sheetSays = std::make_shared<const ParsedSheet>(parseSheet(sheetFile.path));
    if (!sheetSays->why.empty()) return fail(sheetSays->why);
    Texture* inUse = TextureCache::get().find(sheetSays->page);
    if (!again && inUse && inUse->getDensity() != float(sheetFile.density)) {
        // The page is on screen from the set used before the screen changed: take that set's sheet.
        int density = int(std::lround(inUse->getDensity()));
        // Looks in exactly that set: if the sheet is absent there, the path is empty and the load
        // fails with "no such file".
        return loadSheetFrom(plistFile, {Files::get().resourcePathAt(plistFile, density), density}, true);
    }

    // Checked only after the choice of set, so bad frames in this sheet do not matter when another
    // set's sheet is taken.
    if (!sheetSays->framesWhy.empty()) return fail(sheetSays->framesWhy);
    const std::vector<ParsedFrame>* parsed = &sheetSays->frames;
    std::string why;
    Texture* texture = TextureCache::get().tryLoad(sheetSays->page, why, TextureCache::Sizing::ForScreen);
    if (!texture) return fail(why);
    // The property list gives pixels of its own set; the page must be from the same one.
    if (texture->getDensity() != float(sheetFile.density))
        return fail(texture->getFileName() + " is from another set of pictures than the sheet");

    // Frame rectangles and these bounds are both in pixels, so they compare directly. All frames
    // are checked before the first is registered, which means a refused sheet leaves nothing
    // behind.
    Rect bounds(0, 0, float(texture->getPixelsWide()), float(texture->getPixelsHigh()));
    for (const auto& f : *parsed)
        if (f.rect.minX() < 0 || f.rect.minY() < 0 || f.rect.maxX() > bounds.maxX() ||
            f.rect.maxY() > bounds.maxY())
            return fail("frame " + f.name + " lies outside " + texture->getFileName());

    Sheet& sheet = sheets_[plistFile];
    sheet.page = texture->getFileName();
    for (const auto& f : *parsed) {
        // The first holder of a name keeps it. The skipped name is not added to this sheet's list
        // either, or unloading this sheet would remove the other one's frame.
        auto it = frames_.find(f.name);
        if (it != frames_.end()) {
            logWarning("frame " + f.name + " of " + plistFile + " is already loaded from " +
                       it->second.sheet);
            continue;
        }
        // The original size becomes design units, while the rectangle stays in pixels: 200 pixels
        // at density 2 are 100 units.
        Size original(f.original.width / texture->getDensity(), f.original.height / texture->getDensity());
        frames_[f.name] = {SpriteFrame::create(texture, f.rect, original, f.name), plistFile};
        sheet.names.push_back(f.name);
    }
    return true;
}

// Removes only the names this sheet registered; an unknown sheet is ignored. Whoever still holds a
// reference to a frame keeps it alive.
void FrameCache::unloadSheet(const std::string& plistFile) {
    auto it = sheets_.find(plistFile);
    if (it == sheets_.end()) return;
    for (const auto& name : it->second.names)
        frames_.erase(name);
    sheets_.erase(it);
}

// The quiet lookup, for callers that can do without the frame; frame() logs an error when it gets
// null from here.
SpriteFrame* FrameCache::findFrame(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second.frame.get();
}

SpriteFrame* FrameCache::frame(const std::string& name) const {
    SpriteFrame* f = findFrame(name);
    if (!f) logError("no such sprite frame: " + name);
    return f;
}

// One entry per sheet, so a page shared by two sheets appears twice. useArtFor passes the list on
// as the textures to keep when the set changes.
std::vector<std::string> FrameCache::loadedPages() const {
    std::vector<std::string> pages;
    for (const auto& [file, sheet] : sheets_)
        pages.push_back(sheet.page);
    return pages;
}

void FrameCache::clear() {
    frames_.clear();
    sheets_.clear();
    ahead_ = std::make_shared<Ahead>(); // a job still parsing fills the one let go
}

} // namespace stage
