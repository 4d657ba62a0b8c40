#pragma once
// Opening a media file, which is outside input: only through FFmpeg's file protocol, and never
// with a demuxer that would open further files or addresses named inside it (playlists,
// reference and sequence formats), whatever the file's extension says.

#include "platform/media/filters/ffmpeg_ptr.h"

#include <string>
#include <string_view>

namespace media {

// How far a file is examined once its headers are read.
enum class MediaExamination {
    Streams,     // also decode the start of each stream until its parameters are known
    HeadersOnly, // metadata and attached pictures are complete; stream parameters may be missing
};

// Opens and examines path. S_OK with *out set; HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) for a
// missing file, access denied, VFW_E_UNKNOWN_FILE_TYPE for data no demuxer reads, a directory, or
// a refused format, else FFmpeg's failure as a status. Nothing is left open on failure.
HRESULT openMediaFile(const std::u16string& path, ff::InputFormatContextPtr* out,
                      MediaExamination examination = MediaExamination::Streams);

// True for demuxers that read other files or addresses named in the data.
bool isRefusedDemuxer(std::string_view names);

} // namespace media
