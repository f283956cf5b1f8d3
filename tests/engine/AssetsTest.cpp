/*
 * Checks sheets, bitmap fonts, pictures and plain file reads, with good input from the fixtures
 * and bad input written to a scratch folder. The tables of bad input share one pattern: cause the
 * failure, expect nothing back, then take the logged errors and expect exactly one that names the
 * culprit. The caches shape these tests: a picture or font that failed to load is remembered as
 * failed, so a case that reuses its name has to clear it first, while a sheet is tried again at
 * each load.
 */
#include "AssetFixture.h"

#include "stage/scene/BitmapLabel.h"
#include "stage/scene/Menu.h"
#include "stage/scene/NineSlice.h"
#include "stage/scene/Sprite.h"

#include <sys/stat.h>

#include <chrono>
#include <thread>

using namespace stage;

namespace {

// The metadata text goes in beside the frames dictionary just as given, so a case can leave that
// key out or break it.
std::string plist(const std::string& frames, const std::string& metadata) {
    return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><dict>" + frames +
           "</dict>" + metadata + "</dict></plist>";
}

std::string frameEntry(const std::string& name, const std::string& rect,
                       const std::string& size = "{16,16}") {
    return "<key>" + name + "</key><dict><key>frame</key><string>" + rect +
           "</string><key>sourceSize</key><string>" + size + "</string></dict>";
}

const std::string kMetadata =
    "<key>metadata</key><dict><key>textureFileName</key><string>sheet.png</string></dict>";

} // namespace

TEST_F(AssetTest, SheetFramesComeAndGoWithTheirSheet) {
    FrameCache& cache = FrameCache::get();
    ASSERT_TRUE(cache.loadSheet("sheet.plist"));
    SpriteFrame* red = cache.findFrame("red.png");
    ASSERT_TRUE(red);
    EXPECT_EQ(red->getRect(), Rect(0, 0, 16, 16));
    EXPECT_EQ(cache.findFrame("trimmed.png")->getOriginalSize(), Size(16, 12));
    // Frames and a whole-image sprite of the page share one texture.
    EXPECT_EQ(red->getTexture(), TextureCache::get().load("sheet.png"));

    // The second sheet also names red.png: the first sheet's frame stays, with a warning.
    ASSERT_TRUE(cache.loadSheet("other.plist"));
    // Compared by address: the same frame object has to survive, not an equal one.
    EXPECT_EQ(cache.findFrame("red.png"), red);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("red.png"), std::string::npos);
    ASSERT_TRUE(cache.findFrame("white.png"));

    EXPECT_TRUE(cache.loadSheet("sheet.plist"));
    EXPECT_EQ(cache.findFrame("red.png"), red) << "loading a loaded sheet again changes nothing";

    // The cache has to know which frames a sheet added and not go by the names in its file, since
    // this file lists red.png too.
    cache.unloadSheet("other.plist");
    EXPECT_FALSE(cache.findFrame("white.png"));
    EXPECT_EQ(cache.findFrame("red.png"), red) << "unloading removes only the frames that sheet added";
    EXPECT_TRUE(cache.findFrame("blue.png"));

    // References waiting in the pool could keep the page alive past the unload, so they are
    // dropped first. From the unload on, red may point to a frame that is gone.
    AutoreleasePool::current().drain();
    cache.unloadSheet("sheet.plist");
    // find() only looks the name up; load() would read the picture again and spoil the check.
    EXPECT_FALSE(TextureCache::get().find("sheet.png")) << "the page image goes once nothing uses it";
    for (const char* name : {"red.png", "green.png", "blue.png", "half.png", "trimmed.png"})
        EXPECT_FALSE(cache.findFrame(name)) << name;
    EXPECT_FALSE(cache.isSheetLoaded("sheet.plist"));
    EXPECT_TRUE(cache.loadSheet("sheet.plist")) << "an unloaded sheet loads again";
}

