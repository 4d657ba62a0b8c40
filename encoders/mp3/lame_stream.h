#pragma once
// CLameStream: one MP3 output file fed through liblame_enc.so. Owns the output file, its own
// load of the library (taken at construction) and the LAME stream; stages PCM until a whole
// chunk of the size beInitStream asked for is there.
//
// Used by one thread at a time (the encode worker from init to close); holds no locks.

#include "codecs/lame_enc/lame_enc.h"
#include "encoders/mp3/lame_library.h"
#include "platform/base/output_file.h"
#include "encoders/mp3/pcm16.h"
#include "encoders/mp3/plugin_settings.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace brisklet {

class CLameStream {
public:
    static constexpr std::size_t StagingBytes = 10240;
    static constexpr const char16_t* DisplayName = u"Lame Encoder";
    static constexpr const char16_t* Extension = u".mp3";

    CLameStream() = default;
    ~CLameStream();
    CLameStream(const CLameStream&) = delete;
    CLameStream& operator=(const CLameStream&) = delete;

    // The PCM format of the stream; reads the plug-in's settings (plugin_settings.h).
    void init(long sampleRate, long bitsPerSample, long channels);
    // Creates the file and starts the LAME stream; on failure shows why and ignores the rest.
    void open(const std::u16string& fileName);
    // Takes the next bytes of the PCM stream; encodes every whole chunk staged.
    void write(std::span<const std::uint8_t> data);
    // Encodes what is staged, flushes, fills the header frame and closes the file. A file that
    // lost data on the way is removed. Harmless after a failed open or a previous close.
    void close();

    // Observers, for tests.
    bool isOpen() const { return !m_notOpen; }
    bool libraryLoaded() const { return m_library.loaded(); }
    std::uint32_t stagedBytes() const { return m_staged; }
    std::uint32_t chunkSamples() const { return m_chunkSamples; }
    std::uint64_t chunksEncoded() const { return m_chunksEncoded; }
    const BE_CONFIG& configuration() const { return m_config; }

private:
    void fillConfiguration();
    void stage(std::span<const std::uint8_t> bytes);
    void encode(std::uint32_t samples);

    base::OutputFile m_file;
    std::uint32_t m_sampleRate = 0;
    LameSettings m_settings;
    std::int32_t m_bitRate = 0; // kbit/s, from OutputBPS
    std::uint32_t m_channels = 0;
    std::uint32_t m_bitsPerSample = 16;
    bool m_notOpen = true;
    LameLibrary m_library;
    LameEntryPoints m_entry;
    BE_CONFIG m_config{};
    std::uint32_t m_chunkSamples = 0;
    std::uint32_t m_outputBufferSize = 0;
    HBE_STREAM m_stream = 0;
    alignas(std::int16_t) std::array<std::uint8_t, StagingBytes> m_staging{};
    std::uint32_t m_staged = 0;

    Pcm16 m_pcm;
    std::vector<std::uint8_t> m_output;
    std::string m_path; // UTF-8, for the header frame
    std::uint64_t m_chunksEncoded = 0;
};

} // namespace brisklet
