/*
 * Writes stream samples to a file at the byte offsets they carry. receive settles the offset,
 * write gathers contiguous bytes in m_buffer, and flush passes them to writeAt when the run of
 * bytes breaks or the block fills. The file is open from onRun to onStop, and a failure sets
 * m_failed, which refuses further samples until the next run.
 */
#include "platform/media/filters/file_writer.h"

#include "platform/base/full_io.h"
#include "platform/base/utf.h"
#include "platform/media/filters/ffmpeg_ptr.h"
#include "platform/media/media_errors.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace media {
namespace {

// Writes are gathered into blocks of this size: far fewer system calls than one per sample.
constexpr std::size_t kWriteBlock = 256 * 1024;

HRESULT hresultFromErrno(int error)
{
    return ff::hresultFromAv(AVERROR(error));
}

} // namespace

CFileWriter::~CFileWriter()
{
    Stop();
    closeFile();
}

HRESULT CFileWriter::finalConstruct()
{
    m_input = addInputPin(this, u"in");
    return m_input ? S_OK : E_OUTOFMEMORY;
}

HRESULT CFileWriter::SetFileName(LPCOLESTR pszFileName, const AM_MEDIA_TYPE*)
{
    if (!pszFileName)
        return E_POINTER;
    if (isRunning())
        return VFW_E_NOT_STOPPED;
    m_fileName = pszFileName;
    return S_OK;
}

HRESULT CFileWriter::checkInputType(const AM_MEDIA_TYPE& mt)
{
    return mt.majortype == MEDIATYPE_Stream ? S_OK : S_FALSE;
}

HRESULT CFileWriter::onRun()
{
    m_failed = false;
    m_position = 0;
    m_buffer.clear();
    m_bufferOffset = 0;
    // Checked before opening, so an unconnected writer does not truncate an existing file.
    if (!m_input->isConnected())
        return S_OK;
    if (m_fileName.empty())
        return E_UNEXPECTED;
    // Truncated: a shorter file written over a longer one must not keep the old tail.
    const std::string path = base::toUtf8(m_fileName).value_or(std::string());
    m_file.reset(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (!m_file)
        return hresultFromErrno(errno);
    m_buffer.reserve(kWriteBlock);
    return S_OK;
}

void CFileWriter::onStop()
{
    // Saves what was gathered when the graph is stopped before the end of stream.
    if (m_file && !m_failed)
        flush();
    closeFile();
}

void CFileWriter::closeFile()
{
    m_file.reset();
    m_buffer.clear();
}

HRESULT CFileWriter::fail(HRESULT reason)
{
    m_failed = true;
    notifyEvent(EC_ERRORABORT, reason, 0);
    return reason;
}

HRESULT CFileWriter::receive(IMediaSample* sample)
{
    if (m_failed || !m_file)
        return VFW_E_WRONG_STATE;
    BYTE* data = nullptr;
    if (FAILED(sample->GetPointer(&data)))
        return E_POINTER;
    const LONG length = sample->GetActualDataLength();
    if (length <= 0)
        return S_OK;
    REFERENCE_TIME start = 0;
    REFERENCE_TIME end = 0;
    std::uint64_t offset = m_position;
    if (sample->GetTime(&start, &end) == S_OK) {
        // A negative start would become a huge offset in the unsigned conversion below.
        if (start < 0)
            return fail(E_INVALIDARG);
        offset = static_cast<std::uint64_t>(start);
    }
    HRESULT hr = write(data, static_cast<std::size_t>(length), offset);
    if (FAILED(hr))
        return fail(hr);
    // Follows the latest sample, so after a jump an untimed sample continues from the new place.
    m_position = offset + static_cast<std::uint64_t>(length);
    return S_OK;
}

HRESULT CFileWriter::write(const BYTE* data, std::size_t length, std::uint64_t offset)
{
    const bool continues = offset == m_bufferOffset + m_buffer.size();
    // With 200,000 bytes buffered from offset 0, a sample of 100,000 at 200,000 continues them but
    // would exceed 262,144, so the old bytes are written and a new block starts at 200,000. A
    // sample at offset 0 would break the run and flush too.
    if (!continues || m_buffer.size() + length > kWriteBlock) {
        HRESULT hr = flush();
        if (FAILED(hr))
            return hr;
    }
    if (m_buffer.empty())
        m_bufferOffset = offset;
    // The buffer is empty by now, since any content plus this length exceeds the block and was
    // flushed. Writing directly therefore keeps the order, and the moved offset lets the next
    // sample count as contiguous.
    if (length >= kWriteBlock) {
        m_bufferOffset = offset + length;
        return writeAt(data, length, offset);
    }
    m_buffer.insert(m_buffer.end(), data, data + length);
    return S_OK;
}

HRESULT CFileWriter::flush()
{
    if (m_buffer.empty())
        return S_OK;
    HRESULT hr = writeAt(m_buffer.data(), m_buffer.size(), m_bufferOffset);
    // Must come before the clear, which would lose the size.
    m_bufferOffset += m_buffer.size();
    m_buffer.clear();
    return hr;
}

HRESULT CFileWriter::writeAt(const BYTE* data, std::size_t length, std::uint64_t offset)
{
    const int error = base::writeAllAt(m_file.get(), data, length, offset);
    return error ? hresultFromErrno(error) : S_OK;
}

HRESULT CFileWriter::endOfStream()
{
    if (m_failed)
        return S_OK;
    // Flushed before EC_COMPLETE is sent, so whoever reacts to the event finds the gathered bytes
    // already written. The graph compares the pointer in param2 with its list of sinks.
    if (m_file) {
        HRESULT hr = flush();
        if (FAILED(hr))
            return fail(hr);
    }
    return notifyEvent(EC_COMPLETE, S_OK, reinterpret_cast<LONG_PTR>(self()));
}

} // namespace media
