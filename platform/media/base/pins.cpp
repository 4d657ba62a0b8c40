/*
 * Connects filters through pins and passes samples across the connection. Connect() on an output
 * pin walks the types its handler offers and proposes the matching ones through tryType() to the
 * other pin's ReceiveConnection(), where an input pin asks its own handler before accepting. After
 * that, deliver() calls the peer's Receive() directly, which hands the sample to the receiving
 * handler. Connected pins hold references to each other, so Disconnect() or detach() is needed on
 * a side to let its peer go. Filter and handler are plain pointers that detach() sets to null.
 */
#include "platform/media/base/pins.h"

#include "platform/media/media_errors.h"

#include <algorithm>

namespace media {

void copyName(const std::u16string& name, WCHAR* out, std::size_t capacity)
{
    // One place is kept for the terminator: with capacity 8, a name of 10 characters is cut to 7.
    // The capacity must be at least 1, since 0 - 1 would wrap to a huge count.
    const std::size_t n = std::min(name.size(), capacity - 1);
    std::copy_n(name.data(), n, out);
    out[n] = u'\0';
}

namespace {

HRESULT fillPinInfo(IBaseFilter* filter, PIN_DIRECTION dir, const std::u16string& name, PIN_INFO* info)
{
    if (!info)
        return E_POINTER;
    // Cleared before the filter test, so a caller never finds a stale pointer to release after a
    // failure.
    info->pFilter = nullptr;
    if (!filter)
        return VFW_E_NOT_IN_GRAPH;
    info->pFilter = filter;
    filter->AddRef();
    info->dir = dir;
    copyName(name, info->achName, MAX_PIN_NAME);
    return S_OK;
}

HRESULT giveConnected(const com::ComPtr<IPin>& connected, IPin** pin)
{
    if (!pin)
        return E_POINTER;
    *pin = connected.get();
    if (!*pin)
        return VFW_E_NOT_CONNECTED;
    (*pin)->AddRef();
    return S_OK;
}

HRESULT giveDirection(PIN_DIRECTION dir, PIN_DIRECTION* out)
{
    if (!out)
        return E_POINTER;
    *out = dir;
    return S_OK;
}

bool pointsTo(IPin* pin, PIN_DIRECTION wanted)
{
    PIN_DIRECTION dir{};
    return SUCCEEDED(pin->QueryDirection(&dir)) && dir == wanted;
}

} // namespace

// ---- input pin ----

CInputPin::CInputPin(IBaseFilter* filter, InputPinHandler* handler, std::u16string name)
    : m_filter(filter), m_handler(handler), m_name(std::move(name))
{
}

com::ComPtr<CInputPin> CInputPin::create(IBaseFilter* filter, InputPinHandler* handler, std::u16string name)
{
    HRESULT hr = S_OK;
    return com::ComPtr<CInputPin>::attach(createInstance(&hr, filter, handler, std::move(name)));
}

void CInputPin::detach()
{
    // Unlike Disconnect(), this does not call inputDisconnected(), as the handler is going away.
    // The null handler is what later calls test to refuse their work.
    m_connected.reset();
    m_filter = nullptr;
    m_handler = nullptr;
}

HRESULT CInputPin::Connect(IPin*, const AM_MEDIA_TYPE*)
{
    return VFW_E_INVALID_DIRECTION;
}

HRESULT CInputPin::ReceiveConnection(IPin* pConnector, const AM_MEDIA_TYPE* pmt)
{
    if (!pConnector || !pmt)
        return E_POINTER;
    if (!m_handler)
        return VFW_E_NOT_IN_GRAPH;
    if (m_connected)
        return VFW_E_ALREADY_CONNECTED;
    if (!pointsTo(pConnector, PINDIR_OUTPUT))
        return VFW_E_INVALID_DIRECTION;
    // Anything but S_OK refuses the type, so a handler answering S_FALSE, which is a success code,
    // still turns it down.
    if (m_handler->checkInputType(*pmt) != S_OK)
        return VFW_E_TYPE_NOT_ACCEPTED;
    MediaType type(*pmt);
    HRESULT hr = m_handler->inputConnected(type);
    if (FAILED(hr))
        return hr;
    // Stored only after the handler has agreed, so a refused connection leaves the pin unconnected
    // with nothing to undo. During inputConnected() the pin therefore still reports itself as
    // unconnected.
    m_type = std::move(type);
    m_connected = com::ComPtr<IPin>(pConnector);
    return S_OK;
}

HRESULT CInputPin::Disconnect()
{
    if (!m_connected)
        return S_FALSE;
    // The state is cleared before the handler is told, so inputDisconnected() already sees an
    // unconnected pin.
    m_connected.reset();
    m_type = MediaType();
    if (m_handler)
        m_handler->inputDisconnected();
    return S_OK;
}

HRESULT CInputPin::ConnectedTo(IPin** pPin)
{
    return giveConnected(m_connected, pPin);
}

HRESULT CInputPin::QueryPinInfo(PIN_INFO* pInfo)
{
    return fillPinInfo(m_filter, PINDIR_INPUT, m_name, pInfo);
}

HRESULT CInputPin::QueryDirection(PIN_DIRECTION* pPinDir)
{
    return giveDirection(PINDIR_INPUT, pPinDir);
}

HRESULT CInputPin::QueryAccept(const AM_MEDIA_TYPE* pmt)
{
    if (!pmt)
        return E_POINTER;
    if (!m_handler)
        return S_FALSE;
    return m_handler->checkInputType(*pmt) == S_OK ? S_OK : S_FALSE;
}

HRESULT CInputPin::EndOfStream()
{
    if (!m_handler)
        return VFW_E_NOT_IN_GRAPH;
    if (!m_connected)
        return VFW_E_NOT_CONNECTED;
    // A repeated end of stream succeeds without reaching the handler again until resetStream()
    // clears the flag.
    if (m_endOfStream)
        return S_OK;
    // Set before the call and kept even if the handler fails, so Receive() refuses samples from
    // here on.
    m_endOfStream = true;
    return m_handler->endOfStream();
}

HRESULT CInputPin::Receive(IMediaSample* pSample)
{
    if (!pSample)
        return E_POINTER;
    if (!m_handler)
        return VFW_E_NOT_IN_GRAPH;
    if (!m_connected)
        return VFW_E_NOT_CONNECTED;
    if (m_endOfStream)
        return VFW_E_SAMPLE_REJECTED_EOS;
    return m_handler->receive(pSample);
}

HRESULT CInputPin::ReceiveMultiple(IMediaSample** pSamples, LONG nSamples, LONG* nSamplesProcessed)
{
    if (!pSamples || !nSamplesProcessed)
        return E_POINTER;
    *nSamplesProcessed = 0;
    HRESULT hr = S_OK;
    // The first result other than S_OK ends the batch. If the second of three samples gives
    // S_FALSE, the count is 2, because S_FALSE is a success, and S_FALSE is returned; a failure
    // there would leave the count at 1.
    for (LONG i = 0; i < nSamples && hr == S_OK; ++i) {
        hr = Receive(pSamples[i]);
        if (SUCCEEDED(hr))
            ++*nSamplesProcessed;
    }
    return hr;
}

// ---- output pin ----

COutputPin::COutputPin(IBaseFilter* filter, OutputPinHandler* handler, std::u16string name)
    : m_filter(filter), m_handler(handler), m_name(std::move(name))
{
}

com::ComPtr<COutputPin> COutputPin::create(IBaseFilter* filter, OutputPinHandler* handler, std::u16string name)
{
    HRESULT hr = S_OK;
    return com::ComPtr<COutputPin>::attach(createInstance(&hr, filter, handler, std::move(name)));
}

void COutputPin::detach()
{
    m_memInput.reset();
    m_connected.reset();
    m_filter = nullptr;
    m_handler = nullptr;
}

HRESULT COutputPin::deliver(IMediaSample* sample)
{
    // Set and cleared together with m_connected, so it serves as the test for a connection here.
    if (!m_memInput)
        return VFW_E_NOT_CONNECTED;
    return m_memInput->Receive(sample);
}

HRESULT COutputPin::deliverEndOfStream()
{
    if (!m_connected)
        return S_OK;
    return m_connected->EndOfStream();
}

HRESULT COutputPin::tryType(IPin* receivePin, const MediaType& type)
{
    // The receiver is asked first because its refusal needs no undoing. Once it has accepted, it
    // counts itself as connected, so a later failure on this side must disconnect it again.
    HRESULT hr = receivePin->ReceiveConnection(this, type.get());
    if (FAILED(hr))
        return hr;
    com::ComPtr<IMemInputPin> memInput;
    hr = receivePin->QueryInterface(IMemInputPin::iid, memInput.putVoid());
    if (SUCCEEDED(hr))
        hr = m_handler->outputConnected(type);
    if (FAILED(hr)) {
        receivePin->Disconnect();
        return hr;
    }
    // This side is recorded last, so outputConnected() runs while isConnected() is still false,
    // and a failed attempt leaves the pin free for the next type.
    m_connected = com::ComPtr<IPin>(receivePin);
    m_memInput = std::move(memInput);
    m_type = type;
    return S_OK;
}

HRESULT COutputPin::Connect(IPin* pReceivePin, const AM_MEDIA_TYPE* pmt)
{
    if (!pReceivePin)
        return E_POINTER;
    if (!m_handler)
        return VFW_E_NOT_IN_GRAPH;
    if (m_connected)
        return VFW_E_ALREADY_CONNECTED;
    if (!pointsTo(pReceivePin, PINDIR_INPUT))
        return VFW_E_INVALID_DIRECTION;

    // Returned as it stands when no offer matches pmt. After exactly one attempt the caller gets
    // that attempt's own error; after two or more, the errors are replaced by this general one.
    HRESULT last = VFW_E_NO_ACCEPTABLE_TYPES;
    int tried = 0;
    for (int index = 0;; ++index) {
        MediaType type;
        // This is the only way out of the loop besides a successful connection, so the handler
        // must stop answering S_OK at some index.
        if (m_handler->outputType(index, &type) != S_OK)
            break;
        // pmt only filters the offers; what is proposed is the handler's complete type, format
        // block included.
        if (pmt && !matchesPartialType(*type.get(), *pmt))
            continue;
        ++tried;
        last = tryType(pReceivePin, type);
        if (SUCCEEDED(last))
            return S_OK;
    }
    return tried > 1 ? VFW_E_NO_ACCEPTABLE_TYPES : last;
}

HRESULT COutputPin::ReceiveConnection(IPin*, const AM_MEDIA_TYPE*)
{
    return VFW_E_INVALID_DIRECTION;
}

HRESULT COutputPin::Disconnect()
{
    if (!m_connected)
        return S_FALSE;
    // Only this side is dropped and the peer is not told, so taking a connection apart needs
    // Disconnect() on both pins.
    m_memInput.reset();
    m_connected.reset();
    m_type = MediaType();
    if (m_handler)
        m_handler->outputDisconnected();
    return S_OK;
}

HRESULT COutputPin::ConnectedTo(IPin** pPin)
{
    return giveConnected(m_connected, pPin);
}

HRESULT COutputPin::QueryPinInfo(PIN_INFO* pInfo)
{
    return fillPinInfo(m_filter, PINDIR_OUTPUT, m_name, pInfo);
}

HRESULT COutputPin::QueryDirection(PIN_DIRECTION* pPinDir)
{
    return giveDirection(PINDIR_OUTPUT, pPinDir);
}

HRESULT COutputPin::QueryAccept(const AM_MEDIA_TYPE* pmt)
{
    if (!pmt)
        return E_POINTER;
    if (!m_handler)
        return S_FALSE;
    // Succeeds if at least one offer fits *pmt, where GUID_NULL fits anything. Format blocks are
    // not compared.
    for (int index = 0;; ++index) {
        MediaType type;
        if (m_handler->outputType(index, &type) != S_OK)
            return S_FALSE;
        if (matchesPartialType(*type.get(), *pmt))
            return S_OK;
    }
}

} // namespace media