TEST_F(AssetTest, MalformedSheetLogsOneErrorAndLoadsNothing) {
    // Put beside a bad entry to show that a sheet is refused as a whole: no frame stays behind
    // from the part that was fine. The frame outside the page, for example, starts at x = 60 and
    // would reach 76.
    const std::string good = frameEntry("good.png", "{{0,0},{16,16}}");
    struct Case {
        const char* what;
        std::string text;
    };
    std::vector<Case> cases = {
        {"not XML", "<plist><dict><key>frames</key><dict>"},
        {"no metadata", plist(good, "")},
        {"no page name", plist(good, "<key>metadata</key><dict></dict>")},
        {"bad rectangle", plist(good + frameEntry("bad.png", "{{0,0},{16}}"), kMetadata)},
        {"bad source size", plist(good + frameEntry("bad.png", "{{0,0},{16,16}}", "16x16"), kMetadata)},
        {"source size not a number",
         plist(good + frameEntry("bad.png", "{{0,0},{16,16}}", "{nan,nan}"), kMetadata)},
        {"endless source size",
         plist(good + frameEntry("bad.png", "{{0,0},{16,16}}", "{inf,16}"), kMetadata)},
        {"rectangle not a number", plist(good + frameEntry("bad.png", "{{nan,0},{16,16}}"), kMetadata)},
        {"frame outside the page", plist(good + frameEntry("bad.png", "{{60,0},{16,16}}"), kMetadata)},
        {"frame that is not a dictionary", plist(good + "<key>bad.png</key><string>x</string>", kMetadata)},
        {"rotated frame",
         plist(good + "<key>bad.png</key><dict><key>frame</key><string>{{0,0},{8,8}}</string>"
                      "<key>rotated</key><true/></dict>",
               kMetadata)},
        {"missing page image",
         plist(good, "<key>metadata</key><dict><key>textureFileName</key><string>gone.png</string></dict>")},
        {"page that is not an image", plist(good, "<key>metadata</key><dict><key>textureFileName</key>"
                                                  "<string>sheet.plist</string></dict>")},
    };
    useScratch({"sheet.png"});
    for (const auto& c : cases) {
        // The cases share one file name and no cache is cleared between them, so a failed sheet
        // must not be remembered, or the later cases would log nothing.
        write("sheet.plist", c.text);
        EXPECT_FALSE(FrameCache::get().loadSheet("sheet.plist")) << c.what;
        EXPECT_FALSE(FrameCache::get().isSheetLoaded("sheet.plist")) << c.what;
        EXPECT_FALSE(FrameCache::get().findFrame("good.png")) << c.what;
        auto logged = takeErrors();
        // Any other count stops the test here, before logged[0] is read.
        ASSERT_EQ(logged.size(), 1u) << c.what;
        EXPECT_NE(logged[0].find("sheet.plist"), std::string::npos) << logged[0];
    }
}

// A sheet parsed ahead on a worker loads from what was parsed, with the same checks and the same
// error when it is malformed; clearing the cache forgets it.
TEST_F(AssetTest, ASheetParsedAheadLoadsWithoutReadingItsFileAgain) {
    useScratch({"sheet.png", "sheet.plist"});
    // Parsing runs on another thread, so this polls for up to ten seconds; a parse that does not
    // finish gives false and a failed assertion instead of a hang.
    auto parsedAhead = [](const char* sheet) {
        FrameCache::get().parseAhead({sheet});
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!FrameCache::get().isParsedAhead(sheet) && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return FrameCache::get().isParsedAhead(sheet);
    };
    ASSERT_TRUE(parsedAhead("sheet.plist"));
    // With the file spoilt, a load that succeeds can only have used what was parsed before.
    write("sheet.plist", "not a sheet any more");
    ASSERT_TRUE(FrameCache::get().loadSheet("sheet.plist"));
    ASSERT_TRUE(FrameCache::get().findFrame("red.png"));
    EXPECT_EQ(FrameCache::get().findFrame("trimmed.png")->getOriginalSize(), Size(16, 12));
    EXPECT_TRUE(takeErrors().empty());

    // Forgotten with the cache: the file as it is now is read.
    clearCaches();
    EXPECT_FALSE(FrameCache::get().isParsedAhead("sheet.plist"));
    EXPECT_FALSE(FrameCache::get().loadSheet("sheet.plist"));
    ASSERT_EQ(takeErrors().size(), 1u);

    // Malformed, parsed ahead or not: one error naming it, nothing loaded.
    write("other.plist", plist(frameEntry("good.png", "{{0,0},{16,16}}") + frameEntry("bad.png", "{{60,0},{16,16}}"),
                               kMetadata));
    // Parsing ahead succeeds because the XML is well formed; the frame that reaches x = 76 is only
    // found out when the sheet is loaded.
    ASSERT_TRUE(parsedAhead("other.plist"));
    EXPECT_FALSE(FrameCache::get().loadSheet("other.plist"));
    EXPECT_FALSE(FrameCache::get().findFrame("good.png"));
    auto logged = takeErrors();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("other.plist"), std::string::npos) << logged[0];
    EXPECT_NE(logged[0].find("bad.png"), std::string::npos) << logged[0];

    FrameCache::get().parseAhead({"missing.plist"}); // nothing to parse, nothing kept
    EXPECT_FALSE(FrameCache::get().loadSheet("missing.plist"));
    EXPECT_EQ(takeErrors().size(), 1u);
}

