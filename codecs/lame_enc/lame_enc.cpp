// The entry points of liblame_enc.so: the published encoder-library interface on libmp3lame.

#include "codecs/lame_enc/lame_enc.h"

#include "codecs/lame_enc/encoder_config.h"
#include "codecs/lame_enc/header_frame.h"
#include "codecs/lame_enc/stream_table.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

// C linkage keeps the names unmangled, so callers can look the entry points up by name; default
// visibility exports them even from a build that hides symbols.
#define LAME_ENC_EXPORT extern "C" __attribute__((visibility("default")))

namespace lame_enc {
namespace {

// Version of this library, reported by beVersion.
constexpr std::uint8_t libraryMajorVersion = 1;
constexpr std::uint8_t libraryMinorVersion = 0;

// A library called by a GUI program must not write to the terminal.
void quiet(const char*, va_list) {}

// libmp3lame's documented worst case for one call: 1.25 x samples per channel + 7200 bytes.
std::uint32_t outputBound(std::uint32_t samplesPerChannel)
{
    // The quarter is rounded up: 1152 samples give 1152 + 288 + 7200 = 8640 bytes.
    return samplesPerChannel + (samplesPerChannel + 3) / 4 + 7200;
}

// Expects a negative result. libmp3lame uses -1 for an output buffer that is too small; its other
// failures share one code.
BE_ERR fromLameResult(int result)
{
    return result == -1 ? BE_ERR_BUFFER_TOO_SMALL : BE_ERR_INVALID_FORMAT_PARAMETERS;
}

// "Mmm dd yyyy" of the compiler's __DATE__.
void fillBuildDate(BE_VERSION* version)
{
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const char* date = __DATE__;
    for (int i = 0; i < 12; ++i)
        if (std::strncmp(date, months[i], 3) == 0)
            version->byMonth = static_cast<std::uint8_t>(i + 1);
    int day = 0, year = 0;
    // Skips the month and its space. A one-digit day is padded with a second space, which %d
    // passes over.
    std::sscanf(date + 4, "%d %d", &day, &year);
    version->byDay = static_cast<std::uint8_t>(day);
    version->wYear = static_cast<std::uint16_t>(year);
}

} // namespace
} // namespace lame_enc

using namespace lame_enc;

LAME_ENC_EXPORT BE_ERR beInitStream(PBE_CONFIG pbeConfig, uint32_t* dwSamples, uint32_t* dwBufferSize,
                                    HBE_STREAM* phbeStream)
{
    if (!dwSamples || !dwBufferSize || !phbeStream)
        return BE_ERR_INVALID_FORMAT_PARAMETERS;
    // A private copy, so fields beyond a shorter caller's record read as zero and the caller's
    // memory is not consulted again.
    BE_CONFIG config;
    if (BE_ERR err = readConfig(pbeConfig, &config))
        return err;

    // Owned locally until addStream takes it, so each early return below also releases the
    // encoder.
    auto stream = std::make_unique<Stream>();
    stream->flags.reset(lame_init());
    lame_global_flags* flags = stream->flags.get();
    if (!flags)
        return BE_ERR_NO_MORE_HANDLES;
    // Installed before any setting is applied, so that messages from the configuration steps are
    // silenced too.
    lame_set_errorf(flags, quiet);
    lame_set_debugf(flags, quiet);
    lame_set_msgf(flags, quiet);
    if (BE_ERR err = applyConfig(config, flags))
        return err;
    // Settles the final parameters. The getters below depend on it, because channels, frame size
    // and bit rate may differ from what was requested.
    if (lame_init_params(flags) < 0)
        return BE_ERR_INVALID_FORMAT_PARAMETERS;
    // libmp3lame moves a constant bit rate its MPEG version lacks to the nearest one it has;
    // frames at another rate than asked for are refused instead.
    bool constant = lame_get_VBR(flags) == vbr_off;
    // A bit rate of 0 asks for nothing in particular and passes. 144 kbit/s for an MPEG-1 stream
    // is refused, since that version offers 128 and 160 but not 144.
    if (constant && config.format.LHV1.dwBitrate > 0 &&
        lame_get_brate(flags) != static_cast<int>(config.format.LHV1.dwBitrate))
        return BE_ERR_INVALID_FORMAT_PARAMETERS;

    stream->channels = lame_get_num_channels(flags);
    std::uint32_t frameSamples = static_cast<std::uint32_t>(lame_get_framesize(flags));
    // One call takes one frame: 1152 samples per channel in stereo make a chunk of 2304, while the
    // buffer bound is computed per channel.
    stream->chunkSamples = frameSamples * static_cast<std::uint32_t>(stream->channels);
    stream->bufferSize = outputBound(frameSamples);
    // Copied out now because the stream pointer is empty once it has been moved into the table.
    std::uint32_t chunkSamples = stream->chunkSamples;
    std::uint32_t bufferSize = stream->bufferSize;

    HBE_STREAM handle = addStream(std::move(stream));
    if (handle == 0)
        return BE_ERR_NO_MORE_HANDLES;
    *dwSamples = chunkSamples;
    *dwBufferSize = bufferSize;
    *phbeStream = handle;
    return BE_ERR_SUCCESSFUL;
}

