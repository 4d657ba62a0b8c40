#pragma once
// ApeStream: the PCM stream of one WAV file handed to the APE compressor, which writes one APE
// file at the stored compression level. Used by one thread at a time; holds no locks.

#include "codecs/ape/ape_compress.h"
#include "encoders/common/choice_setting.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace pellimore {

inline constexpr encoders::Choice kLevelChoices[] = {
    {u"Fast (1000)", COMPRESSION_LEVEL_FAST},     {u"Normal (2000)", COMPRESSION_LEVEL_NORMAL},
    {u"High (3000)", COMPRESSION_LEVEL_HIGH},     {u"Extra high (4000)", COMPRESSION_LEVEL_EXTRA_HIGH},
    {u"Insane (5000)", COMPRESSION_LEVEL_INSANE},
};
// The compression level: DWORD "CompressionLevel"; absent or any other value is 3000.
inline constexpr encoders::ChoiceSetting kLevelSetting{u"Software\\Quorvane Technology\\Plugins\\APE",
                                                       u"CompressionLevel", kLevelChoices, COMPRESSION_LEVEL_HIGH};

class ApeStream {
public:
    static constexpr const char16_t* DisplayName = u"APE Encoder";
    static constexpr const char16_t* Extension = u".ape";

    ApeStream() = default;
    // A stream opened and never closed is not finished: its file is removed with the compressor.
    ~ApeStream() = default;
    ApeStream(const ApeStream&) = delete;
    ApeStream& operator=(const ApeStream&) = delete;

    // The most threads a stream opened from now on codes its frames on (every processor until set).
    void setThreads(int threads) { m_threads = threads; }
    // The PCM format, as the compressor takes it (FillWaveFormatEx, no validation); reads the
    // compression level (kLevelSetting).
    void init(long sampleRate, long bitsPerSample, long channels);
    // A format outside kApeLimits is refused before any file is made; when the compressor cannot
    // start, the incomplete output is removed and the rest of the stream does nothing. Each of
    // these is told in one message (encoders::tellHostOnly).
    void open(const std::u16string& fileName);
    // A failed write removes the incomplete output likewise.
    void write(std::span<const std::uint8_t> bytes);
    // Finishes the file. Harmless without a compressor.
    void close();

private:
    // Drops the compressor and the unfinished file it created, telling why (an APE error code).
    void abandonStream(int error);

    std::u16string m_fileName;
    WAVEFORMATEX m_inputFormat{};
    long m_announced[3] = {0, 0, 0}; // rate, bits, channels as init gave them
    int m_level = COMPRESSION_LEVEL_HIGH;
    int m_threads = 0; // 0: every processor
    // Present only between a successful open and close.
    std::unique_ptr<IAPECompress> m_compressor;
};

} // namespace pellimore
