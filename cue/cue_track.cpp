/*
 * Small helpers that open no file: lengths come from the span's own units, and file kinds from the
 * extension alone.
 */
#include "cue/cue_track.h"

#include <algorithm>
#include <cstdio>

namespace cue {

std::string SheetTime(std::int64_t frames)
{
    char text[48];
    // Minutes are not wrapped into hours: 13580 frames give "03:01:05", 450000 give "100:00:00".
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(frames / (75 * 60)),
                  static_cast<long long>(frames / 75 % 60), static_cast<long long>(frames % 75));
    return text;
}

double TrackSeconds(const CueTrack& track, double imageSeconds)
{
    const double units = track.span.unitsPerSecond;
    if (track.span.end != DecodeSpan::kToTheEnd)
        return static_cast<double>(track.span.end - track.span.start) / units;
    if (imageSeconds < 0)
        return -1;
    // A track from 13500 at 75 units a second in a 400 s image lasts 220 s; one starting past the
    // image's end gets 0, not a negative length.
    return std::max(0.0, imageSeconds - static_cast<double>(track.span.start) / units);
}

namespace {

// extension: lower-case ASCII with its dot.
bool hasExtension(std::u16string_view path, std::u16string_view extension)
{
    // A bare ".cue" has no name before the dot and does not count.
    if (path.size() <= extension.size())
        return false;
    const std::u16string_view tail = path.substr(path.size() - extension.size());
    return std::equal(tail.begin(), tail.end(), extension.begin(),
                      [](char16_t a, char16_t b) { return (a < 0x80 ? (a | 0x20) : a) == b; });
}

} // namespace

bool IsCueSheetPath(std::u16string_view path) { return hasExtension(path, u".cue"); }

bool MayHoldEmbeddedSheet(std::u16string_view path)
{
    return hasExtension(path, u".flac") || hasExtension(path, u".ape") || hasExtension(path, u".wv");
}

} // namespace cue
