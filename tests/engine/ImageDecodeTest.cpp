// Pictures read a row at a time: every PNG format comes out as the platform's decoder gives it,
// reducing while decoding gives what resampling the whole picture gives, and a denser set's sheet
// page is held only at the size the screen's copy needs.
#include "AssetFixture.h"

#include "stage/assets/PngRows.h"

#include <SDL_image.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <fstream>

using namespace stage;
namespace fs = std::filesystem;

namespace {

// A PNG written with libpng in one of its formats; `pixel` gives each sample of a pixel.
struct PngFormat {
    const char* what;
    // Bits are counted per sample, so RGBA at 8 takes four bytes a pixel.
    int colourType, bitDepth;
    bool interlaced = false;
    // Gives palette entry i the alpha i * 17, from 0 at entry 0 to 255 at entry 15.
    bool transparentPaletteEntries = false;
};

// Writes a picture whose samples come from a fixed formula, so it is the same in each run while
// neighbouring pixels and channels differ. The calls keep libpng's order: header, palette and
// transparency before png_write_info, then the rows, then the end. Returning the path lets a call
// stand where a path is wanted.
fs::path writePng(const fs::path& path, const PngFormat& f, int w, int h) {
    FILE* file = std::fopen(path.c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), f.bitDepth, f.colourType,
                 f.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    std::vector<png_byte> alphas;
    // Sixteen entries are as many as a four-bit index can reach; the eight-bit samples below are
    // taken modulo 16 so that they stay inside the table too.
    for (int i = 0; i < 16; ++i) {
        palette.push_back({png_byte(i * 16), png_byte(255 - i * 16), png_byte(i * 7)});
        alphas.push_back(png_byte(i * 17));
    }
    if (f.colourType == PNG_COLOR_TYPE_PALETTE) png_set_PLTE(png, info, palette.data(), int(palette.size()));
    if (f.transparentPaletteEntries) png_set_tRNS(png, info, alphas.data(), int(alphas.size()), nullptr);
    png_write_info(png, info);
    const int channels = png_get_channels(png, info), bytes = f.bitDepth == 16 ? 2 : 1;
    std::vector<png_byte> row(size_t(w) * size_t(channels) * size_t(bytes) + 8);
    // For an interlaced file libpng wants all rows handed over seven times and picks out what each
    // pass stores; otherwise there is a single pass.
    for (int pass = 0; pass < png_set_interlace_handling(png); ++pass)
        for (int y = 0; y < h; ++y) {
            // The packed branch ORs its bits in, so bits of the row before would otherwise stay.
            std::fill(row.begin(), row.end(), 0);
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < channels; ++c) {
                    // For x = 1, y = 0, c = 2 this is 37 + 106 = 143, or 143 % 16 = 15 in a
                    // palette picture.
                    const int v =
                        (x * 37 + y * 91 + c * 53) % (f.colourType == PNG_COLOR_TYPE_PALETTE ? 16 : 256);
                    if (f.bitDepth == 16) {
                        // PNG stores the high byte first. A v of 143 goes out as 143, 112; the two
                        // bytes differ for every v, so taking the wrong one shows.
                        row[size_t((x * channels + c) * 2)] = png_byte(v);
                        row[size_t((x * channels + c) * 2 + 1)] = png_byte(255 - v);
                    } else if (f.bitDepth == 8) {
                        row[size_t(x * channels + c)] = png_byte(v);
                    } else { // packed: bitDepth bits a pixel, one channel
                        // The leftmost pixel takes the highest bits. With two bits a pixel, x = 1
                        // gives a shift of 8 - 2 * 2 = 4, which puts its value in bits 4 and 5.
                        const int perByte = 8 / f.bitDepth, value = (x + y) % (1 << f.bitDepth);
                        row[size_t(x / perByte)] |= png_byte(value << (8 - f.bitDepth * (x % perByte + 1)));
                    }
                }
            png_write_row(png, row.data());
        }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return path;
}

// What SDL_image makes of the file, as RGBA.
Image platformDecode(const fs::path& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    Image out;
    if (!loaded) return out;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    out = Image(rgba->w, rgba->h);
    // Copied a row at a time because a surface may pad its rows, so that pitch exceeds w * 4.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(out.row(y), static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch),
                    size_t(rgba->w) * 4);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(loaded);
    return out;
}

// Decodes with the code under test and returns the image even on failure, which is recorded with
// its reason and does not stop the test. A w and h of 0 ask for the picture's own size.
Image decoded(const fs::path& path, int w = 0, int h = 0) {
    Image out;
    std::string why;
    EXPECT_TRUE(decodeImageFileAt(path.string(), w, h, out, why)) << path << ": " << why;
    return out;
}

