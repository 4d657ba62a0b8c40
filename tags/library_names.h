#pragma once
// The names music library tools (taggers, library managers, players) read the MusicBrainz and
// AcoustID fields under where a format has no name of its own for them: the description of an
// ID3v2 TXXX frame, the name of an iTunes free-form atom.

#include <string_view>

namespace tags {

// [any thread] "MUSICBRAINZ_ALBUMID" -> "MusicBrainz Album Id", "RELEASETYPE" -> "MusicBrainz
// Album Type", ...; empty for another property (MUSICBRAINZ_TRACKID, the recording, is an ID3v2
// UFID frame of its own).
std::string_view LibraryFieldName(std::string_view property);

} // namespace tags
