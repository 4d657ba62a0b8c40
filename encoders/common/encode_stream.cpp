/*
 * Carries one encode from announced format to finished file, calling the subclass hooks around an
 * output file it owns. m_open is the state: open sets it once the file exists, and close or a
 * failure clears it, so later writes and closes do nothing and a failure is told once.
 */
#include "encoders/common/encode_stream.h"

#include "encoders/common/encoder_messages.h"
#include "platform/base/utf.h"

#include <string>

namespace encoders {

EncodeStream::EncodeStream(std::u16string displayName, const FormatLimits& limits)
    : m_displayName(std::move(displayName)),
      m_limits(limits)
{
}

EncodeStream::~EncodeStream()
{
    // The subclass's encoder is gone already; an unfinished file must not pass for a finished one.
    if (m_open) {
        m_file.close();
        m_file.remove();
    }
}

void EncodeStream::init(long sampleRate, long bitsPerSample, long channels)
{
    m_announced[0] = sampleRate;
    m_announced[1] = bitsPerSample;
    m_announced[2] = channels;
    readSettings();
}

void EncodeStream::open(const std::u16string& fileName)
{
    if (m_open)
        return;
    // Tested on the signed longs before the casts to unsigned below, which would turn -1 into a
    // huge number.
    const auto [rate, bits, channels] = m_announced;
    if (const std::u16string refused = formatRefusal(m_limits, rate, bits, channels); !refused.empty()) {
        showEncoderError(refused);
        return;
    }
    m_fileName = fileName;
    m_format = {static_cast<unsigned>(m_announced[0]), static_cast<unsigned>(m_announced[1]),
                static_cast<unsigned>(m_announced[2])};
    m_frames.configure(m_format.bitsPerSample, m_format.channels);
    if (!m_file.open(base::toUtf8(fileName).value_or(std::string()))) {
        showEncoderError(outputNotCreatedText(fileName));
        return;
    }
    m_open = true;
    if (const std::u16string refused = start(); !refused.empty()) {
        abandon();
        m_open = false;
        m_file.close();
        m_file.remove();
        showEncoderError(m_displayName + u" could not start: " + refused + u"; " + fileName + u" was not written.");
        return;
    }
    // start can report success although writes into the file failed; that shows only in the file's
    // own state.
    if (m_file.failed())
        discard();
}

void EncodeStream::write(std::span<const std::uint8_t> data)
{
    if (!m_open)
        return;
    // A run counts as encoded only if the file has not failed, so a full disk ends the stream just
    // as a library error does.
    const bool encoded = m_frames.convert(
        data, [this](const std::int32_t* samples, std::size_t frames) { return encode(samples, frames) && !m_file.failed(); });
    if (!encoded)
        discard();
}

void EncodeStream::close()
{
    if (!m_open)
        return;
    // An incomplete last sample frame is no audio: nothing of it can be encoded.
    const bool finished = finish();
    m_open = false;
    // The file is asked for failure after closing, so an error recorded by the close itself counts
    // too.
    m_file.close();
    if (!finished || m_file.failed()) {
        m_file.remove();
        showEncoderError(streamFailureText(m_file.error()));
    }
}

std::u16string EncodeStream::streamFailureText(int writeError) const
{
    if (writeError != 0)
        return writeFailedText(m_fileName, writeError);
    return m_displayName + u" failed while encoding; " + m_fileName + u" was not written.";
}

// abandon comes first, while the file the encoder writes into is still open. The message is built
// last and relies on error() surviving close and remove.
void EncodeStream::discard()
{
    abandon();
    m_open = false;
    m_file.close();
    m_file.remove();
    showEncoderError(streamFailureText(m_file.error()));
}

} // namespace encoders
