#pragma once
// A part of a source to decode instead of all of it, in units of 1/unitsPerSecond second (75 a
// second: the frames of a CD sheet). In a stream of rate r the span holds the samples from
// start * r / unitsPerSecond up to, not including, end * r / unitsPerSecond (each rounded down), so
// spans that meet share no sample and leave none out.

#include "platform/com/unknown.h"

#include <cstdint>

struct DecodeSpan {
    static constexpr std::int64_t kToTheEnd = -1;
    std::int64_t start = 0;
    std::int64_t end = kToTheEnd;
    int unitsPerSecond = 75;

    bool whole() const { return start == 0 && end == kToTheEnd; }
    // A span a decode can take: units per second above 0, a start not below 0, an end after the
    // start or kToTheEnd.
    bool valid() const { return unitsPerSecond > 0 && start >= 0 && (end == kToTheEnd || end > start); }

    // The first sample of the span in a stream of rate samples a second.
    std::int64_t firstSample(int rate) const { return sampleAt(start, rate); }
    // The sample after the span's last; kToTheEnd when the span runs to the end.
    std::int64_t endSample(int rate) const { return end == kToTheEnd ? kToTheEnd : sampleAt(end, rate); }

    // The span's length in milliseconds, for a source whose whole length is wholeMs (-1: unknown);
    // -1 when it runs to an end of unknown place.
    long long lengthMs(long long wholeMs) const
    {
        const long long startMs = start * 1000 / unitsPerSecond;
        if (end != kToTheEnd)
            return end * 1000 / unitsPerSecond - startMs;
        if (wholeMs < 0)
            return -1;
        return wholeMs > startMs ? wholeMs - startMs : 0;
    }

private:
    std::int64_t sampleAt(std::int64_t units, int rate) const
    {
        // An hour of 192 kHz in 1/75 s units stays far below the 64-bit limit.
        return units * rate / unitsPerSecond;
    }
};

// Asked of the source and of the audio decoder by the graph's builder: each does its part of
// decoding only a span (the source reads from near its start, the decoder keeps exactly its
// samples and ends the stream after them).
struct IDecodeSpan : IUnknown {
    COM_INTERFACE_IID("6F0B3C52-4E2D-4B8A-9A1F-2C7D5E8B9A41");
    // [control thread, stopped] Decodes only span from the next run on. S_OK; E_INVALIDARG for a
    // span that is not valid(), VFW_E_NOT_STOPPED while running (nothing changes).
    virtual HRESULT SetSpan(const DecodeSpan& span) = 0;
};
