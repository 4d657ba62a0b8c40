#pragma once
// The File Writer: writes the byte stream arriving on its input pin (MEDIATYPE_Stream; a sample's
// start time is its byte offset) into the file named by SetFileName. The file is created or
// truncated when the graph runs, and closed when it stops. At end of stream everything is
// written out and EC_COMPLETE (param2: the filter) goes to the graph; a write failure raises
// EC_ERRORABORT with the system's error.

#include "platform/base/unique_fd.h"
#include "platform/media/base/filter_base.h"
#include "platform/media/classes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace media {

class CFileWriter final : public FilterBase<CFileWriter, IFileSinkFilter>, private InputPinHandler {
public:
    ~CFileWriter() override;
    HRESULT finalConstruct();

    HRESULT SetFileName(LPCOLESTR pszFileName, const AM_MEDIA_TYPE* pmt) override;
    HRESULT GetCurFile(LPOLESTR*, AM_MEDIA_TYPE*) override { return E_NOTIMPL; }

private:
    friend class com::ComObject<CFileWriter, IBaseFilter, IFileSinkFilter>;
    CFileWriter() : FilterBase(CLSID_FileWriter) {}

    HRESULT onRun() override;
    void onStop() override;

    HRESULT checkInputType(const AM_MEDIA_TYPE& mt) override;
    HRESULT receive(IMediaSample* sample) override;
    HRESULT endOfStream() override;

    HRESULT write(const BYTE* data, std::size_t length, std::uint64_t offset);
    HRESULT flush();
    HRESULT writeAt(const BYTE* data, std::size_t length, std::uint64_t offset);
    HRESULT fail(HRESULT reason);
    void closeFile();

    CInputPin* m_input = nullptr;
    std::u16string m_fileName;
    base::UniqueFd m_file;
    bool m_failed = false;
    std::uint64_t m_position = 0;     // where a sample without a time goes
    std::vector<BYTE> m_buffer;       // contiguous bytes not yet written, starting at m_bufferOffset
    std::uint64_t m_bufferOffset = 0;
};

} // namespace media
