/*
 * Turns a row's source and track number into what the conversion needs: the image to decode, the
 * span, the tag fields and the output name. ResolveTrackRow reads the sheet, either the source
 * itself or one embedded in it, and reports trouble as text in the result's failure. The start,
 * end and image it stores are later worked into the messages of TrackFailureReason and
 * TrackDecodeReason.
 */
#include "engine/batch/track_row.h"

#include "cue/cue_on_demand.h"
#include "engine/driver/failure_reasons.h"
#include "engine/driver/name_pattern.h"
#include "platform/media/media_errors.h"

#include <algorithm>

namespace {

// The fields of an image that describe it as one recording rather than the album it holds.
constexpr const char* kImageOwnTrackFields[] = {
    "TITLE",
    "ISRC",
    "MUSICBRAINZ_TRACKID",
    "MUSICBRAINZ_RELEASETRACKID",
    "ACOUSTID_ID",
    "ACOUSTID_FINGERPRINT",
    "LYRICS",
    "REPLAYGAIN_TRACK_GAIN",
    "REPLAYGAIN_TRACK_PEAK",
    "R128_TRACK_GAIN",
};

} // namespace

std::optional<TrackOfRow> ResolveTrackRow(const QString& source, int track)
{
    const std::u16string path = source.toStdU16String();
    const bool isSheet = cue::IsCueSheetPath(path);
    // A plain file with track 0 leaves before any sheet is read; a sheet with track 0 goes on, to
    // be given its failure below.
    if (!isSheet && track == 0)
        return std::nullopt;
    const cue::CueSheet sheet = isSheet ? cue::ReadCueSheetOnDemand(path) : cue::ReadEmbeddedCueSheetOnDemand(path);
    TrackOfRow out;
    // Tested before the track number, so an unreadable sheet reports its own reason even for track
    // 0.
    if (!sheet.failure.empty()) {
        out.failure = QString::fromStdString(sheet.failure);
        return out;
    }
    if (track == 0) {
        out.failure = QStringLiteral("a CUE sheet is converted as its tracks");
        return out;
    }
    for (const cue::CueTrack& found : sheet.tracks) {
        if (found.number != track)
            continue;
        out.image = QString::fromStdU16String(found.image);
        out.span = found.span;
        out.fields = found.fields;
        // What the image's own tags say of it as one track is no track's: an empty value removes it.
        for (const char* own : kImageOwnTrackFields) {
            // A field the sheet gives is kept: with a TITLE of its own the track keeps it, while
            // the image's LYRICS are blanked if the sheet gives none.
            const bool given = std::any_of(out.fields.begin(), out.fields.end(), [own](const tags::SourceField& f) {
                return tags::SameFieldKey(f.key, own);
            });
            if (!given)
                out.fields.push_back({own, {}});
        }
        out.fileName = DefaultTrackName(found.number, found.fields) + QStringLiteral(".wav");
        // At least 1, since it divides the positions below.
        const int units = std::max(1, found.span.unitsPerSecond);
        // SheetTime is given 75ths of a second. At 44100 units per second a start of 8467200
        // becomes 14400, which is 192 seconds or "03:12:00". Multiplying first keeps the part
        // below a second.
        out.start = QString::fromStdString(cue::SheetTime(found.span.start * 75 / units));
        if (found.span.end != DecodeSpan::kToTheEnd)
            out.end = QString::fromStdString(cue::SheetTime(found.span.end * 75 / units));
        // A track that was found can still carry a failure; its image, name and times are filled
        // in all the same.
        out.failure = QString::fromStdString(found.failure);
        return out;
    }
    // Reached when no track bears the number, as when the sheet was edited after the row was
    // added.
    out.failure = QStringLiteral("the sheet has no track %1 any more").arg(track);
    return out;
}

QString TrackFailureReason(const TrackOfRow& track, const QString& reason)
{
    return QStringLiteral("the track from %1 of %2: %3").arg(track.start, track.image, reason);
}

QString TrackDecodeReason(const TrackOfRow& track, HRESULT status, const QString& wavPath)
{
    if (status != MEDIA_E_SPAN_STARTS_PAST_END && status != MEDIA_E_SPAN_ENDS_PAST_END)
        return TrackFailureReason(track, DecodeFailureReason(status, wavPath));
    const double seconds = cue::ImageSecondsOnDemand(track.image.toStdU16String());
    // A negative length means it could not be found out, and the message shows "?" in its place.
    const QString length = seconds < 0
                               ? QStringLiteral("?")
                               : QString::fromStdString(cue::SheetTime(static_cast<std::int64_t>(seconds * 75)));
    if (status == MEDIA_E_SPAN_STARTS_PAST_END)
        return QStringLiteral("the track starts at %1, past the end of %2 (%3)").arg(track.start, track.image, length);
    return QStringLiteral("the track ends at %1, past the end of %2 (%3)").arg(track.end, track.image, length);
}

QString DefaultTrackName(int number, const std::vector<tags::SourceField>& fields, bool fatSafe)
{
    // An empty TITLE counts as none, so that the name becomes "03" and not "03 - " with nothing
    // after it.
    const bool titled = std::any_of(fields.begin(), fields.end(), [](const tags::SourceField& field) {
        return tags::SameFieldKey(field.key, "TITLE") && !field.value.empty();
    });
    // The number the row converts, whatever the fields say, then the names' own rules.
    std::vector<tags::SourceField> named{{"TRACKNUMBER", std::to_string(number)}};
    named.insert(named.end(), fields.begin(), fields.end());
    return NameFromPattern(titled ? QStringLiteral("<track> - <title>") : QStringLiteral("<track>"), named, {},
                           fatSafe);
}
