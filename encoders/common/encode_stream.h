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
// Outcomes: a format the plug-in cannot take, a file that cannot be created, or an encoder the
// library will not start is told to the user (one message box, encoders::showEncoderError) and no
// file is left. A write or encode that fails later abandons the stream and removes the file it
// made, silently: the missing output tells the caller. A stream never closed is abandoned, its
// file removed, at destruction.
//
// Used by one thread at a time (the encode worker from init to close); holds no locks.

#include "encoders/common/output_file.h"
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
    // displayName starts the messages; channels beyond maxChannels and rates beyond maxRate are
    // refused before the library sees them.
    EncodeStream(std::u16string displayName, unsigned maxChannels, unsigned maxRate);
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

    OutputFile& output() { return m_file; }
    const PcmFormat& format() const { return m_format; }

private:
    // Why the format cannot be encoded; empty when it can.
    std::u16string formatProblem() const;
    // Abandons the encoder and removes the file made for it.
    void discard();

    std::u16string m_displayName;
    unsigned m_maxChannels;
    unsigned m_maxRate;
    long m_announced[3] = {0, 0, 0}; // rate, bits, channels as Init gave them
    PcmFormat m_format;
    PcmFrames m_frames;
    OutputFile m_file;
    bool m_open = false;
};

} // namespace encoders
