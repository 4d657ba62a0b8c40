// Sheets kept inside an image: a text field of its tags, or a FLAC CUESHEET block.

#include "cue/sheet_parse.h"

#include "platform/base/utf.h"
#include "platform/media/filters/open_media.h"

#include <FLAC/metadata.h>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/avstring.h>
}

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace cue {
namespace {

const char* sheetField(const AVDictionary* dict)
{
    const AVDictionaryEntry* entry = av_dict_get(dict, "cuesheet", nullptr, 0); // letter case ignored
    return entry ? entry->value : nullptr;
}

struct FlacBlockDeleter {
    void operator()(FLAC__StreamMetadata* block) const { FLAC__metadata_object_delete(block); }
};

// The tracks of a FLAC CUESHEET block, in samples: each from its INDEX 01 (its offset plus that
// index's) to the next one's, the last to the end. The lead-out is no track.
CueSheet flacBlockTracks(const std::u16string& image)
{
    const std::string path = base::toUtf8(image).value_or(std::string());
    FLAC__StreamMetadata* found = nullptr;
    FLAC__StreamMetadata info;
    if (!FLAC__metadata_get_streaminfo(path.c_str(), &info) || info.data.stream_info.sample_rate == 0
        || !FLAC__metadata_get_cuesheet(path.c_str(), &found))
        return {};
    const std::unique_ptr<FLAC__StreamMetadata, FlacBlockDeleter> block(found);
    const FLAC__StreamMetadata_CueSheet& sheet = block->data.cue_sheet;
    struct Start {
        int number;
        std::int64_t sample; // INDEX 01
        std::string isrc;
    };
    std::vector<Start> starts;
    for (std::uint32_t i = 0; i < sheet.num_tracks; ++i) {
        const FLAC__StreamMetadata_CueSheet_Track& track = sheet.tracks[i];
        if (track.number == 170 || track.number == 255 || track.type != 0)
            continue;
        std::int64_t start = -1;
        for (unsigned j = 0; j < track.num_indices; ++j) {
            if (track.indices[j].number == 1)
                start = static_cast<std::int64_t>(track.offset + track.indices[j].offset);
        }
        if (start < 0 && track.num_indices > 0)
            start = static_cast<std::int64_t>(track.offset + track.indices[0].offset);
        if (start >= 0)
            starts.push_back({track.number, start, std::string(track.isrc, strnlen(track.isrc, sizeof track.isrc))});
    }
    CueSheet out;
    const std::string total = std::to_string(starts.size());
    for (std::size_t i = 0; i < starts.size(); ++i) {
        CueTrack track;
        track.number = starts[i].number;
        track.image = image;
        track.span.unitsPerSecond = static_cast<int>(info.data.stream_info.sample_rate);
        // As in a sheet file: the first track starts with the image.
        track.span.start = i == 0 ? 0 : starts[i].sample;
        track.span.end = i + 1 < starts.size() ? starts[i + 1].sample : DecodeSpan::kToTheEnd;
        track.fields.push_back({"TRACKNUMBER", std::to_string(track.number)});
        track.fields.push_back({"TRACKTOTAL", total});
        if (!starts[i].isrc.empty())
            track.fields.push_back({"ISRC", starts[i].isrc});
        if (track.span.end != DecodeSpan::kToTheEnd && track.span.end <= track.span.start)
            track.failure = "the times go backwards at track " + std::to_string(track.number);
        out.tracks.push_back(std::move(track));
    }
    return out;
}

} // namespace

CueSheet ReadEmbeddedCueSheet(const std::u16string& image)
{
    if (!MayHoldEmbeddedSheet(image))
        return {};
    media::ff::InputFormatContextPtr context;
    if (FAILED(media::openMediaFile(image, &context, media::MediaExamination::HeadersOnly)))
        return {};
    const char* text = sheetField(context->metadata);
    for (unsigned i = 0; !text && i < context->nb_streams; ++i)
        text = sheetField(context->streams[i]->metadata);
    const std::u16string folder = image.substr(0, image.find_last_of(u'/') + 1);
    if (text)
        return ParseSheet(text, folder, &image);
    // FFmpeg gives a CUESHEET block only as chapters, which start at each track's first index,
    // pregap included: the block is read through libFLAC instead.
    if (context->iformat && std::strcmp(context->iformat->name, "flac") == 0)
        return flacBlockTracks(image);
    return {};
}

double ImageSeconds(const std::u16string& image)
{
    media::ff::InputFormatContextPtr context;
    if (FAILED(media::openMediaFile(image, &context, media::MediaExamination::HeadersOnly)))
        return -1;
    // With the headers alone, the container's length may not be worked out yet: the audio
    // stream's own, from its header, is the one that counts.
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVStream& stream = *context->streams[i];
        if (stream.codecpar->codec_type == AVMEDIA_TYPE_AUDIO && stream.duration != AV_NOPTS_VALUE
            && stream.duration >= 0)
            return static_cast<double>(stream.duration) * av_q2d(stream.time_base);
    }
    if (context->duration == AV_NOPTS_VALUE || context->duration < 0)
        return -1;
    return static_cast<double>(context->duration) / AV_TIME_BASE;
}

} // namespace cue
