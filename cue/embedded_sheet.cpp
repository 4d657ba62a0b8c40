// Sheets kept inside an image: a text field of its tags, or a FLAC CUESHEET block (which FFmpeg
// gives as the file's chapters).

#include "cue/sheet_parse.h"

#include "platform/media/filters/open_media.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/avstring.h>
}

#include <cstring>
#include <limits>

namespace cue {
namespace {

// The image formats that carry a sheet inside; other files are not opened to look.
bool mayHoldSheet(std::u16string_view path)
{
    for (std::u16string_view extension : {u".flac", u".ape", u".wv"}) {
        if (path.size() > extension.size()) {
            const std::u16string_view tail = path.substr(path.size() - extension.size());
            bool same = true;
            for (std::size_t i = 0; i < tail.size() && same; ++i)
                same = (tail[i] | 0x20) == extension[i];
            if (same)
                return true;
        }
    }
    return false;
}

const char* sheetField(const AVDictionary* dict)
{
    const AVDictionaryEntry* entry = av_dict_get(dict, "cuesheet", nullptr, 0); // letter case ignored
    return entry ? entry->value : nullptr;
}

// The tracks of a FLAC CUESHEET block: one chapter each, in samples. The lead-out is no chapter.
CueSheet chapterTracks(const AVFormatContext& context, const std::u16string& image)
{
    CueSheet sheet;
    const int total = static_cast<int>(context.nb_chapters);
    for (int i = 0; i < total; ++i) {
        const AVChapter& chapter = *context.chapters[i];
        if (chapter.time_base.num != 1 || chapter.time_base.den <= 0)
            return {};
        CueTrack track;
        track.number = i + 1;
        track.image = image;
        track.span.unitsPerSecond = chapter.time_base.den;
        track.span.start = chapter.start;
        track.span.end = i + 1 < total ? context.chapters[i + 1]->start : DecodeSpan::kToTheEnd;
        if (const AVDictionaryEntry* title = av_dict_get(chapter.metadata, "title", nullptr, 0))
            track.title = title->value;
        if (!track.title.empty())
            track.fields.push_back({"TITLE", track.title});
        track.fields.push_back({"TRACKNUMBER", std::to_string(i + 1)});
        track.fields.push_back({"TRACKTOTAL", std::to_string(total)});
        if (track.span.end != DecodeSpan::kToTheEnd && track.span.end <= track.span.start)
            track.failure = "the times go backwards at track " + std::to_string(i + 1);
        sheet.tracks.push_back(std::move(track));
    }
    return sheet;
}

} // namespace

CueSheet ReadEmbeddedCueSheet(const std::u16string& image)
{
    if (!mayHoldSheet(image))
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
    if (context->iformat && std::strcmp(context->iformat->name, "flac") == 0 && context->nb_chapters > 1)
        return chapterTracks(*context, image);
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
