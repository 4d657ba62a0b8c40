/*
 * Turns PCM handed over in pieces of arbitrary size into an APE file. Start checks the arguments,
 * reserves a seek table and writes placeholders for the descriptor, header and table. AddData cuts
 * the input into frames for the pipeline, which hands coded frames to writeFrame and so through
 * the byte stream to the file and the MD5. Finish codes the remainder, drains the pipeline and
 * overwrites the placeholders with final values. m_state enforces this order, and an error in
 * coding or writing sticks until Kill, which removes the file.
 */
#include "codecs/ape/ape_compressor.h"

#include "platform/base/little_endian.h"
#include "platform/base/processors.h"
#include "platform/base/utf.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace ape {
namespace {

constexpr auto put16 = base::appendLe16;
constexpr auto put32 = base::appendLe32;

// Entries reserved in the seek table: one per frame of the announced length, or of the largest
// length the header can describe when the length is unknown.
std::uint32_t reservedSeekEntries(std::int64_t maxAudioBytes, int blockAlign, std::uint32_t blocksPerFrame)
{
    // A partial block is dropped, while a partial frame counts as a frame: 1000000 bytes in 4-byte
    // blocks are 250000 blocks, hence 4 entries at 73728 blocks per frame. An unknown length
    // reserves 58255 entries at that frame size.
    const std::uint64_t blocks = maxAudioBytes < 0 ? 0xFFFFFFFFull : std::uint64_t(maxAudioBytes) / blockAlign;
    const std::uint64_t frames = (blocks + blocksPerFrame - 1) / blocksPerFrame;
    // An announced length of 0 still gets one entry. The upper bound keeps the table's size, 4
    // bytes per entry, within the descriptor's 32-bit field.
    return std::uint32_t(std::clamp<std::uint64_t>(frames, 1, 0xFFFFFFFFull / 4));
}

} // namespace

ApeCompressor::ApeCompressor()
    : m_stream([this](const std::uint8_t* data, std::size_t size) { return writeStored(data, size); })
{
}

ApeCompressor::~ApeCompressor()
{
    // Without a successful Finish the partial file is removed; in the Finished state it stays.
    if (m_state == State::Streaming || m_state == State::Failed)
        Kill();
}

int ApeCompressor::checkFormat(const WAVEFORMATEX* format, int level, std::int64_t maxAudioBytes,
                               const void* headerData, std::int64_t headerBytes)
{
    if (format->wFormatTag != WAVE_FORMAT_PCM)
        return ERROR_INVALID_INPUT_FILE;
    const int bits = format->wBitsPerSample;
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return ERROR_INPUT_FILE_UNSUPPORTED_BIT_DEPTH;
    // Seven channels: APE decoders do not give such files back intact.
    const int channels = format->nChannels;
    if (channels < 1 || channels > 32 || channels == 7)
        return ERROR_INPUT_FILE_UNSUPPORTED_CHANNEL_COUNT;
    if (format->nSamplesPerSec == 0)
        return ERROR_INPUT_FILE_UNSUPPORTED_SAMPLE_RATE;
    // 24-bit stereo must come in blocks of exactly 6 bytes, so samples padded to wider containers
    // are refused.
    if (format->nBlockAlign != bits / 8 * channels)
        return ERROR_INVALID_INPUT_FILE;
    if (!levelSpec(level))
        return ERROR_BAD_PARAMETER;
    if (maxAudioBytes < MAX_AUDIO_BYTES_UNKNOWN)
        return ERROR_BAD_PARAMETER;
    // The marker value bypasses the range test. Any other count is limited to MaxWrappedBytes, so
    // Start can narrow it to 32 bits without loss.
    if (headerBytes != CREATE_WAV_HEADER_ON_DECOMPRESSION
        && (headerBytes < 0 || headerBytes > MaxWrappedBytes || (headerBytes > 0 && !headerData)))
        return ERROR_BAD_PARAMETER;
    return ERROR_SUCCESS;
}

int ApeCompressor::SetNumberOfThreads(int nThreads)
{
    if (m_state != State::Idle)
        return ERROR_UNDEFINED;
    // Start reads the count when it builds the pipeline; zero or less selects the number of
    // available processors there.
    m_threads = nThreads;
    return ERROR_SUCCESS;
}

