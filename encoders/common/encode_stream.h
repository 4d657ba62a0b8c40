#pragma once
// EncodeStream: what every library-backed encoder plug-in does around its codec library. It owns
// the output file and the stream's state; a subclass (one per plug-in) owns the library's encoder
// and implements the five hooks below.
//
//   init(format)  -> readSettings()                  the plug-in's settings, read at Init
//   open(name)    -> the file is created, then start()   the encoder writes into output()
//   write(bytes)  -> encode(samples, frames) per run of whole sample frames
//   close()       -> finish(), then the file is closed
//
// Outcomes: a format outside the plug-in's limits (format_limits.h), a file that cannot be
// created, an encoder the library will not start, or a write or encode that fails later is told to
// the user (one message box, encoders::showEncoderError) and no file is left. A stream never
// closed is abandoned, its file removed, at destruction.
//
// Used by one thread at a time (the encode worker from init to close); holds no locks.

#include "encoders/common/format_limits.h"
#include "platform/base/output_file.h"
#include "encoders/common/pcm_frames.h"

#include <cstdint>
#include <span>
#include <string>

namespace encoders {

struct PcmFormat {
    unsigned rate = 0;          // hertz
    unsigned bitsPerSample = 0; // 8, 16, 24 or 32
    unsigned channels = 0;      // interleaved, in the WAV order
};

class EncodeStream {
public:
    // displayName starts the messages; formats outside limits are refused before the library sees
    // them.
    EncodeStream(std::u16string displayName, const FormatLimits& limits);
    virtual ~EncodeStream();
    EncodeStream(const EncodeStream&) = delete;
    EncodeStream& operator=(const EncodeStream&) = delete;

    // The format Init announced; reads the settings. Values outside their range are refused at open.
    void init(long sampleRate, long bitsPerSample, long channels);
    // Creates the file and starts the encoder; on failure tells why and ignores the rest.
    void open(const std::u16string& fileName);
    // Takes the next bytes of the PCM stream.
    void write(std::span<const std::uint8_t> data);
    // Encodes the rest, completes and closes the file. Harmless when not open.
    void close();

    bool isOpen() const { return m_open; }

protected:
    // [init] Reads the plug-in's settings.
    virtual void readSettings() = 0;
    // [open, the file created] Starts the library's encoder for format() writing into output().
    // Empty on success, else the reason ("the library refused 3000 Hz").
    virtual std::u16string start() = 0;
    // [write] Encodes frames interleaved sample frames (values at the source's scale, pcm_frames.h).
    // False when the library failed.
    virtual bool encode(const std::int32_t* samples, std::size_t frames) = 0;
    // [close] Flushes the encoder and completes the file's trailer. False when the library failed.
    virtual bool finish() = 0;
    // [any failure, or destruction] Frees the encoder without completing the file. Harmless twice.
    virtual void abandon() = 0;

    base::OutputFile& output() { return m_file; }
    const PcmFormat& format() const { return m_format; }

private:
    // Abandons the encoder, removes the file made for it and tells why.
    void discard();
    // Why the stream failed: the write error on the file, else the library's failure.
    std::u16string streamFailureText(int writeError) const;

    std::u16string m_displayName;
    const FormatLimits& m_limits;
    std::u16string m_fileName;
    long m_announced[3] = {0, 0, 0}; // rate, bits, channels as Init gave them
    PcmFormat m_format;
    PcmFrames m_frames;
    base::OutputFile m_file;
    bool m_open = false;
};

} // namespace encoders