LAME_ENC_EXPORT BE_ERR beEncodeChunk(HBE_STREAM hbeStream, uint32_t nSamples, const int16_t* pSamples,
                                     uint8_t* pOutput, uint32_t* pdwOutput)
{
    // Cleared before any check, so a caller that ignores the error code still sees no output.
    if (pdwOutput)
        *pdwOutput = 0;
    Stream* stream = findStream(hbeStream);
    if (!stream)
        return BE_ERR_INVALID_HANDLE;
    // A null pSamples is accepted only with a count of 0.
    if (!pdwOutput || !pOutput || (nSamples > 0 && !pSamples) || nSamples > stream->chunkSamples)
        return BE_ERR_INVALID_FORMAT_PARAMETERS;

    int perChannel = static_cast<int>(nSamples / static_cast<std::uint32_t>(stream->channels));
    // The bound for this call is never more than the buffer size the caller was told, and lets
    // libmp3lame refuse rather than overrun.
    int capacity = static_cast<int>(outputBound(static_cast<std::uint32_t>(perChannel)));
    int produced;
    // Mono passes the same samples as left and right, since that function takes one array per
    // channel. The cast is needed because the interleaved function's parameter is not const.
    if (stream->channels == 2)
        produced = lame_encode_buffer_interleaved(stream->flags.get(), const_cast<short*>(pSamples),
                                                  perChannel, pOutput, capacity);
    else
        produced = lame_encode_buffer(stream->flags.get(), pSamples, pSamples, perChannel, pOutput,
                                      capacity);
    // Zero is a success: the encoder may hold samples back until it can emit a frame.
    if (produced < 0)
        return fromLameResult(produced);
    *pdwOutput = static_cast<std::uint32_t>(produced);
    return BE_ERR_SUCCESSFUL;
}

LAME_ENC_EXPORT BE_ERR beDeinitStream(HBE_STREAM hbeStream, uint8_t* pOutput, uint32_t* pdwOutput)
{
    if (pdwOutput)
        *pdwOutput = 0;
    Stream* stream = findStream(hbeStream);
    if (!stream)
        return BE_ERR_INVALID_HANDLE;
    if (!pOutput || !pdwOutput)
        return BE_ERR_INVALID_FORMAT_PARAMETERS;
    // Flushing leaves the stream in the table, so beCloseStream must still follow. The capacity is
    // the full size reported by beInitStream.
    int produced = lame_encode_flush(stream->flags.get(), pOutput, static_cast<int>(stream->bufferSize));
    if (produced < 0)
        return fromLameResult(produced);
    *pdwOutput = static_cast<std::uint32_t>(produced);
    return BE_ERR_SUCCESSFUL;
}

LAME_ENC_EXPORT BE_ERR beCloseStream(HBE_STREAM hbeStream)
{
    // Takes ownership out of the table. The encoder lives until this function returns, which
    // leaves time to read its header frame below.
    std::unique_ptr<Stream> stream = removeStream(hbeStream);
    if (!stream)
        return BE_ERR_INVALID_HANDLE;
    // Always replaced, so beWriteVBRHeader never writes an older stream's frame.
    lame_global_flags* flags = stream->flags.get();
    std::vector<std::uint8_t> frame;
    if (lame_get_bWriteVbrTag(flags)) {
        // With no buffer the call returns the size needed; the second call copies the frame. A
        // size of 0 leaves the frame empty, and beWriteVBRHeader then reports an invalid handle.
        frame.resize(lame_get_lametag_frame(flags, nullptr, 0));
        if (lame_get_lametag_frame(flags, frame.data(), frame.size()) != frame.size())
            frame.clear();
    }
    keepHeaderFrame(std::move(frame));
    return BE_ERR_SUCCESSFUL;
}

LAME_ENC_EXPORT void beVersion(PBE_VERSION pbeVersion)
{
    if (!pbeVersion)
        return;
    // Fields not set below, such as byMMXEnabled, stay 0.
    std::memset(pbeVersion, 0, sizeof *pbeVersion);
    pbeVersion->byDLLMajorVersion = libraryMajorVersion;
    pbeVersion->byDLLMinorVersion = libraryMinorVersion;
    lame_version_t engine{};
    get_lame_version_numerical(&engine);
    pbeVersion->byMajorVersion = static_cast<std::uint8_t>(engine.major);
    pbeVersion->byMinorVersion = static_cast<std::uint8_t>(engine.minor);
    pbeVersion->byAlphaLevel = static_cast<std::uint8_t>(engine.alpha);
    pbeVersion->byBetaLevel = static_cast<std::uint8_t>(engine.beta);
    fillBuildDate(pbeVersion);
    // Truncates a longer address to 128 characters and still terminates it.
    std::snprintf(pbeVersion->zHomepage, sizeof pbeVersion->zHomepage, "%s", get_lame_url());
}

LAME_ENC_EXPORT BE_ERR beWriteVBRHeader(const char* lpszFileName)
{
    return writeHeaderFrame(lpszFileName);
}
