// Every input and level of the reference table, fed through the plug-in's call sequence in
// 2048-byte chunks, gives exactly the reference file, on one thread as on two or four. 24-bit stereo at level 5000 is coded with
// exact sums on purpose (FFmpeg decodes it correctly then): there the size stays within 0.1 % and
// FFmpeg must give the input back.

#include "codecs/ape/test_media.h"
#include "codecs/ape/vector_inputs.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

#include <cmath>

namespace apetest {
namespace {

const std::filesystem::path& inputDir()
{
    static const std::filesystem::path dir = testenv::makeTempDir("ape-vectors");
    return dir;
}

bool codedWithExactSums(const VectorRow& row)
{
    return row.bits == 24 && row.channels == 2 && row.level == 5000;
}

class ByteIdentity : public testing::TestWithParam<VectorRow> {};

TEST_P(ByteIdentity, MatchesReference)
{
    const VectorRow& row = GetParam();
    const Bytes pcm = readFile(makeVectorInput(row.input, inputDir()));
    ASSERT_EQ(std::int64_t(pcm.size()), row.pcmBytes) << "fixture differs from the one the table was made from";

    const auto output = testenv::makeTempDir("ape-out") / (row.input + ".ape");
    compress(output, pcm, {row.rate, row.bits, row.channels}, row.level, 2048, 1);
    const Bytes ape = readFile(output);

    if (!codedWithExactSums(row)) {
        EXPECT_EQ(std::int64_t(ape.size()), row.apeBytes);
        EXPECT_EQ(md5Hex(ape), row.apeMd5);
    } else {
        EXPECT_LE(std::abs(double(ape.size()) - double(row.apeBytes)), row.apeBytes * 0.001)
            << "size " << ape.size() << " vs reference " << row.apeBytes;
        EXPECT_EQ(decodeWithFfmpeg(output).pcm, pcm);
    }

    // Frames coded on several threads, finishing in any order, are stored in their own order.
    for (const int threads : {2, 4}) {
        compress(output, pcm, {row.rate, row.bits, row.channels}, row.level, 2048, threads);
        EXPECT_TRUE(readFile(output) == ape) << threads << " threads";
    }
}

std::string rowName(const testing::TestParamInfo<VectorRow>& info)
{
    return info.param.input + "_" + std::to_string(info.param.level);
}

INSTANTIATE_TEST_SUITE_P(ReferenceTable, ByteIdentity, testing::ValuesIn(readVectorTable()), rowName);

} // namespace
} // namespace apetest