int ApeCompressor::Start(const char16_t* pOutputFilename, const WAVEFORMATEX* pwfeInput, std::int64_t nMaxAudioBytes,
                         int nCompressionLevel, const void* pHeaderData, std::int64_t nHeaderBytes)
{
    if (m_state != State::Idle)
        return ERROR_UNDEFINED;
    if (!pOutputFilename || !pwfeInput)
        return ERROR_INVALID_FUNCTION_PARAMETER;
    if (int error = checkFormat(pwfeInput, nCompressionLevel, nMaxAudioBytes, pHeaderData, nHeaderBytes))
        return error;
    const std::optional<std::string> path = base::toUtf8(pOutputFilename);
    if (!path || path->empty())
        return ERROR_INVALID_OUTPUT_FILE;

    // checkFormat has already found this level, so the optional holds a value.
    m_format = {pwfeInput->wBitsPerSample, pwfeInput->nChannels, *levelSpec(nCompressionLevel)};
    m_sampleRate = pwfeInput->nSamplesPerSec;
    const bool createWavHeader = nHeaderBytes == CREATE_WAV_HEADER_ON_DECOMPRESSION;
    m_flags = createWavHeader ? FlagCreateWavHeader : 0;
    m_headerDataBytes = createWavHeader ? 0 : std::uint32_t(nHeaderBytes);
    m_frameBytes = std::size_t(m_format.level.blocksPerFrame) * m_format.blockAlign();
    try {
        m_seekTable.assign(reservedSeekEntries(nMaxAudioBytes, m_format.blockAlign(), m_format.level.blocksPerFrame),
                           0);
        const int threads = m_threads > 0 ? m_threads : base::processorsAvailable();
        m_frames = std::make_unique<FramePipeline>(m_format, threads,
                                                   [this](const FrameBytes& frame) { return writeFrame(frame); });
    } catch (const std::bad_alloc&) {
        // The state is still Idle and no file is open, so only the table has to be undone.
        m_seekTable = {};
        return ERROR_INSUFFICIENT_MEMORY;
    }
    // With 4 seek entries and 44 bytes of header data, the first frame lies at 52 + 24 + 16 + 44 =
    // 136.
    m_frameDataOffset = DescriptorBytes + HeaderBytes + 4ull * m_seekTable.size() + m_headerDataBytes;

    if (!m_file.open(*path)) {
        m_frames.reset();
        return ERROR_INVALID_OUTPUT_FILE;
    }
    // Set before the first write, because Kill removes the file only in the Streaming or Failed
    // state.
    m_state = State::Streaming;

    // Provisional descriptor, header and seek table; Finish rewrites them.
    std::vector<std::uint8_t> start = descriptorBytes({});
    const std::vector<std::uint8_t> header = headerBytes();
    const std::vector<std::uint8_t> table = seekTableBytes();
    start.insert(start.end(), header.begin(), header.end());
    start.insert(start.end(), table.begin(), table.end());
    bool written = m_file.write(start.data(), start.size());
    if (written && m_headerDataBytes) {
        // The MD5 begins with the header data. The placeholders are left out, since Finish
        // replaces them.
        m_md5.update(static_cast<const std::uint8_t*>(pHeaderData), m_headerDataBytes);
        written = m_file.write(pHeaderData, m_headerDataBytes);
    }
    if (!written) {
        Kill();
        return ERROR_IO_WRITE;
    }
    return ERROR_SUCCESS;
}

bool ApeCompressor::writeStored(const std::uint8_t* data, std::size_t size)
{
    // The checksum covers frame data as stored, after the group reversal.
    m_md5.update(data, size);
    return m_file.write(data, size);
}

int ApeCompressor::fail(int error)
{
    // From here AddData and Finish return this same error without doing any work.
    m_state = State::Failed;
    m_error = error;
    return error;
}

