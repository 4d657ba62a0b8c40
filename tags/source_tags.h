#pragma once
// What a source file says about its music: the text fields as TagLib reads them where it knows the
// format (each value of a field on its own), as FFmpeg reads them otherwise (the container's and the
// audio stream's fields); the pictures stored with it, as FFmpeg finds them (attached pictures).

#include "platform/types/basic_types.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace tags {

// One value of a text field, under TagLib's property name ("TITLE", "MUSICBRAINZ_ALBUMID") or as
// the demuxer names it ("title", "WM/Lyrics"); UTF-8. A field with several values repeats. The
// formats that name no encoding (RIFF INFO, and old Vorbis comments and APE items in practice) may
// hold other text: what is not UTF-8 is read as Latin-1.
struct SourceField {
    std::string key;
    std::string value;
};

// [any thread] Whether two field keys name one field: ASCII letters compare without case
// ("title", "TITLE"); nothing else is folded.
inline bool SameFieldKey(std::string_view a, std::string_view b)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size()
           && std::equal(a.begin(), a.end(), b.begin(), [&lower](char x, char y) { return lower(x) == lower(y); });
}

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

// The language and description ID3v2 keeps beside a comment or lyrics text (COMM, USLT); the text
// itself is one of the fields' COMMENT or LYRICS values.
struct TextFrameDetail {
    std::string property;    // "COMMENT" or "LYRICS"
    std::string text;        // UTF-8
    std::string language;    // three letters as stored ("eng", "XXX")
    std::string description; // UTF-8, may be empty
};

// A player's rating and play count for one user (ID3v2 POPM).
struct SourceRating {
    std::string email;
    int rating = 0;             // 1 (worst) .. 255 (best); 0 unrated
    unsigned int playCount = 0; // 0 when not counted
};

struct SourceTags {
    // Read by TagLib: its properties in its order. Read by FFmpeg: container fields first, then the
    // audio stream's fields whose key the container lacks.
    std::vector<SourceField> fields;
    std::vector<SourcePicture> pictures;
    std::vector<TextFrameDetail> textDetails;
    std::vector<SourceRating> ratings;

    bool empty() const { return fields.empty() && pictures.empty() && ratings.empty(); }
};

// [any thread; one call per file at a time] Reads path's fields and pictures. S_OK with *out
// filled (empty when the file carries none); on failure (openMediaFile's statuses: a missing,
// unreadable or unknown file) *out is empty. Damaged tags give what TagLib and FFmpeg could make
// of them. Nothing stays open.
HRESULT ReadSourceTags(const std::u16string& path, SourceTags* out);

} // namespace tags