TEST_F(AssetTest, MissingImageFrameOrFontLogsOneErrorNamingIt) {
    ASSERT_TRUE(FrameCache::get().loadSheet("sheet.plist"));
    // Made while the sheet is loaded. useScratch() then empties the caches, so the sprite has to
    // keep its frame by itself for the last case and the final check.
    Sprite* shown = Sprite::createWithFrame("red.png");
    useScratch({"sheet.png"});
    write("junk.png", "this is not a picture");
    struct Case {
        const char* name;
        std::function<bool()> attempt; // true when something came back
    };
    std::vector<Case> cases = {
        {"gone.png", [] { return Sprite::create("gone.png") != nullptr; }},
        {"junk.png", [] { return Sprite::create("junk.png") != nullptr; }},
        {"gone.png", [] { return Sprite::createWithFrame("gone.png") != nullptr; }},
        {"gone.png", [] { return SpriteBatch::create("gone.png") != nullptr; }},
        {"gone.png", [] { return NineSlice::createWithFrame("gone.png") != nullptr; }},
        {"gone.png", [] { return ImageButton::createWithFrames("gone.png", "", nullptr) != nullptr; }},
        {"gone.png",
         [] { return ImageButton::createWithImages("gone.png", "gone.png", nullptr) != nullptr; }},
        {"gone.fnt", [] { return BitmapLabel::create("1", "gone.fnt") != nullptr; }},
        {"gone.png", [shown] { return shown->setFrame("gone.png"); }},
    };
    for (const auto& c : cases) {
        // Without this, the second case that loads gone.png as a picture would log nothing,
        // because the failure is remembered. Within one case that memory is needed: the button
        // that names gone.png twice must log one error, not two.
        TextureCache::get().remove(c.name); // each case is the first attempt at its file
        BitmapFontCache::get().clear();
        EXPECT_FALSE(c.attempt()) << c.name;
        auto logged = takeErrors();
        ASSERT_EQ(logged.size(), 1u) << c.name;
        EXPECT_NE(logged[0].find(c.name), std::string::npos) << logged[0];
    }
    EXPECT_EQ(shown->getFrameName(), "red.png") << "a failed setFrame keeps the current frame";
}

TEST_F(AssetTest, BitmapFontReadsGlyphsAndKerning) {
    BitmapFont* font = BitmapFontCache::get().load("digits.fnt");
    ASSERT_TRUE(font);
    EXPECT_EQ(font->getLineHeight(), 16);
    EXPECT_EQ(font->getBase(), 13);
    const Glyph* one = font->glyph('1');
    ASSERT_TRUE(one);
    EXPECT_EQ(one->rect, Rect(8, 0, 6, 12));
    EXPECT_EQ(one->xOffset, 1);
    EXPECT_EQ(one->xAdvance, 7);
    // A kerning pair is ordered, and a pair without an entry gives 0.
    EXPECT_EQ(font->kerning('0', '1'), -2);
    EXPECT_EQ(font->kerning('1', '0'), 0);
    // A character the font lacks gives null, so a caller has to check before using the glyph.
    EXPECT_FALSE(font->glyph('Z'));
    EXPECT_EQ(font->getTexture(), TextureCache::get().load("digits.png"));
}

TEST_F(AssetTest, MalformedFontLogsOneErrorAndLoadsNothing) {
    // Good lines that the cases put together with one part missing or broken. The glyph outside
    // the page, for instance, starts at x = 30 and is 8 wide, so it ends at 38 on a page 32 wide.
    const std::string common = "common lineHeight=16 base=13 scaleW=32 scaleH=16 pages=1\n";
    const std::string page = "page id=0 file=\"digits.png\"\n";
    const std::string glyph = "char id=48 x=0 y=0 width=8 height=12 xoffset=0 yoffset=2 xadvance=9 page=0\n";
    std::vector<std::pair<const char*, std::string>> cases = {
        {"empty", ""},
        {"no common line", page + glyph},
        {"no page line", common + glyph},
        {"two pages", "common lineHeight=16 base=13 pages=2\n" + page + glyph},
        {"letters for a number", common + page +
                                     "char id=48 x=zero y=0 width=8 height=12 xoffset=0 yoffset=2 "
                                     "xadvance=9\n"},
        {"char without an advance",
         common + page + "char id=48 x=0 y=0 width=8 height=12 xoffset=0 yoffset=2\n"},
        {"glyph outside the page", common + page +
                                       "char id=48 x=30 y=0 width=8 height=12 xoffset=0 yoffset=2 "
                                       "xadvance=9\n"},
        {"missing page image", common + "page id=0 file=\"gone.png\"\n" + glyph},
        {"bad kerning", common + page + glyph + "kerning first=48 second=x amount=-1\n"},
    };
    useScratch({"digits.png"});
    for (const auto& [what, text] : cases) {
        write("bad.fnt", text);
        // The name is the same in each case and a failed font is remembered under it; clearing
        // makes the new text be read.
        BitmapFontCache::get().clear();
        EXPECT_FALSE(BitmapFontCache::get().load("bad.fnt")) << what;
        auto logged = takeErrors();
        ASSERT_EQ(logged.size(), 1u) << what;
        EXPECT_NE(logged[0].find("bad.fnt"), std::string::npos) << logged[0];
    }
}

