#pragma once
// How much each output tag can hold. A FLAC metadata block states its length in 24 bits, an ID3v2
// frame and tag in 28; a field or picture past that would make the file undecodable, and FFmpeg
// drops a whole APEv2 tag over 16 MB. What does not fit is left out and named, the rest written.

#include "tags/source_tags.h"

#include <taglib/tpropertymap.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tags {

struct TagRoom {
    // Bytes one field (its name, value and framing) or one picture may take.
    std::uint64_t item = 0;
    // Bytes the fields, with the pictures when picturesShareTotal, may take together.
    std::uint64_t total = 0;
    // Each picture is a block of its own beside the fields (FLAC).
    bool picturesShareTotal = true;
};

inline constexpr TagRoom kFlacRoom{(1u << 24) - 1 - 1024, (1u << 24) - 1 - 1024, false};
inline constexpr TagRoom kId3v2Room{(1u << 28) - 1 - 1024, (1u << 28) - 1 - 1024, true};
// An MP4 atom states its length in 32 bits; the tag's atoms are kept far below that.
inline constexpr TagRoom kMp4Room{(1u << 30) - 1024, (1u << 30) - 1024, true};
inline constexpr TagRoom kApeRoom{(1u << 24) - 1024, (1u << 24) - 1024, true};

// [any thread] Removes from properties the values that do not fit room (each that is too big on
// its own, then the biggest until the rest fits), and gives the pictures that fit, in their order;
// the names of what was left out (property names, "pictures") are added to leftOut.
std::vector<const SourcePicture*> FitIntoRoom(const TagRoom& room, TagLib::PropertyMap& properties,
                                              const std::vector<SourcePicture>& pictures,
                                              std::vector<std::string>& leftOut);

} // namespace tags
