#pragma once
// A part of a source to decode instead of all of it, in units of 1/unitsPerSecond second (75 a
// second: the frames of a CD sheet). In a stream of rate r the span holds the samples from
// start * r / unitsPerSecond up to, not including, end * r / unitsPerSecond (each rounded down), so
// spans that meet share no sample and leave none out.

#include <cstdint>

struct DecodeSpan {
    static constexpr std::int64_t kToTheEnd = -1;
    std::int64_t start = 0;
    std::int64_t end = kToTheEnd;
    int unitsPerSecond = 75;

    bool whole() const { return start == 0 && end == kToTheEnd; }
};
