#pragma once
// IAPECompress: validates the format, buffers PCM up to one frame, codes whole frames as they fill
// (on worker threads when more than one is allowed) and completes the container (descriptor,
// header, seek table, MD5) at Finish.

#include "codecs/ape/ape_compress.h"
#include "codecs/ape/byte_stream.h"
#include "codecs/ape/format.h"
#include "codecs/ape/frame_pipeline.h"
#include "codecs/ape/md5.h"
#include "platform/base/output_file.h"

#include <memory>
#include <vector>

namespace ape {

class ApeCompressor final : public IAPECompress {
public:
    ApeCompressor();
    ~ApeCompressor() override;

    int SetNumberOfThreads(int nThreads) override;
    int Start(const char16_t* pOutputFilename, const WAVEFORMATEX* pwfeInput, std::int64_t nMaxAudioBytes,
              int nCompressionLevel, const void* pHeaderData, std::int64_t nHeaderBytes) override;
    int AddData(const unsigned char* pData, std::int64_t nBytes) override;
    int Finish(const unsigned char* pTerminatingData, std::int64_t nTerminatingBytes,
               std::int64_t nWAVTerminatingBytes) override;
    int Kill() override;
    int GetSystemError() const override { return m_file.error(); }

private:
    enum class State { Idle, Streaming, Failed, Finished };

    static int checkFormat(const WAVEFORMATEX* format, int level, std::int64_t maxAudioBytes, const void* headerData,
                           std::int64_t headerBytes);
    bool writeStored(const std::uint8_t* data, std::size_t size);
    int encodeFrame(const std::uint8_t* pcm, std::uint32_t blocks);
    bool writeFrame(const FrameBytes& frame);
    int fail(int error);
    std::vector<std::uint8_t> headerBytes() const;
    std::vector<std::uint8_t> descriptorBytes(const std::array<std::uint8_t, 16>& md5) const;
    std::vector<std::uint8_t> seekTableBytes() const;

    State m_state = State::Idle;
    int m_error = ERROR_SUCCESS;
    StreamFormat m_format{};
    std::uint32_t m_sampleRate = 0;
    std::uint16_t m_flags = 0;
    std::uint32_t m_headerDataBytes = 0;
    std::uint64_t m_frameDataOffset = 0;
    std::uint64_t m_frameDataBytes = 0;
    std::uint32_t m_terminatingBytes = 0;
    int m_threads = 0;
    std::uint32_t m_totalFrames = 0;
    std::uint32_t m_writtenFrames = 0;
    // Blocks in the frame coded last, which may be fewer than a full frame.
    std::uint32_t m_finalFrameBlocks = 0;

    base::OutputFile m_file;
    Md5 m_md5;
    ByteStream m_stream;
    std::vector<std::uint32_t> m_seekTable;
    // PCM of the frame being filled: at most one frame.
    std::vector<std::uint8_t> m_pending;
    std::size_t m_frameBytes = 0;
    // Last: its workers write through the members above until it is gone.
    std::unique_ptr<FramePipeline> m_frames;
};

} // namespace ape
