#include "engine/driver/gain_tags.h"

#include "tags/tag_library.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kReplayGainReference = -18.0;
constexpr double kOpusReference = -23.0;

bool isOpus(const QString& outputName) { return outputName.endsWith(QStringLiteral(".opus"), Qt::CaseInsensitive); }

tags::SourceField field(const char* key, const QString& value) { return {key, value.toStdString()}; }

QString decibels(double gain) { return QString::number(gain, 'f', 2) + QStringLiteral(" dB"); }

// A gain in the Q7.8 steps of an R128 field, kept within its 16 bits.
QString q78(double loudness)
{
    const double steps = std::round((kOpusReference - loudness) * 256.0);
    return QString::number(static_cast<int>(std::clamp(steps, -32768.0, 32767.0)));
}

} // namespace

std::vector<tags::SourceField> GainFields(const QString& outputName, const LoudnessFigures& track,
                                          const std::optional<LoudnessFigures>& album)
{
    // Every gain field is named: the ones this output does not get are emptied, so a source's gains
    // of other audio (or of the other kind) never stay beside the measured ones.
    const bool opus = isOpus(outputName);
    const auto unless = [](bool given, const QString& value) { return given ? value : QString(); };
    return {
        field("R128_TRACK_GAIN", unless(opus, q78(track.loudness))),
        field("R128_ALBUM_GAIN", unless(opus && album, album ? q78(album->loudness) : QString())),
        field("REPLAYGAIN_TRACK_GAIN", unless(!opus, decibels(kReplayGainReference - track.loudness))),
        field("REPLAYGAIN_TRACK_PEAK", unless(!opus, QString::number(track.peak, 'f', 6))),
        field("REPLAYGAIN_ALBUM_GAIN",
              unless(!opus && album, album ? decibels(kReplayGainReference - album->loudness) : QString())),
        field("REPLAYGAIN_ALBUM_PEAK",
              unless(!opus && album, album ? QString::number(album->peak, 'f', 6) : QString())),
        field("REPLAYGAIN_REFERENCE_LOUDNESS",
              unless(!opus, QString::number(kReplayGainReference, 'f', 2) + QStringLiteral(" LUFS"))),
    };
}

QString RetagOutput(const QString& source, const QString& output, const std::vector<tags::SourceField>& fields)
{
    const std::u16string path = output.toStdU16String();
    const tags::TagCopyResult result = tags::CopyTagsOnDemand(source.toStdU16String(), path, path, fields);
    return QString::fromStdString(result.reason);
}

QString AlbumTagOf(const QString& source, const std::vector<tags::SourceField>& overrides)
{
    tags::SourceTags found;
    if (FAILED(tags::ReadSourceTagsOnDemand(source.toStdU16String(), &found)))
        found = {};
    // What the batch put over the source's fields counts first, as it does in the output.
    std::vector<tags::SourceField> fields = overrides;
    fields.insert(fields.end(), found.fields.begin(), found.fields.end());
    for (const tags::SourceField& f : fields) {
        if (tags::PropertyNameForOnDemand(f.key) == "ALBUM")
            return QString::fromStdString(f.value);
    }
    return {};
}