int ApeCompressor::encodeFrame(const std::uint8_t* pcm, std::uint32_t blocks)
{
    // The table cannot grow once frame data lies behind it. With 4 entries a fifth frame is
    // refused here, before writeFrame could index past the end.
    if (m_totalFrames == m_seekTable.size())
        return fail(ERROR_APE_COMPRESS_TOO_MUCH_DATA);
    ++m_totalFrames;
    // Each frame overwrites this, so the last frame's count is what reaches the header.
    m_finalFrameBlocks = blocks;
    // AddData reuses its buffer, or returns the caller's, soon after this call, so submit must be
    // done with pcm when it returns.
    if (int error = m_frames->submit(pcm, blocks))
        return fail(error);
    return ERROR_SUCCESS;
}

bool ApeCompressor::writeFrame(const FrameBytes& frame)
{
    // The position has to be taken before put moves it, and frames have to arrive in the order
    // submitted. If frame data starts at 136 and the first frame has 1001 bytes, the entries are
    // 136 and 1137: frames are joined without padding.
    m_seekTable[m_writtenFrames++] = std::uint32_t(m_frameDataOffset + m_stream.position());
    m_stream.put(frame.data(), frame.size());
    // A failed write may show only at a later frame, since the stream holds bytes until its buffer
    // fills.
    return m_stream.good();
}

int ApeCompressor::AddData(const unsigned char* pData, std::int64_t nBytes)
{
    if (m_state == State::Failed)
        return m_error;
    if (m_state != State::Streaming)
        return ERROR_UNDEFINED;
    if (nBytes < 0 || (nBytes > 0 && !pData))
        return ERROR_INVALID_FUNCTION_PARAMETER;
    std::size_t left = std::size_t(nBytes);
    // With frames of 294912 bytes and nothing pending, a call with 700000 bytes codes two frames
    // directly and keeps 110176. A following call with 200000 first takes 184736 to complete that
    // frame, then keeps 15264.
    while (left) {
        // Whole frames straight from the caller's buffer, the rest through the frame buffer.
        if (m_pending.empty() && left >= m_frameBytes) {
            if (int error = encodeFrame(pData, m_format.level.blocksPerFrame))
                return error;
            pData += m_frameBytes;
            left -= m_frameBytes;
            continue;
        }
        const std::size_t take = std::min(left, m_frameBytes - m_pending.size());
        try {
            // One frame's room at once: no copies while it fills, and pages count only once used.
            m_pending.reserve(m_frameBytes);
            m_pending.insert(m_pending.end(), pData, pData + take);
        } catch (const std::bad_alloc&) {
            return fail(ERROR_INSUFFICIENT_MEMORY);
        }
        pData += take;
        left -= take;
        if (m_pending.size() == m_frameBytes) {
            if (int error = encodeFrame(m_pending.data(), m_format.level.blocksPerFrame))
                return error;
            m_pending.clear();
        }
    }
    return ERROR_SUCCESS;
}

