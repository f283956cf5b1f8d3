#pragma once

#include "stage/assets/Image.h"

#include <cstdint>
#include <functional>
#include <string>

namespace stage {

// Reads a PNG file a row at a time as RGBA, eight bits a channel, whatever its own format, so that
// no whole copy of the picture is needed to take it in: `size` hears the width and height first
// (returning false stops there), then `row` hears each row from the top, until it returns false:
// the rest of the file is then not read. An interlaced file is read whole before its rows are
// handed on. False with `why` for anything that is not a readable PNG or has a side over
// kMaxImageSide (or is cut short before the last row asked for).
bool readPngRows(const std::string& path, const std::function<bool(int w, int h)>& size,
                 const std::function<bool(const uint8_t* row)>& row, std::string& why);

// Whether the file starts as a PNG does.
bool looksLikePng(const std::string& path);

// Decodes a PNG file into out, resampled to w x h, or at its own size when w or h is 0. With a
// region, only that rectangle of the picture is taken (and resampled), and the file is read no
// further than its last row.
bool decodePngAt(const std::string& path, int w, int h, Image& out, std::string& why,
                 const PixelRect* region = nullptr);

// Decodes an image file resampled to w x h (as Image::resampled() would make it), decoding a PNG a
// row at a time so that the picture at its own size is never held; w or h 0 keeps its own size.
bool decodeImageFileAt(const std::string& path, int w, int h, Image& out, std::string& why);
// The same for one rectangle of the picture.
bool decodeImageRegion(const std::string& path, PixelRect region, int w, int h, Image& out, std::string& why);

} // namespace stage
