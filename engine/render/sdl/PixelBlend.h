#pragma once

#include "stage/base/Geometry.h"

#include <cstdint>

namespace stage {

// Blends one colour at a constant alpha over rows of ARGB8888 pixels, with the very arithmetic
// SDL's software renderer uses to blend an opaque picture given an alpha of its own: each channel
// becomes d + (s - d) * a / 256, rounded down, and the pixel comes out opaque. A fade's fill over
// the whole frame then costs a fraction of what going through SDL does, and looks the same.
void blendColourOver(uint32_t* pixels, int pitchBytes, int width, int height, Color4 colour);

// Draws rows of ARGB8888 pixels over others, each by its own alpha, with the arithmetic SDL's
// software renderer blends a picture with: a pixel with alpha 0 leaves what is under it, one with
// alpha 255 replaces it, and any other makes each colour channel s * a / 256 + d * (255 - a) / 256
// (each rounded down) and the alpha 255 * a / 256 + d * (255 - a) / 256. Drawing a picture this
// way, straight into the frame, costs a fraction of what SDL's own blit does, and looks the same.
void blendPictureOver(uint32_t* pixels, int pitchBytes, const uint32_t* picture, int picturePitchBytes,
                      int width, int height);

// The same for a picture tinted and faded as it is drawn (SDL's colour and alpha modulation), with
// the arithmetic SDL uses then: each colour channel of the picture is s * tint / 255, its alpha
// a * fade / 255 and its colours then s * a / 255, and each channel of the frame becomes
// s + (255 - a) * d / 255 (the alpha a + (255 - a) * d / 255), every division rounded down.
void blendTintedPictureOver(uint32_t* pixels, int pitchBytes, const uint32_t* picture, int picturePitchBytes,
                            int width, int height, Color4 tint);

// How a picture drawn at another size lands: blended as SDL blends a stretched picture straight
// into the frame (the arithmetic of blendTintedPictureOver(), tint and all), blended after being
// stretched on its own (that of blendPictureOver()), or copied.
enum class StretchedBlend { Straight, AfterStretching, Copied };

// A picture of pictureWidth x pictureHeight pixels drawn over drawnWidth x drawnHeight, each pixel
// taking the picture's pixel SDL's nearest-pixel stretch takes: along a row of n pixels from a
// picture m wide, pixel i takes column (s / 2 + i * s) / 65536, where s = 65536 * m / n rounded
// down; rows alike. Only the part of the drawn rectangle at (partX, partY) of partWidth x
// partHeight is drawn, into `pixels` at its top left.
void drawStretchedPicture(uint32_t* pixels, int pitchBytes, const uint32_t* picture, int picturePitchBytes,
                          int pictureWidth, int pictureHeight, int drawnWidth, int drawnHeight, int partX,
                          int partY, int partWidth, int partHeight, StretchedBlend how, Color4 tint);

} // namespace stage