// Looks at the fourth byte of each pixel, its alpha; an image without pixels counts as opaque.
bool opaque(const Image& image) {
    for (size_t i = 3; i < image.rgba.size(); i += 4)
        if (image.rgba[i] != 255) return false;
    return true;
}

class ImageDecodeTest : public AssetTest {
protected:
    void SetUp() override {
        AssetTest::SetUp();
        useScratch({});
    }
    void TearDown() override {
        // The stage is shared between tests, so a window size set by one would carry over to the
        // next.
        Stage::get().setWindowPixels(360, 640);
        AssetTest::TearDown();
    }
};

} // namespace

TEST_F(ImageDecodeTest, EveryPngFormatReadsAsThePlatformDecoderReadsIt) {
    const PngFormat formats[] = {
        {"RGBA", PNG_COLOR_TYPE_RGBA, 8},
        {"RGB", PNG_COLOR_TYPE_RGB, 8},
        {"palette with transparent entries", PNG_COLOR_TYPE_PALETTE, 8, false, true},
        {"palette of four bits", PNG_COLOR_TYPE_PALETTE, 4},
        {"grey", PNG_COLOR_TYPE_GRAY, 8},
        {"grey of two bits", PNG_COLOR_TYPE_GRAY, 2},
        {"grey with alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8},
        {"RGBA of sixteen bits", PNG_COLOR_TYPE_RGBA, 16},
        {"interlaced RGBA", PNG_COLOR_TYPE_RGBA, 8, true},
        {"interlaced palette", PNG_COLOR_TYPE_PALETTE, 8, true, true},
    };
    for (const PngFormat& f : formats) {
        // Neither 13 nor 7 is a multiple of eight, so packed rows end in a part-filled byte (13
        // pixels of two bits are 26 bits, in four bytes) and the interlace pattern is cut off at
        // the edges.
        const fs::path file = writePng(scratch / "format.png", f, 13, 7);
        const Image expected = platformDecode(file);
        // The reference is checked first: if SDL_image could not read the file, there is nothing
        // to compare with.
        ASSERT_EQ(expected.width, 13) << f.what;
        Image got = decoded(file);
        EXPECT_EQ(got.width, 13) << f.what;
        EXPECT_EQ(got.height, 7) << f.what;
        EXPECT_EQ(got.rgba, expected.rgba) << f.what;
    }
}

TEST_F(ImageDecodeTest, ResizingWhileDecodingEqualsResamplingTheWholePicture) {
    const fs::path file = writePng(scratch / "picture.png", {"RGBA", PNG_COLOR_TYPE_RGBA, 8}, 48, 30);
    const Image whole = decoded(file);
    struct Case {
        const char* what;
        int w, h;
    };
    // The cases shrink, grow, do both at once and keep the size. Three quarters of 30 is 22.5, so
    // 36 by 23 also scales the two axes by slightly different ratios.
    for (Case c : {Case{"three quarters", 36, 23}, Case{"a third", 16, 10}, Case{"doubled", 96, 60},
                   Case{"narrower and taller", 20, 45}, Case{"one pixel", 1, 1}, Case{"own size", 48, 30}}) {
        const Image expected = whole.resampled(c.w, c.h);
        Image got = decoded(file, c.w, c.h);
        EXPECT_EQ(got.width, c.w) << c.what;
        EXPECT_EQ(got.height, c.h) << c.what;
        EXPECT_EQ(got.rgba, expected.rgba) << c.what;
    }
}

TEST_F(ImageDecodeTest, ARegionIsReadNoFurtherThanItsLastRow) {
    // Rows of a whole picture that the region does not reach are cut off the file: the region
    // still decodes, as it does from the whole file, while the picture read whole does not.
    // Noise, so that the cut falls far below the rows the region needs.
    Image noise(64, 2000);
    // The fixed seed makes the same noise in each run. The multiplication wraps at 32 bits, and
    // the top byte is used because the low bits of such a generator repeat after short periods.
    uint32_t seed = 1;
    for (uint8_t& b : noise.rgba)
        b = uint8_t((seed = seed * 1664525u + 1013904223u) >> 24);
    const fs::path file = scratch / "tall.png";
    // The surface borrows the pixels of noise without copying them, so noise has to outlive it.
    SDL_Surface* view =
        SDL_CreateRGBSurfaceWithFormatFrom(noise.rgba.data(), 64, 2000, 32, 64 * 4, SDL_PIXELFORMAT_RGBA32);
    ASSERT_EQ(IMG_SavePNG(view, file.c_str()), 0);
    SDL_FreeSurface(view);
    const std::string bytes = *Files::readFile(file.string());
    // Noise hardly compresses, so half the bytes hold roughly the first 1000 rows: well past row
    // 33, the last one the top region needs, and well short of row 1900.
    std::ofstream(scratch / "cut.png", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    const PixelRect top{8, 4, 40, 30};
    Image fromWhole, fromCut;
    std::string why;
    ASSERT_TRUE(decodeImageRegion(file.string(), top, 20, 15, fromWhole, why)) << why;
    ASSERT_TRUE(decodeImageRegion((scratch / "cut.png").string(), top, 20, 15, fromCut, why)) << why;
    EXPECT_EQ(fromCut.rgba, fromWhole.rgba);
    // The same result by the long way: cut 40 by 30 pixels out of the whole picture, then halve
    // them.
    EXPECT_EQ(fromWhole.rgba, decoded(file).cropped(top).resampled(20, 15).rgba);
    Image out;
    EXPECT_FALSE(decodeImageRegion((scratch / "cut.png").string(), {8, 1900, 40, 100}, 20, 50, out, why))
        << "rows past the cut";
    EXPECT_FALSE(decodeImageFileAt((scratch / "cut.png").string(), 0, 0, out, why));
}

TEST_F(ImageDecodeTest, BrokenFilesFailWithAReason) {
    const fs::path good = writePng(scratch / "good.png", {"RGBA", PNG_COLOR_TYPE_RGBA, 8}, 40, 40);
    std::string bytes = *Files::readFile(good.string());
    std::ofstream(scratch / "cut.png", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    std::string wrongCrc = bytes;
    wrongCrc[40] = char(wrongCrc[40] ^ 0x55); // inside the pixel data
    std::ofstream(scratch / "crc.png", std::ios::binary) << wrongCrc;
    std::string huge = bytes;
    // Offset 16 follows the 8-byte signature and the chunk's 4-byte length and 4-byte type, and is
    // the highest byte of the width, so 40 becomes 2130706472.
    huge[16] = 0x7f; // the header's width: far over the largest side decoded
    std::ofstream(scratch / "huge.png", std::ios::binary) << huge;
    write("text.png", "not a picture at all");
    // No file is made for missing.png: one that cannot be opened has to give a reason as well. A
    // new why for each name keeps an earlier reason from passing for this one.
    for (const char* name : {"cut.png", "crc.png", "huge.png", "text.png", "missing.png"}) {
        Image out;
        std::string why;
        EXPECT_FALSE(decodeImageFileAt((scratch / name).string(), 20, 20, out, why)) << name;
        EXPECT_FALSE(why.empty()) << name;
    }
}

TEST_F(ImageDecodeTest, DenserSheetPageIsHeldOnlyAtTheScreensSize) {
    fs::create_directories(scratch / "2x");
    for (const char* f : {"sheet.plist", "sheet.png"})
        fs::copy_file(fs::path(TEST_FIXTURES_DIR) / "dense" / f, scratch / "2x" / f);
    fs::copy_file(fs::path(TEST_FIXTURES_DIR) / "dense" / "image.png", scratch / "2x" / "image.png");
    Files::get().setResourceDir(scratch.string());
    Stage::get().setWindowPixels(720, 1280); // 1.5 pixels a unit: the 2x set, reduced to 3/4
    const Image page = decoded(scratch / "2x" / "sheet.png");
    // A sheet loaded on demand and one preloaded must end up in the same state. The caches are
    // cleared so that the second round does not find the first one's texture.
    for (bool preloaded : {false, true}) {
        clearCaches();
        if (preloaded) FrameCache::get().preloadSheets({"sheet.plist"});
        ASSERT_TRUE(FrameCache::get().loadSheet("sheet.plist"));
        Texture* t = FrameCache::get().frame("red.png")->getTexture();
        // The 2x page is needed at 1.5 / 2 = 3/4 of its size, which is 96 by 24.
        const PixelSize screen = t->preparedSize(1.5f);
        ASSERT_EQ(screen, (PixelSize{96, 24}));
        EXPECT_EQ(t->isOpaque(), opaque(page));
        // Read before resampledTo, which gives the held pixels away: 96 * 24 * 4 is 9216 bytes.
        EXPECT_EQ(t->heldBytes(), size_t(96 * 24 * 4)) << "never the page at its own size";
        const Image first = t->resampledTo(screen);
        EXPECT_EQ(first.rgba, page.resampled(96, 24).rgba);
        EXPECT_EQ(t->heldBytes(), 0u) << "handed over, not kept beside the renderer's copy";
        // The renderer's copy dropped and made again: the same pixels, decoded again to that size.
        EXPECT_EQ(t->resampledTo(screen).rgba, first.rgba);
        EXPECT_EQ(t->getImage().rgba, page.rgba) << "its own size is still there when asked for";
    }
    // A picture that is not a sheet page keeps its own size: it may be drawn stretched whole.
    Texture* image = TextureCache::get().load("image.png");
    ASSERT_TRUE(image);
    // This picture comes from the same 2x folder, yet its 16 by 16 pixels are held unreduced, 1024
    // bytes.
    EXPECT_EQ(image->heldBytes(), size_t(16 * 16 * 4));
}
