#include "encoders/mp3/lame_stream.h"

#include "encoders/common/encoder_messages.h"
#include "encoders/common/format_limits.h"
#include "encoders/mp3/lame_messages.h"
#include "encoders/mp3/plugin_settings.h"
#include "platform/base/utf.h"

#include <algorithm>
#include <cstring>

namespace brisklet {

CLameStream::~CLameStream()
{
    // A stream never closed still frees its encoder before the library goes.
    if (!m_notOpen && m_stream != 0)
        m_entry.closeStream(m_stream);
}

void CLameStream::init(long sampleRate, long bitsPerSample, long channels)
{
    m_settings = readLameSettings();
    // Truncating: 192500 bit/s is 192 kbit/s.
    const auto bitRate = static_cast<std::int32_t>(m_settings.outputBps / 1000);
    m_sampleRate = static_cast<std::uint32_t>(sampleRate);
    m_bitsPerSample = static_cast<std::uint32_t>(bitsPerSample);
    m_channels = static_cast<std::uint32_t>(channels);
    m_bitRate = bitRate;
}

void CLameStream::fillConfiguration()
{
    std::memset(&m_config, 0, sizeof m_config);
    auto& lame = m_config.format.LHV1;
    m_config.dwConfig = BE_CONFIG_LAME;
    lame.dwStructVersion = CURRENT_STRUCT_VERSION;
    lame.dwStructSize = CURRENT_STRUCT_SIZE;
    lame.dwSampleRate = m_sampleRate;
    // Two channels are joint stereo; one, or more than two averaged into one, are mono.
    lame.nMode = m_channels == 2 ? BE_MP3_MODE_JSTEREO : BE_MP3_MODE_MONO;
    lame.nPreset = LQP_HIGH_QUALITY;
    lame.dwMpegVersion = MPEG1;
    lame.bOriginal = 1;
    lame.bWriteVBRHeader = 1;
    switch (m_settings.mode) {
    case Mode::Constant:
        lame.dwBitrate = static_cast<std::uint32_t>(m_bitRate);
        lame.bNoRes = 1;
        break;
    case Mode::Variable:
        // Any rate of MPEG-1 the quality asks for; the reservoir evens out the frames.
        lame.bEnableVBR = 1;
        lame.nVbrMethod = VBR_METHOD_NEW;
        lame.nVBRQuality = static_cast<std::int32_t>(m_settings.vbrQuality);
        break;
    case Mode::Average:
        lame.bEnableVBR = 1;
        lame.nVbrMethod = VBR_METHOD_ABR;
        lame.nVBRQuality = static_cast<std::int32_t>(m_settings.vbrQuality);
        // Any stored target is aimed at as near as an average rate can be.
        lame.dwVbrAbr_bps = std::clamp<DWORD>(m_settings.outputBps, 8000, 320000);
        break;
    }
}

void CLameStream::open(const std::u16string& fileName)
{
    if (!m_notOpen)
        return;
    const std::u16string refused =
        encoders::formatRefusal(encoders::kMp3Limits, static_cast<long>(m_sampleRate),
                                static_cast<long>(m_bitsPerSample), static_cast<long>(m_channels));
    if (!refused.empty()) {
        encoders::showEncoderError(refused);
        return;
    }
    if (!m_library.loaded()) {
        showLameError(LameError::LibraryNotLoaded);
        return;
    }
    m_path = base::toUtf8(fileName).value_or(std::string());
    if (!m_file.open(m_path)) {
        showLameError(LameError::OutputNotCreated, fileName);
        return;
    }
    if (!m_library.resolve(&m_entry)) {
        showLameError(LameError::LibraryBad);
        return;
    }
    fillConfiguration();
    std::uint32_t chunkSamples = 0, bufferSize = 0;
    HBE_STREAM stream = 0;
    bool readable = m_pcm.configure(m_bitsPerSample, m_channels);
    if (!readable || m_entry.initStream(&m_config, &chunkSamples, &bufferSize, &stream) != BE_ERR_SUCCESSFUL) {
        showLameError(LameError::InitStreamFailed);
        return;
    }
    // A chunk must fit the staging buffer; a library asking more cannot be fed.
    if (chunkSamples == 0 || chunkSamples * 2 > StagingBytes || chunkSamples % m_pcm.outputChannels() != 0) {
        m_entry.closeStream(stream);
        showLameError(LameError::InitStreamFailed);
        return;
    }
    m_chunkSamples = chunkSamples;
    m_outputBufferSize = bufferSize;
    m_stream = stream;
    m_output.resize(bufferSize);
    m_staged = 0;
    m_notOpen = false;
}

void CLameStream::write(std::span<const std::uint8_t> data)
{
    if (!m_library.loaded() || m_notOpen)
        return;
    m_pcm.convert(data, [this](std::span<const std::uint8_t> bytes) { stage(bytes); });
}

void CLameStream::stage(std::span<const std::uint8_t> bytes)
{
    const std::uint32_t chunkBytes = m_chunkSamples * 2;
    while (!bytes.empty()) {
        std::size_t take = std::min(bytes.size(), StagingBytes - m_staged);
        std::memcpy(m_staging.data() + m_staged, bytes.data(), take);
        m_staged += static_cast<std::uint32_t>(take);
        bytes = bytes.subspan(take);
        // Blocks of the contract's size add less than a chunk, so this encodes at most one chunk
        // per block; converted (widened) input may bring more.
        while (m_staged >= chunkBytes) {
            encode(m_chunkSamples);
            std::memmove(m_staging.data(), m_staging.data() + chunkBytes, m_staged - chunkBytes);
            m_staged -= chunkBytes;
        }
    }
}

void CLameStream::encode(std::uint32_t samples)
{
    std::uint32_t produced = 0;
    auto* pcm = reinterpret_cast<const std::int16_t*>(m_staging.data());
    // A failed chunk's output is lost; its input is dropped all the same, so staging never grows.
    if (m_entry.encodeChunk(m_stream, samples, pcm, m_output.data(), &produced) == BE_ERR_SUCCESSFUL)
        m_file.write(m_output.data(), std::min(produced, m_outputBufferSize));
    ++m_chunksEncoded;
}

void CLameStream::close()
{
    if (!m_library.loaded() || m_notOpen) {
        m_file.close();
        return;
    }
    if (m_stream == 0)
        return; // beCloseStream failed before: the file stays open until destruction
    // The last fraction of a chunk is audio too: encode the whole sample frames staged.
    const std::uint32_t frameBytes = 2 * m_pcm.outputChannels();
    std::uint32_t tail = m_staged / frameBytes * frameBytes;
    if (tail > 0)
        encode(tail / 2);
    m_staged = 0;

    std::uint32_t produced = 0;
    m_entry.deinitStream(m_stream, m_output.data(), &produced);
    m_file.write(m_output.data(), std::min(produced, m_outputBufferSize));
    BE_ERR closed = m_entry.closeStream(m_stream);
    m_stream = 0;
    if (closed != BE_ERR_SUCCESSFUL) {
        showLameError(LameError::CloseStreamFailed);
        return;
    }
    m_notOpen = true;
    m_file.close();
    if (m_file.failed()) {
        m_file.remove(); // a truncated MP3 must not pass for a finished one
        encoders::showEncoderError(
            encoders::writeFailedText(base::toUtf16(m_path).value_or(std::u16string()), m_file.error()));
    } else
        m_entry.writeVBRHeader(m_path.c_str()); // the reserved first frame, now that all is written
    m_library.release();
    m_output = {};
}

} // namespace brisklet
