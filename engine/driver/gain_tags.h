#pragma once
// ReplayGain as tags: the fields a row's output gets from its measured loudness. ReplayGain 2.0
// (reference -18 LUFS) for every format with tags, the fields players and library tools read
// ("REPLAYGAIN_TRACK_GAIN" = "-6.52 dB", "REPLAYGAIN_TRACK_PEAK" = "0.988553"); an Opus output
// instead gets its R128 gains (RFC 7845: Q7.8 steps of 1/256 dB relative to -23 LUFS, on top of
// the stream header's output gain, which stays 0).

#include "engine/driver/loudness_meter.h"
#include "tags/source_tags.h"

#include <QString>

#include <optional>
#include <vector>

// What the "ReplayGain" setting asks for.
enum class ReplayGainMode {
    Off = 0,
    Track = 1,
    Album = 2, // track and album
};

// [any thread] The fields for an output named outputName (its extension names the format): the
// track's, and the album's when given; every other gain field with an empty value, which the tag
// step takes to remove it.
std::vector<tags::SourceField> GainFields(const QString& outputName, const LoudnessFigures& track,
                                          const std::optional<LoudnessFigures>& album = std::nullopt);

// [a worker thread, never the GUI thread] Writes fields into output, a finished file this batch made
// and has published, through a tagged copy renamed over it (tags/copy_tags.h), with the rest of
// source's tags as the first tag step wrote them. One line on what could not be done; empty when
// all went in.
QString RetagOutput(const QString& source, const QString& output, const std::vector<tags::SourceField>& fields);

// [a worker thread] The album tag of source ("" when it has none or cannot be read), an album
// field of overrides (the fields its tag step put over the source's, a track's sheet) first:
// with its folder, what makes the rows one album.
QString AlbumTagOf(const QString& source, const std::vector<tags::SourceField>& overrides = {});
