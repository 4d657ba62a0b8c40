/*
 * Picks a parser by the file's leading signature and reads the size from that format's header: at
 * fixed offsets for GIF, by walking chunks or segments for PNG palettes and JPEG. The byte helpers
 * check no bounds, so each parser compares offsets with the size before it reads. Input that fails
 * a check gives the all-zero size.
 */
#include "tags/picture_size.h"

#include <cstdint>

namespace tags {
namespace {

// The cast keeps bytes from 0x80 up positive where char is signed; 0xFF must read as 255.
unsigned byteAt(std::string_view bytes, std::size_t at) { return static_cast<unsigned char>(bytes[at]); }

std::uint32_t bigEndian(std::string_view bytes, std::size_t at, int count)
{
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | byteAt(bytes, at + static_cast<std::size_t>(i));
    return value;
}

unsigned littleEndian16(std::string_view bytes, std::size_t at)
{
    return byteAt(bytes, at) | byteAt(bytes, at + 1) << 8;
}

// IHDR must be the first chunk; a palette's size is in PLTE, which comes before the image data.
PictureSize pngSize(std::string_view bytes)
{
    // 33 bytes are the signature (8), then IHDR's length (4), type (4), data (13) and CRC (4). The
    // size test comes first because the later reads rely on it.
    if (bytes.size() < 33 || bytes.substr(12, 4) != "IHDR" || bigEndian(bytes, 8, 4) != 13)
        return {};
    PictureSize size{bigEndian(bytes, 16, 4), bigEndian(bytes, 20, 4), 0, 0};
    const unsigned bitDepth = byteAt(bytes, 24);
    const unsigned colourType = byteAt(bytes, 25);
    switch (colourType) {
    case 0: // grey
        size.depth = bitDepth;
        return size;
    case 2: // RGB
        size.depth = bitDepth * 3;
        return size;
    case 4: // grey and alpha
        size.depth = bitDepth * 2;
        return size;
    case 6: // RGBA
        size.depth = bitDepth * 4;
        return size;
    case 3: // a palette of 8-bit RGB entries, which must come before the image data
        size.depth = 24;
        for (std::size_t at = 33; at + 8 <= bytes.size();) {
            const std::uint32_t length = bigEndian(bytes, at, 4);
            const std::string_view type = bytes.substr(at + 4, 4);
            if (type == "PLTE" && length >= 3) {
                // Three bytes an entry: a length of 768 gives 256 colours.
                size.colours = length / 3;
                return size;
            }
            // Subtracting from the size avoids overflow with a huge length, and the loop condition
            // keeps the difference from going below zero.
            if (type == "IDAT" || length > bytes.size() - at - 8)
                break;
            // 12 covers the length, type and CRC fields, which the chunk's length leaves out.
            at += 12 + static_cast<std::size_t>(length);
        }
        return {};
    default:
        return {};
    }
}

bool isStartOfFrame(unsigned marker)
{
    // The three excluded markers lie inside the range but start other segments (DHT, JPG, DAC).
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// The segments before the first frame header; markers without a length (RSTn, TEM) are skipped.
PictureSize jpegSize(std::string_view bytes)
{
    std::size_t at = 2;
    while (at + 4 <= bytes.size()) {
        if (byteAt(bytes, at) != 0xFF)
            return {};
        const unsigned marker = byteAt(bytes, at + 1);
        if (marker == 0xFF) { // fill byte
            // Moves one byte only, so the last 0xFF of a run is still read as the marker's start.
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) // the image ends or its data starts: no frame header
            return {};
        const std::size_t length = bigEndian(bytes, at + 2, 2);
        // The length counts its own two bytes, so a smaller value is invalid.
        if (length < 2)
            return {};
        if (isStartOfFrame(marker)) {
            if (length < 8 || at + 2 + length > bytes.size())
                return {};
            const unsigned precision = byteAt(bytes, at + 4);
            // Height is stored before width. Precision 8 with 3 components gives a depth of 24.
            return {bigEndian(bytes, at + 7, 2), bigEndian(bytes, at + 5, 2), precision * byteAt(bytes, at + 9), 0};
        }
        at += 2 + length;
    }
    return {};
}

PictureSize gifSize(std::string_view bytes)
{
    if (bytes.size() < 13)
        return {};
    const unsigned flags = byteAt(bytes, 10);
    // The top bit tells whether there is a global colour table; low bits of 7 give 1 << 8 = 256
    // colours.
    const unsigned colours = (flags & 0x80) ? 1u << ((flags & 0x07) + 1) : 0;
    return {littleEndian16(bytes, 6), littleEndian16(bytes, 8), 24, colours};
}

} // namespace

PictureSize ReadPictureSize(std::string_view bytes)
{
    if (bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8))
        return pngSize(bytes);
    if (bytes.substr(0, 3) == "\xFF\xD8\xFF")
        return jpegSize(bytes);
    if (bytes.substr(0, 6) == "GIF87a" || bytes.substr(0, 6) == "GIF89a")
        return gifSize(bytes);
    return {};
}

} // namespace tags
