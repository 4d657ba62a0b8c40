#pragma once
// The deterministic PCM inputs the byte-identity table was made from, re-created at test time:
// synthetic tones made by the ffmpeg tool, and 16-bit frames with silent, identical or one-sided
// channels made from a seeded Mersenne Twister.

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace apetest {

struct VectorRow {
    std::string input;
    int rate;
    int bits;
    int channels;
    int level;
    std::int64_t pcmBytes;
    std::int64_t apeBytes;
    std::string apeMd5;
};

// What GoogleTest prints for a row, in place of the object's bytes.
inline void PrintTo(const VectorRow& row, std::ostream* out)
{
    *out << row.input << " level " << row.level;
}

// Rows of tests/codecs/ape/data/expected.tsv.
std::vector<VectorRow> readVectorTable();

// Input `name` as raw little-endian PCM (unsigned for 8-bit); gives its path. The ffmpeg tool's
// tones are made once per test run (testenv::sharedMedia); the others are written into dir.
std::filesystem::path makeVectorInput(const std::string& name, const std::filesystem::path& dir);

} // namespace apetest
