#pragma once
// A row that converts one track of an album image: the track its sheet gives, resolved when the
// row starts (the sheet is read again then, so an edit made meanwhile holds).

#include "platform/media/decode_span.h"
#include "platform/types/basic_types.h"
#include "tags/source_tags.h"

#include <QString>

#include <optional>
#include <vector>

struct TrackOfRow {
    QString image;                         // the file decoded
    DecodeSpan span;                       // the part of it
    std::vector<tags::SourceField> fields; // over the image's own tags
    QString fileName;                      // the output's name with ".wav" ("03 - Title.wav")
    // The track's start and end as a sheet writes them ("03:12:40"), for reasons; end empty for a
    // track to the end of its file.
    QString start;
    QString end;
    // Why the track cannot be converted; empty when it can.
    QString failure;
};

// [GUI thread] The track row (source, track) converts, or nothing for a row that converts its
// whole source (track 0 of a file that is no sheet). A sheet converts only its tracks: for track
// 0, or a sheet that cannot be read, the result carries the failure.
std::optional<TrackOfRow> ResolveTrackRow(const QString& source, int track);

// reason of a track's failure, naming the track's start and image.
QString TrackFailureReason(const TrackOfRow& track, const QString& reason);
// Why track's decode ended with status: the span's own failures name the times, the others are
// DecodeFailureReason's. Reads the image's length.
QString TrackDecodeReason(const TrackOfRow& track, HRESULT status, const QString& wavPath);

// The default output name of a track, without extension: "NN - Title", "NN" with no title;
// characters no file name may hold become '_' (with fatSafe those FAT refuses too) and the name
// fits the file system (name_pattern.h).
QString DefaultTrackName(int number, const std::vector<tags::SourceField>& fields, bool fatSafe = false);
