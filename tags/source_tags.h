#pragma once
// What a source file says about its music, as FFmpeg reads it: the text fields of the container
// and of the audio stream, and the pictures stored with it (attached picture streams).

#include "platform/types/basic_types.h"

#include <string>
#include <vector>

namespace tags {

// One text field as the demuxer names it ("title", "MUSICBRAINZ_TRACKID", "WM/Lyrics"); UTF-8. The
// formats that name no encoding (RIFF INFO, and old Vorbis comments and APE items in practice) may
// hold other text: what is not UTF-8 is read as Latin-1.
struct SourceField {
    std::string key;
    std::string value;
};

// The ID3v2 / FLAC picture types: the numbering every tag format with pictures shares.
enum class PictureType : int {
    Other = 0,
    FrontCover = 3,
    BackCover = 4,
    Leaflet = 5,
    Media = 6,
    LeadArtist = 7,
    Artist = 8,
    // 1..20 are all valid; the ones above are those a name is given to.
};

struct SourcePicture {
    std::string bytes;       // the picture file as stored, unchanged
    std::string mimeType;    // "image/jpeg", "image/png", ...
    std::string description; // UTF-8 (read as the fields are), may be empty
    int type = static_cast<int>(PictureType::FrontCover);
};

struct SourceTags {
    // Container fields first, then the audio stream's fields whose key the container lacks.
    std::vector<SourceField> fields;
    std::vector<SourcePicture> pictures;

    bool empty() const { return fields.empty() && pictures.empty(); }
};

// [any thread; one call per file at a time] Reads path's fields and pictures. S_OK with *out
// filled (empty when the file carries none); on failure (openMediaFile's statuses: a missing,
// unreadable or unknown file) *out is empty. Damaged tags give what FFmpeg could make of them.
// Nothing stays open.
HRESULT ReadSourceTags(const std::u16string& path, SourceTags* out);

} // namespace tags
