#pragma once
// Keeps exactly a span's samples of a decoded stream. A frame's place is read from its time once,
// for the first frame of a run (the source may have started reading anywhere before the span);
// after that frames follow each other without gaps, as a decoder gives them, so later places are
// counted, not read from times that a coarse time base would round.

#include "platform/media/decode_span.h"
#include "platform/media/filters/ffmpeg_ptr.h"

#include <cstdint>

namespace media {

class SpanCut {
public:
    // [control thread] Cuts span out of a stream of rate samples a second whose frame times are in
    // timeBase, startTime being the time of its first sample. A whole span cuts nothing.
    void setSpan(const DecodeSpan& span, int rate, AVRational timeBase, std::int64_t startTime);
    // [control thread] Forgets the place, for a new run.
    void reset();

    bool cuts() const { return m_cuts; }

    // [streaming thread] Narrows frame to its samples inside the span (nb_samples 0 when none are):
    // its sample pointers move, the buffers stay the frame's own.
    void trim(AVFrame* frame);

    // A sample at or after the span's start has been seen.
    bool reachedStart() const { return m_position != kUnknown && m_position > m_first; }
    // The span's last sample has been kept; nothing after it is wanted.
    bool reachedEnd() const { return m_end != DecodeSpan::kToTheEnd && m_position != kUnknown && m_position >= m_end; }
    // For a span with a stated end: whether it lies past what the stream held when it ended.
    bool endsPastStream() const { return m_end != DecodeSpan::kToTheEnd && !reachedEnd(); }

private:
    static constexpr std::int64_t kUnknown = INT64_MIN;

    bool m_cuts = false;
    std::int64_t m_first = 0;
    std::int64_t m_end = DecodeSpan::kToTheEnd;
    int m_rate = 0;
    AVRational m_timeBase{1, 1};
    std::int64_t m_startTime = 0;
    // The sample position after the last frame seen in this run.
    std::int64_t m_position = kUnknown;
};

} // namespace media
