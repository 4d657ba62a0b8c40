// The residual coder divides by a reciprocal multiplication instead of a division; it must agree
// with integer division for every 32-bit numerator and every divisor the coder can meet.

#include "codecs/ape/range_coder.h"

#include <gtest/gtest.h>

#include <random>

namespace {

TEST(Divider, AgreesWithIntegerDivision)
{
    std::mt19937 random(5);
    std::vector<std::uint32_t> divisors = {1, 2, 3, 7, 255, 256, 32767, 32768, 65535, 65536, 0x7FFFFFFF, 0xFFFFFFFF};
    for (int i = 0; i < 200; ++i)
        divisors.push_back(random() % 65536 + 1);
    for (std::uint32_t d : divisors) {
        const ape::Divider divider(d);
        std::vector<std::uint32_t> numerators = {0, 1, d - 1, d, d + 1, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFE, 0xFFFFFFFF};
        for (std::uint32_t k = 1; k < 0xFFFFFFFFu / d && k < 100000; k = k * 3 + 1) {
            numerators.push_back(k * d - 1);
            numerators.push_back(k * d);
        }
        for (int i = 0; i < 2000; ++i)
            numerators.push_back(random());
        for (std::uint32_t n : numerators)
            ASSERT_EQ(divider.quotient(n), n / d) << n << " / " << d;
    }
}

} // namespace
