/*
 * Carries the part of encoding that does not depend on the codec: checking the format, owning the
 * output file and cutting the input into sample frames. init records the format, open checks it
 * and calls start, write passes converted frames to encode, and close calls finish. m_open guards
 * them all, and a stream that fails on the way loses its file.
 */
#include "encoders/common/encode_stream.h"

#include "encoders/common/encoder_messages.h"
#include "platform/base/utf.h"

#include <string>

namespace encoders {
namespace {

// Decimal digits and the minus sign are ASCII, so each char widens to one UTF-16 unit.
std::u16string number(long value)
{
    const std::string text = std::to_string(value);
    return std::u16string(text.begin(), text.end());
}

} // namespace

EncodeStream::EncodeStream(std::u16string displayName, unsigned maxChannels, unsigned maxRate)
    : m_displayName(std::move(displayName)), m_maxChannels(maxChannels), m_maxRate(maxRate)
{
}

EncodeStream::~EncodeStream()
{
    // The subclass's encoder is gone already; an unfinished file must not pass for a finished one.
    if (m_open) {
        // discard is not used here, because it would call abandon for an encoder that no longer
        // exists.
        m_file.close();
        m_file.remove();
    }
}

// The values are stored unchecked; open judges them, so a bad format is reported together with the
// file name.
void EncodeStream::init(long sampleRate, long bitsPerSample, long channels)
{
    m_announced[0] = sampleRate;
    m_announced[1] = bitsPerSample;
    m_announced[2] = channels;
    readSettings();
}

// Empty text means the format is accepted. Otherwise the result completes the sentence "cannot
// encode ...": 12 bits gives "12-bit samples (it takes 8, 16, 24 or 32 bits)". Negative values are
// caught before any cast to unsigned.
std::u16string EncodeStream::formatProblem() const
{
    const auto [rate, bits, channels] = m_announced;
    if (rate <= 0 || rate > static_cast<long>(m_maxRate))
        return u"a sample rate of " + number(rate) + u" Hz (it takes 1 to " + number(m_maxRate) + u" Hz)";
    if (bits < 0 || !PcmFrames::readsWidth(static_cast<unsigned>(bits)))
        return number(bits) + u"-bit samples (it takes 8, 16, 24 or 32 bits)";
    if (channels <= 0 || channels > static_cast<long>(m_maxChannels))
        return number(channels) + u" channels (it takes 1 to " + number(m_maxChannels) + u")";
    return {};
}

void EncodeStream::open(const std::u16string& fileName)
{
    // A second open during a stream is ignored, and the current stream goes on.
    if (m_open)
        return;
    if (const std::u16string problem = formatProblem(); !problem.empty()) {
        showEncoderError(m_displayName + u" cannot encode " + problem + u"; " + fileName + u" was not written.");
        return;
    }
    m_format = {static_cast<unsigned>(m_announced[0]), static_cast<unsigned>(m_announced[1]),
                static_cast<unsigned>(m_announced[2])};
    m_frames.configure(m_format.bitsPerSample, m_format.channels);
    if (!m_file.open(base::toUtf8(fileName).value_or(std::string()))) {
        showEncoderError(outputNotCreatedText(fileName));
        return;
    }
    m_open = true;
    if (const std::u16string refused = start(); !refused.empty()) {
        discard();
        showEncoderError(m_displayName + u" could not start: " + refused + u"; " + fileName + u" was not written.");
        return;
    }
    // start may already have written to the file, so a write failure can show up before any audio
    // arrives.
    if (m_file.failed())
        discard();
}

void EncodeStream::write(std::span<const std::uint8_t> data)
{
    if (!m_open)
        return;
    // The callback reports failure when either the encoder or the file fails. The stream is then
    // discarded, and later writes return at once.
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
    // finish has run while the file was still open, so the encoder could write its last data. A
    // failure there, or in the file, removes the output.
    m_open = false;
    m_file.close();
    if (!finished || m_file.failed())
        m_file.remove();
}

// The encoder is abandoned first, while its file is still open. The file is closed before removal
// because Windows normally refuses to delete an open one.
void EncodeStream::discard()
{
    abandon();
    m_open = false;
    m_file.close();
    m_file.remove();
}

} // namespace encoders