int ApeCompressor::Finish(const unsigned char* pTerminatingData, std::int64_t nTerminatingBytes,
                          std::int64_t nWAVTerminatingBytes)
{
    if (m_state == State::Failed)
        return m_error;
    if (m_state != State::Streaming)
        return ERROR_UNDEFINED;
    // Rejected arguments leave the state at Streaming, so Finish can be called again.
    if (nTerminatingBytes < 0 || nWAVTerminatingBytes < 0 || nWAVTerminatingBytes > nTerminatingBytes
        || nWAVTerminatingBytes > MaxWrappedBytes || (nTerminatingBytes > 0 && !pTerminatingData))
        return ERROR_INVALID_FUNCTION_PARAMETER;

    const std::size_t blockAlign = m_format.blockAlign();
    // 10 pending bytes in 4-byte blocks give a final frame of 2 blocks; the other 2 bytes are
    // dropped and reported by the return value, although the file is completed.
    const std::uint32_t blocks = std::uint32_t(m_pending.size() / blockAlign);
    const bool partialBlock = m_pending.size() % blockAlign != 0;
    if (blocks)
        if (int error = encodeFrame(m_pending.data(), blocks))
            return error;
    m_pending = {};
    // The pipeline writes into m_stream, so it has to be emptied before the stream is padded and
    // closed off.
    if (int error = m_frames->drain())
        return fail(error);
    m_frames.reset();

    m_frameDataBytes = m_stream.finish();
    if (!m_stream.good())
        return fail(ERROR_IO_WRITE);

    // The source's trailer counts and is checksummed; a tag after it is only appended.
    m_terminatingBytes = std::uint32_t(nWAVTerminatingBytes);
    if (nTerminatingBytes) {
        m_md5.update(pTerminatingData, m_terminatingBytes);
        if (!m_file.write(pTerminatingData, std::size_t(nTerminatingBytes)))
            return fail(ERROR_IO_WRITE);
    }

    if (m_totalFrames == 0)
        m_finalFrameBlocks = m_format.level.blocksPerFrame;
    // Header and table are hashed last although they come first in the file, as their values are
    // known only now. The descriptor stays out of the MD5 because it contains it. The table keeps
    // its reserved size, so this rewrite ends exactly where the header data begins.
    std::vector<std::uint8_t> start = headerBytes();
    const std::vector<std::uint8_t> table = seekTableBytes();
    start.insert(start.end(), table.begin(), table.end());
    m_md5.update(start.data(), start.size());
    std::vector<std::uint8_t> descriptor = descriptorBytes(m_md5.finish());
    descriptor.insert(descriptor.end(), start.begin(), start.end());
    if (!m_file.writeAt(0, descriptor.data(), descriptor.size()) || !m_file.close())
        return fail(ERROR_IO_WRITE);

    m_state = State::Finished;
    m_seekTable = {};
    // A trailing fraction of a block cannot be stored: the file holds every whole block.
    return partialBlock ? ERROR_INVALID_INPUT_FILE : ERROR_SUCCESS;
}

int ApeCompressor::Kill()
{
    // The pipeline goes first, so that no worker is still writing when the file is removed.
    m_frames.reset();
    if (m_state == State::Streaming || m_state == State::Failed)
        m_file.remove();
    m_state = State::Idle;
    m_pending = {};
    m_seekTable = {};
    return ERROR_SUCCESS;
}

// The fields must add up to DescriptorBytes, since m_frameDataOffset is computed from it. The
// frame data length is split into low and high words: 5368709120 bytes are stored as 1073741824
// and 1.
std::vector<std::uint8_t> ApeCompressor::descriptorBytes(const std::array<std::uint8_t, 16>& md5) const
{
    std::vector<std::uint8_t> out;
    out.reserve(DescriptorBytes);
    out.insert(out.end(), {'M', 'A', 'C', ' '});
    put16(out, FileVersion);
    put16(out, 0);
    put32(out, DescriptorBytes);
    put32(out, HeaderBytes);
    put32(out, std::uint32_t(4 * m_seekTable.size()));
    put32(out, m_headerDataBytes);
    put32(out, std::uint32_t(m_frameDataBytes));
    put32(out, std::uint32_t(m_frameDataBytes >> 32));
    put32(out, m_terminatingBytes);
    out.insert(out.end(), md5.begin(), md5.end());
    return out;
}

std::vector<std::uint8_t> ApeCompressor::headerBytes() const
{
    std::vector<std::uint8_t> out;
    out.reserve(HeaderBytes);
    put16(out, std::uint32_t(m_format.level.level));
    put16(out, m_flags);
    put32(out, m_format.level.blocksPerFrame);
    put32(out, m_finalFrameBlocks);
    put32(out, m_totalFrames);
    put16(out, std::uint32_t(m_format.bitsPerSample));
    put16(out, std::uint32_t(m_format.channels));
    put32(out, m_sampleRate);
    return out;
}

std::vector<std::uint8_t> ApeCompressor::seekTableBytes() const
{
    std::vector<std::uint8_t> out;
    out.reserve(4 * m_seekTable.size());
    // Reserved entries that no frame used are written as 0.
    for (std::uint32_t entry : m_seekTable)
        put32(out, entry);
    return out;
}

} // namespace ape

IAPECompress* CreateIAPECompress(int* pErrorCode)
{
    IAPECompress* compressor = new (std::nothrow) ape::ApeCompressor();
    if (pErrorCode)
        *pErrorCode = compressor ? ERROR_SUCCESS : ERROR_INSUFFICIENT_MEMORY;
    return compressor;
}
