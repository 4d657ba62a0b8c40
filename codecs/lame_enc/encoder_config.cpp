#include "codecs/lame_enc/encoder_config.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

namespace lame_enc {
namespace {

// Smallest record that still holds every field up to bNoRes (older callers stop there).
constexpr std::uint32_t minimumStructSize = offsetof(BE_CONFIG, format.LHV1.bStrictIso);

constexpr std::array<unsigned, 3> mpeg1Rates{32000, 44100, 48000};

// The input rates libmp3lame is handed: from the lowest MPEG rate up to what its int holds.
constexpr std::uint32_t kLowestSampleRate = 8000;
constexpr std::uint32_t kHighestSampleRate = std::numeric_limits<int>::max();

// An MPEG-1 output rate for the input rate: the input's own when MPEG-1 has it, else the nearest
// one above (or the highest), so the encoder never picks an MPEG-2 rate on its own.
unsigned mpeg1RateFor(unsigned inputRate)
{
    for (unsigned rate : mpeg1Rates)
        if (rate >= inputRate)
            return rate;
    return mpeg1Rates.back();
}

BE_ERR applyMode(std::int32_t mode, lame_global_flags* flags)
{
    switch (mode) {
    case BE_MP3_MODE_STEREO:
        lame_set_mode(flags, STEREO);
        lame_set_num_channels(flags, 2);
        return BE_ERR_SUCCESSFUL;
    case BE_MP3_MODE_JSTEREO:
        lame_set_mode(flags, JOINT_STEREO);
        lame_set_num_channels(flags, 2);
        return BE_ERR_SUCCESSFUL;
    case BE_MP3_MODE_DUALCHANNEL:
        lame_set_mode(flags, DUAL_CHANNEL);
        lame_set_num_channels(flags, 2);
        return BE_ERR_SUCCESSFUL;
    case BE_MP3_MODE_MONO:
        lame_set_mode(flags, MONO);
        lame_set_num_channels(flags, 1);
        return BE_ERR_SUCCESSFUL;
    default:
        return BE_ERR_INVALID_FORMAT_PARAMETERS;
    }
}

BE_ERR applyPreset(std::int32_t preset, lame_global_flags* flags)
{
    switch (preset) {
    case LQP_NOPRESET:
    case LQP_NORMAL_QUALITY:
        return BE_ERR_SUCCESSFUL;
    case LQP_LOW_QUALITY:
        lame_set_quality(flags, 9);
        return BE_ERR_SUCCESSFUL;
    case LQP_HIGH_QUALITY:
        lame_set_quality(flags, 2);
        return BE_ERR_SUCCESSFUL;
    case LQP_VERYHIGH_QUALITY:
        lame_set_quality(flags, 0);
        return BE_ERR_SUCCESSFUL;
    default:
        return BE_ERR_INVALID_FORMAT_PARAMETERS;
    }
}

// The bit-rate fields as the record defines them: dwBitrate is the constant rate, or the lowest
// rate of a variable stream; the VBR fields count only with bEnableVBR: nVBRQuality (0 best to
// 9), nVbrMethod, dwMaxBitrate (0: none), and dwVbrAbr_bps, the average in bit/s that an ABR
// stream aims at (the method ABR, or any method with a target: the target replaces the quality).
BE_ERR applyBitRate(const decltype(BE_CONFIG::format.LHV1)& c, lame_global_flags* flags)
{
    if (!c.bEnableVBR || c.nVbrMethod == VBR_METHOD_NONE) {
        lame_set_VBR(flags, vbr_off);
        if (c.dwBitrate > 0)
            lame_set_brate(flags, static_cast<int>(c.dwBitrate));
        return BE_ERR_SUCCESSFUL;
    }
    if (c.nVBRQuality < 0 || c.nVBRQuality > 9)
        return BE_ERR_INVALID_FORMAT_PARAMETERS;
    if (c.dwMaxBitrate > 0 && c.dwMaxBitrate < c.dwBitrate)
        return BE_ERR_INVALID_FORMAT_PARAMETERS;
    const bool average = c.nVbrMethod == VBR_METHOD_ABR || c.dwVbrAbr_bps > 0;
    if (average) {
        // 8 to 320 kbit/s: what an ABR stream can aim at.
        if (c.dwVbrAbr_bps < 8000 || c.dwVbrAbr_bps > 320000)
            return BE_ERR_INVALID_FORMAT_PARAMETERS;
        lame_set_VBR(flags, vbr_abr);
        lame_set_VBR_mean_bitrate_kbps(flags, static_cast<int>((c.dwVbrAbr_bps + 500) / 1000));
    } else {
        switch (c.nVbrMethod) {
        case VBR_METHOD_DEFAULT:
            lame_set_VBR(flags, vbr_default);
            break;
        case VBR_METHOD_OLD:
            lame_set_VBR(flags, vbr_rh);
            break;
        case VBR_METHOD_NEW:
        case VBR_METHOD_MTRH:
            lame_set_VBR(flags, vbr_mtrh);
            break;
        default:
            return BE_ERR_INVALID_FORMAT_PARAMETERS;
        }
        lame_set_VBR_q(flags, c.nVBRQuality);
    }
    if (c.dwBitrate > 0) {
        lame_set_VBR_min_bitrate_kbps(flags, static_cast<int>(c.dwBitrate));
        // The lowest rate holds for silent frames too.
        lame_set_VBR_hard_min(flags, 1);
    }
    if (c.dwMaxBitrate > 0)
        lame_set_VBR_max_bitrate_kbps(flags, static_cast<int>(c.dwMaxBitrate));
    return BE_ERR_SUCCESSFUL;
}

} // namespace

BE_ERR readConfig(const BE_CONFIG* in, BE_CONFIG* out)
{
    if (!in || in->dwConfig != BE_CONFIG_LAME)
        return BE_ERR_INVALID_FORMAT;
    std::uint32_t size = in->format.LHV1.dwStructSize;
    if (size < minimumStructSize || size > CURRENT_STRUCT_SIZE)
        return BE_ERR_INVALID_FORMAT;
    std::memset(out, 0, sizeof *out);
    std::memcpy(out, in, size);
    return BE_ERR_SUCCESSFUL;
}

BE_ERR applyConfig(const BE_CONFIG& config, lame_global_flags* flags)
{
    const auto& c = config.format.LHV1;
    // libmp3lame takes any rate but cannot stretch a very slow input up to an MPEG rate: below the
    // lowest MPEG rate it overruns its frame buffer (a crash, or an assertion that ends the process).
    if (c.dwSampleRate < kLowestSampleRate || c.dwSampleRate > kHighestSampleRate)
        return BE_ERR_INVALID_FORMAT_PARAMETERS;
    if (c.dwReSampleRate != 0 && (c.dwReSampleRate < kLowestSampleRate || c.dwReSampleRate > mpeg1Rates.back()))
        return BE_ERR_INVALID_FORMAT_PARAMETERS;
    lame_set_in_samplerate(flags, static_cast<int>(c.dwSampleRate));
    if (c.dwReSampleRate > 0)
        lame_set_out_samplerate(flags, static_cast<int>(c.dwReSampleRate));
    else if (c.dwMpegVersion == MPEG1)
        lame_set_out_samplerate(flags, static_cast<int>(mpeg1RateFor(c.dwSampleRate)));

    if (BE_ERR err = applyMode(c.nMode, flags))
        return err;
    if (BE_ERR err = applyBitRate(c, flags))
        return err;
    if (BE_ERR err = applyPreset(c.nPreset, flags))
        return err;
    // The explicit quality wins over the preset, but only in its self-checking form.
    if ((c.nQuality & 0xFF) == ((~c.nQuality >> 8) & 0xFF))
        lame_set_quality(flags, c.nQuality & 0xFF);

    lame_set_emphasis(flags, static_cast<int>(c.dwEmphasis));
    lame_set_extension(flags, c.bPrivate ? 1 : 0);
    lame_set_error_protection(flags, c.bCRC ? 1 : 0);
    lame_set_copyright(flags, c.bCopyright ? 1 : 0);
    lame_set_original(flags, c.bOriginal ? 1 : 0);
    lame_set_bWriteVbrTag(flags, c.bWriteVBRHeader ? 1 : 0);
    lame_set_disable_reservoir(flags, c.bNoRes ? 1 : 0);
    lame_set_strict_ISO(flags, c.bStrictIso ? 1 : 0);
    return BE_ERR_SUCCESSFUL;
}

} // namespace lame_enc
