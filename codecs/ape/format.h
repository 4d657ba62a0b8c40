#pragma once
// Fixed facts of the APE container (stream version 3990) and of its compression levels.

#include <array>
#include <cstdint>
#include <optional>

namespace ape {

inline constexpr std::uint16_t FileVersion = 3990;
inline constexpr std::uint32_t DescriptorBytes = 52;
inline constexpr std::uint32_t HeaderBytes = 24;
inline constexpr std::uint16_t FlagCreateWavHeader = 0x0020;
// Header data and trailers larger than this are not stored by APE tools.
inline constexpr std::int64_t MaxWrappedBytes = 8 * 1024 * 1024;

struct FilterSpec {
    int order;
    int shift;
};

struct LevelSpec {
    int level;
    std::uint32_t blocksPerFrame;
    // The stage-3 filters in the order the encoder applies them.
    int filterCount;
    std::array<FilterSpec, 3> filters;
};

inline constexpr std::array<LevelSpec, 5> levels = {{
    {1000, 73728, 0, {}},
    {2000, 73728, 1, {{{16, 11}}}},
    {3000, 73728, 1, {{{64, 11}}}},
    {4000, 294912, 2, {{{256, 13}, {32, 10}}}},
    {5000, 1179648, 3, {{{1280, 15}, {256, 13}, {16, 11}}}},
}};

inline std::optional<LevelSpec> levelSpec(int level)
{
    for (const LevelSpec& levelInfo : levels)
        if (levelInfo.level == level)
            return levelInfo;
    return std::nullopt;
}

} // namespace ape
