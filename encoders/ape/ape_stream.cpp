/*
 * Feeds PCM bytes to an APE compressor and reports failures only to the host. init stores format
 * and level, open builds and starts the compressor, write adds data and close finishes the file.
 * m_compressor doubles as the state: whenever it is null, write and close return at once, so a
 * refused or failed open silences the rest of the stream.
 */
#include "encoders/ape/ape_stream.h"

#include "encoders/common/encoder_messages.h"
#include "encoders/common/format_limits.h"

#include <string>

namespace pellimore {

void ApeStream::init(long sampleRate, long bitsPerSample, long channels)
{
    m_announced[0] = sampleRate;
    m_announced[1] = bitsPerSample;
    m_announced[2] = channels;
    FillWaveFormatEx(&m_inputFormat, WAVE_FORMAT_PCM, int(sampleRate), int(bitsPerSample), int(channels));
    // Read here rather than in open, so a setting changed between the two calls takes effect only
    // after the next init.
    m_level = int(encoders::readChoice(kLevelSetting));
}

void ApeStream::open(const std::u16string& fileName)
{
    if (m_compressor) {
        m_compressor->Kill();
        m_compressor.reset();
    }
    m_fileName = fileName;
    const auto [rate, bits, channels] = m_announced;
    if (const std::u16string refused = encoders::formatRefusal(encoders::kApeLimits, rate, bits, channels);
        !refused.empty()) {
        encoders::tellHostOnly(refused);
        return;
    }
    m_compressor.reset(CreateIAPECompress());
    if (!m_compressor) {
        encoders::tellHostOnly(u"out of memory");
        return;
    }
    // Set before Start, so the count applies to the stream about to begin; a later setThreads only
    // changes m_threads.
    m_compressor->SetNumberOfThreads(m_threads);
    const int result = m_compressor->Start(m_fileName.c_str(), &m_inputFormat, MAX_AUDIO_BYTES_UNKNOWN, m_level,
                                           nullptr, CREATE_WAV_HEADER_ON_DECOMPRESSION);
    if (result != ERROR_SUCCESS)
        abandonStream(result);
}

void ApeStream::write(std::span<const std::uint8_t> bytes)
{
    if (!m_compressor || bytes.empty())
        return;
    if (const int result = m_compressor->AddData(bytes.data(), std::int64_t(bytes.size())); result != ERROR_SUCCESS)
        abandonStream(result);
}

// Three outcomes: success keeps the file, a write error is reported and drops it, and any other
// error calls Kill without a message.
void ApeStream::close()
{
    if (!m_compressor)
        return;
    // Kill removes the file only when Finish could not complete it.
    // A trailing partial block leaves a complete file without it; only a failed write loses it.
    if (const int result = m_compressor->Finish(nullptr, 0, 0); result == ERROR_IO_WRITE)
        abandonStream(result);
    else if (result != ERROR_SUCCESS)
        m_compressor->Kill();
    m_compressor.reset();
}

void ApeStream::abandonStream(int error)
{
    // Read before reset, which destroys the compressor that holds it.
    const int systemError = m_compressor->GetSystemError();
    m_compressor->Kill();
    m_compressor.reset();
    if (systemError != 0 && error == ERROR_INVALID_OUTPUT_FILE)
        encoders::tellHostOnly(encoders::outputNotCreatedText(m_fileName));
    else if (systemError != 0)
        encoders::tellHostOnly(encoders::writeFailedText(m_fileName, systemError));
    else {
        const std::string code = std::to_string(error);
        encoders::tellHostOnly(u"the APE compressor failed (error " + std::u16string(code.begin(), code.end()) + u"); "
                               + m_fileName + u" was not written.");
    }
}

} // namespace pellimore