TEST_F(AssetTest, AFailedLoadIsReportedOnceAndNotTriedForEveryLabel) {
    useScratch({"digits.png"});
    write("none.fnt", "common lineHeight=16 base=13\n");
    // Ten attempts and two errors: the first failure of each file is remembered, and the other
    // eight attempts return null without a log line.
    for (int label = 0; label < 5; ++label) {
        EXPECT_EQ(BitmapLabel::create("12", "none.fnt"), nullptr);
        EXPECT_EQ(Sprite::create("gone.png"), nullptr);
    }
    EXPECT_EQ(takeErrors().size(), 2u);
}

// A header that claims a picture of 60000 x 60000 pixels is refused before the decoder allocates.
TEST_F(AssetTest, PictureSizesAreCheckedBeforeDecoding) {
    useScratch({});
    // Builds just the start of a PNG, enough to state a size. The sides are written high byte
    // first, as the format wants: 9000 is 0x2328, so the bytes are 00 00 23 28.
    auto png = [&](const char* name, uint32_t w, uint32_t h) {
        // The length is passed because the text holds zero bytes, and a plain C string would end
        // at the first one. The 16 bytes are the signature, the header chunk's length of 13 and
        // its name.
        std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
        for (uint32_t side : {w, h})
            for (int shift = 24; shift >= 0; shift -= 8)
                bytes += char((side >> shift) & 0xff);
        bytes += std::string("\x08\x06\0\0\0", 5); // then nothing: the file ends early
        write(name, bytes);
    };
    // Decoded at four bytes a pixel, this would take 14.4 GB.
    png("huge.png", 60000, 60000);
    // Few pixels in all, but one very long side.
    png("wide.png", 9000, 4);
    png("empty.png", 0, 0);
    for (const char* name : {"huge.png", "wide.png", "empty.png"}) {
        EXPECT_EQ(TextureCache::get().load(name), nullptr) << name;
        auto logged = takeErrors();
        ASSERT_EQ(logged.size(), 1u) << name;
        EXPECT_NE(logged[0].find(name), std::string::npos) << logged[0];
    }
}

// Nothing the game reads can hang it (a pipe with no writer) or flood it (a device, a huge file).
TEST_F(AssetTest, OnlyRegularFilesUpToTheLimitAreRead) {
    useScratch({});
    const std::filesystem::path dir = scratch;
    // Opening a pipe for reading normally waits for a writer, so the kind of file has to be known
    // before any such open.
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
    // The device gives zeros without end. It is reached through a link, so the check has to look
    // at what the link leads to.
    std::filesystem::create_symlink("/dev/zero", dir / "zero");
    std::filesystem::create_directory(dir / "folder");
    // The limit itself is still allowed: one file has exactly that size, the next is a single byte
    // longer.
    write("limit", std::string(Files::kMaxReadBytes, 'x'));
    write("over", std::string(Files::kMaxReadBytes + 1, 'x'));
    for (const char* name : {"pipe", "zero", "folder", "over"}) {
        const std::string path = (dir / name).string();
        EXPECT_EQ(Files::readFile(path), std::nullopt) << name;
        // isReadableFile() does not go by size, so it accepts the oversized file that readFile()
        // refuses. The two calls together must log one error.
        EXPECT_EQ(Files::isReadableFile(path), std::string(name) == "over") << name;
        auto logged = takeErrors();
        ASSERT_EQ(logged.size(), 1u) << name;
        EXPECT_NE(logged[0].find(path), std::string::npos) << logged[0];
    }
    EXPECT_EQ(Files::readFile((dir / "limit").string())->size(), Files::kMaxReadBytes);
    // Gives the same empty result as a refused file; only the log tells the two apart.
    EXPECT_EQ(Files::readFile((dir / "missing").string()), std::nullopt);
    EXPECT_TRUE(takeErrors().empty()) << "a missing file is no error";
}
