#include "stage/assets/PngRows.h"
#include "stage/runtime/WorkerPool.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace stage {

namespace {

// The reader's state, kept off the stack of the function that sets the jump point: libpng reports
// an error by jumping back there, past nothing but its own frames.
struct PngFile {
    FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::string error;
    ~PngFile() {
        if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        if (file) std::fclose(file);
    }
};

void onError(png_structp png, png_const_charp message) {
    static_cast<PngFile*>(png_get_error_ptr(png))->error = message ? message : "unreadable PNG";
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// Any format becomes RGBA, eight bits a channel. Returns the number of passes.
int askForRgba(png_structp png, png_infop info) {
    const int colour = png_get_color_type(png, info);
    if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colour == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(png, info) < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (png_get_bit_depth(png, info) == 16) png_set_strip_16(png);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if (!(colour & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return passes;
}

// Everything that can jump back on an error. `rows` is sized here, before any row is read; the
// sink is called between libpng's calls, never from inside one.
bool readAll(PngFile& f, const std::function<bool(int, int)>& size,
             const std::function<bool(const uint8_t*)>& row, std::vector<uint8_t>& rows) {
    if (setjmp(png_jmpbuf(f.png))) return false;
    png_set_user_limits(f.png, png_uint_32(kMaxImageSide), png_uint_32(kMaxImageSide));
    png_init_io(f.png, f.file);
    png_read_info(f.png, f.info);
    const int passes = askForRgba(f.png, f.info);
    const png_uint_32 w = png_get_image_width(f.png, f.info), h = png_get_image_height(f.png, f.info);
    if (png_get_rowbytes(f.png, f.info) != size_t(w) * 4) {
        f.error = "a pixel format this game does not read";
        return false;
    }
    if (!size(int(w), int(h))) {
        f.error = "stopped after its header";
        return false;
    }
    // Interlaced rows are complete only after the last pass: those files are read whole.
    const bool whole = passes > 1;
    rows.resize(size_t(w) * 4 * (whole ? h : 1));
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < h; ++y) {
            png_read_row(f.png, rows.data() + (whole ? size_t(y) * w * 4 : 0), nullptr);
            WorkerPool::giveWay();
            if (!whole && !row(rows.data())) return true; // the rows wanted are in
        }
    for (png_uint_32 y = 0; whole && y < h; ++y)
        if (!row(rows.data() + size_t(y) * w * 4)) return true;
    png_read_end(f.png, nullptr);
    return true;
}

} // namespace

bool looksLikePng(const std::string& path) {
    png_byte head[8];
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    const bool png = std::fread(head, 1, sizeof head, file) == sizeof head && png_sig_cmp(head, 0, 8) == 0;
    std::fclose(file);
    return png;
}

bool readPngRows(const std::string& path, const std::function<bool(int w, int h)>& size,
                 const std::function<bool(const uint8_t* row)>& row, std::string& why) {
    auto f = std::make_unique<PngFile>();
    f->file = std::fopen(path.c_str(), "rb");
    if (!f->file) {
        why = "cannot open " + path;
        return false;
    }
    f->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, f.get(), onError, onWarning);
    if (f->png) f->info = png_create_info_struct(f->png);
    if (!f->info) {
        why = "out of memory reading " + path;
        return false;
    }
    std::vector<uint8_t> rows;
    if (readAll(*f, size, row, rows)) return true;
    why = f->error.empty() ? "unreadable PNG" : f->error;
    return false;
}

bool decodePngAt(const std::string& path, int w, int h, Image& out, std::string& why,
                 const PixelRect* region) {
    std::unique_ptr<RowResampler> resampler;
    Image whole;
    PixelRect take;
    int y = 0, fileHeight = 0;
    auto size = [&](int fromW, int fromH) {
        fileHeight = fromH;
        take = region ? *region : PixelRect{0, 0, fromW, fromH};
        take.x = std::clamp(take.x, 0, fromW);
        take.y = std::clamp(take.y, 0, fromH);
        take.width = std::clamp(take.width, 0, fromW - take.x);
        take.height = std::clamp(take.height, 0, fromH - take.y);
        if (take.width == 0 || take.height == 0) return false;
        if (w <= 0 || h <= 0 || (w == take.width && h == take.height))
            whole = Image(take.width, take.height);
        else
            resampler = std::make_unique<RowResampler>(take.width, take.height, w, h);
        return true;
    };
    auto row = [&](const uint8_t* pixels) {
        const int at = y++ - take.y;
        if (at < 0) return true;
        pixels += size_t(take.x) * 4;
        if (resampler)
            resampler->add(pixels);
        else
            std::memcpy(whole.row(at), pixels, size_t(whole.width) * 4);
        // The rest of the file is skipped only when rows are left to skip: a picture read to its
        // last row is read to its end, where a file cut short shows.
        return at + 1 < take.height || y == fileHeight;
    };
    if (!readPngRows(path, size, row, why)) return false;
    out = resampler ? resampler->take() : std::move(whole);
    return true;
}

bool decodeImageFileAt(const std::string& path, int w, int h, Image& out, std::string& why) {
    if (looksLikePng(path)) return decodePngAt(path, w, h, out, why);
    Image whole;
    if (!decodeImageFile(path, whole, why)) return false;
    out = w > 0 && h > 0 ? whole.resampled(w, h) : std::move(whole);
    return true;
}

bool decodeImageRegion(const std::string& path, PixelRect region, int w, int h, Image& out,
                       std::string& why) {
    if (looksLikePng(path)) return decodePngAt(path, w, h, out, why, &region);
    Image whole;
    if (!decodeImageFile(path, whole, why)) return false;
    out = whole.cropped(region).resampled(w, h);
    return true;
}

} // namespace stage
