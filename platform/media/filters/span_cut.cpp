#include "platform/media/filters/span_cut.h"

#include <algorithm>

namespace media {
namespace {

// Moves the frame's sample pointers past drop samples and keeps keep of them.
void narrow(AVFrame* frame, int drop, int keep)
{
    const auto format = static_cast<AVSampleFormat>(frame->format);
    const int width = av_get_bytes_per_sample(format);
    const int channels = frame->ch_layout.nb_channels;
    const bool planar = av_sample_fmt_is_planar(format);
    const std::ptrdiff_t step = static_cast<std::ptrdiff_t>(drop) * width * (planar ? 1 : channels);
    const int planes = planar ? channels : 1;
    for (int p = 0; p < planes && step != 0; ++p) {
        // data[] is the first entries of extended_data or a copy of them; both must move alike.
        if (frame->extended_data[p])
            frame->extended_data[p] += step;
        if (p < AV_NUM_DATA_POINTERS && frame->extended_data != frame->data && frame->data[p])
            frame->data[p] += step;
    }
    frame->nb_samples = keep;
}

} // namespace

void SpanCut::setSpan(const DecodeSpan& span, int rate, AVRational timeBase, std::int64_t startTime)
{
    m_cuts = !span.whole() && rate > 0;
    m_first = m_cuts ? span.firstSample(rate) : 0;
    m_end = m_cuts ? span.endSample(rate) : DecodeSpan::kToTheEnd;
    m_rate = rate;
    m_timeBase = timeBase;
    m_startTime = startTime;
    reset();
}

void SpanCut::reset() { m_position = kUnknown; }

void SpanCut::trim(AVFrame* frame)
{
    const int samples = frame->nb_samples;
    if (m_position == kUnknown) {
        const std::int64_t time =
            frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : frame->pts;
        // A decoder that names no time decodes from the start: the source did not move.
        m_position = time == AV_NOPTS_VALUE
                         ? 0
                         : av_rescale_q_rnd(time - m_startTime, m_timeBase, AVRational{1, m_rate}, AV_ROUND_NEAR_INF);
    }
    const std::int64_t at = m_position;
    m_position += samples;
    const std::int64_t from = std::max(at, m_first);
    const std::int64_t to = m_end == DecodeSpan::kToTheEnd ? at + samples : std::min(at + samples, m_end);
    if (to <= from) {
        frame->nb_samples = 0;
        return;
    }
    narrow(frame, static_cast<int>(from - at), static_cast<int>(to - from));
}

} // namespace media
