#pragma once
// A picture's size as FLAC picture blocks state it, read from the image file's own header: PNG,
// JPEG and GIF (the cover formats in use). Nothing is decoded.

#include <string_view>

namespace tags {

struct PictureSize {
    unsigned width = 0;
    unsigned height = 0;
    unsigned depth = 0;   // bits per pixel; 24 for a palette of 8-bit colours
    unsigned colours = 0; // colours in the palette; 0 when the picture has none

    bool operator==(const PictureSize&) const = default;
};

// [any thread] The size from bytes' header; all zeros for another format or a header cut short
// or damaged (zero is what a picture block states when it does not know).
PictureSize ReadPictureSize(std::string_view bytes);

} // namespace tags
