#pragma once
// The input and output pin of every filter here. A pin carries the connection; what it takes
// and what it does with samples is its filter's, reached through a handler the filter gives.
//
// A pin keeps a plain pointer to its filter and handler; the filter detaches its pins when it
// is destroyed, after which a pin that someone still holds refuses everything.

#include "platform/com/comobject.h"
#include "platform/com/comptr.h"
#include "platform/media/base/media_type.h"
#include "platform/media/filter.h"

#include <string>
#include <vector>

namespace media {

class InputPinHandler {
public:
    // [control thread] S_OK when the filter takes mt on this pin.
    virtual HRESULT checkInputType(const AM_MEDIA_TYPE& mt) = 0;
    // [control thread] The connection is made with mt (already checked); a failure undoes it.
    virtual HRESULT inputConnected(const MediaType& mt) { return S_OK; }
    // [control thread]
    virtual void inputDisconnected() {}
    // [streaming thread] See IMemInputPin::Receive for the results.
    virtual HRESULT receive(IMediaSample* sample) = 0;
    // [streaming thread] Called once per run.
    virtual HRESULT endOfStream() = 0;

protected:
    ~InputPinHandler() = default;
};

class OutputPinHandler {
public:
    // [control thread] The index-th type this pin offers (0 first, most wanted); S_FALSE past the
    // last one.
    virtual HRESULT outputType(int index, MediaType* type) = 0;
    // [control thread] The connection is made with mt; a failure undoes it.
    virtual HRESULT outputConnected(const MediaType& mt) { return S_OK; }
    // [control thread]
    virtual void outputDisconnected() {}

protected:
    ~OutputPinHandler() = default;
};

class CInputPin : public com::ComObject<CInputPin, IPin, IMemInputPin> {
public:
    // One reference for the caller (the filter).
    static com::ComPtr<CInputPin> create(IBaseFilter* filter, InputPinHandler* handler, std::u16string name);

    // [control thread] Forgets filter and handler; the filter is going away.
    void detach();
    // [control thread] A new run: end of stream may come again.
    void resetStream() { m_endOfStream = false; }
    bool isConnected() const { return static_cast<bool>(m_connected); }
    const MediaType& connectionType() const { return m_type; }

    // IPin
    HRESULT Connect(IPin* pReceivePin, const AM_MEDIA_TYPE* pmt) override;
    HRESULT ReceiveConnection(IPin* pConnector, const AM_MEDIA_TYPE* pmt) override;
    HRESULT Disconnect() override;
    HRESULT ConnectedTo(IPin** pPin) override;
    HRESULT ConnectionMediaType(AM_MEDIA_TYPE*) override { return E_NOTIMPL; }
    HRESULT QueryPinInfo(PIN_INFO* pInfo) override;
    HRESULT QueryDirection(PIN_DIRECTION* pPinDir) override;
    HRESULT QueryId(LPWSTR*) override { return E_NOTIMPL; }
    HRESULT QueryAccept(const AM_MEDIA_TYPE* pmt) override;
    HRESULT EnumMediaTypes(IEnumMediaTypes**) override { return E_NOTIMPL; }
    HRESULT QueryInternalConnections(IPin**, ULONG*) override { return E_NOTIMPL; }
    HRESULT EndOfStream() override;
    HRESULT BeginFlush() override { return E_NOTIMPL; }
    HRESULT EndFlush() override { return E_NOTIMPL; }
    HRESULT NewSegment(REFERENCE_TIME, REFERENCE_TIME, double) override { return S_OK; }

    // IMemInputPin
    HRESULT GetAllocator(IMemAllocator**) override { return E_NOTIMPL; }
    HRESULT NotifyAllocator(IMemAllocator*, BOOL) override { return S_OK; }
    HRESULT GetAllocatorRequirements(void*) override { return E_NOTIMPL; }
    HRESULT Receive(IMediaSample* pSample) override;
    HRESULT ReceiveMultiple(IMediaSample** pSamples, LONG nSamples, LONG* nSamplesProcessed) override;
    HRESULT ReceiveCanBlock() override { return S_FALSE; }

    const std::u16string& name() const { return m_name; }

private:
    friend class com::ComObject<CInputPin, IPin, IMemInputPin>;
    CInputPin(IBaseFilter* filter, InputPinHandler* handler, std::u16string name);

    IBaseFilter* m_filter;
    InputPinHandler* m_handler;
    std::u16string m_name;
    com::ComPtr<IPin> m_connected;
    MediaType m_type;
    bool m_endOfStream = false;
};

class COutputPin : public com::ComObject<COutputPin, IPin> {
public:
    // One reference for the caller (the filter).
    static com::ComPtr<COutputPin> create(IBaseFilter* filter, OutputPinHandler* handler, std::u16string name);

    // [control thread] Forgets filter and handler; the filter is going away.
    void detach();
    bool isConnected() const { return static_cast<bool>(m_connected); }
    const MediaType& connectionType() const { return m_type; }

    // [streaming thread] Hands the sample to the connected input pin; the sample stays the
    // caller's. VFW_E_NOT_CONNECTED when unconnected, else the receiver's result.
    HRESULT deliver(IMediaSample* sample);
    // [streaming thread] S_OK (nothing sent) when unconnected.
    HRESULT deliverEndOfStream();

    // IPin
    HRESULT Connect(IPin* pReceivePin, const AM_MEDIA_TYPE* pmt) override;
    HRESULT ReceiveConnection(IPin* pConnector, const AM_MEDIA_TYPE* pmt) override;
    HRESULT Disconnect() override;
    HRESULT ConnectedTo(IPin** pPin) override;
    HRESULT ConnectionMediaType(AM_MEDIA_TYPE*) override { return E_NOTIMPL; }
    HRESULT QueryPinInfo(PIN_INFO* pInfo) override;
    HRESULT QueryDirection(PIN_DIRECTION* pPinDir) override;
    HRESULT QueryId(LPWSTR*) override { return E_NOTIMPL; }
    HRESULT QueryAccept(const AM_MEDIA_TYPE* pmt) override;
    HRESULT EnumMediaTypes(IEnumMediaTypes**) override { return E_NOTIMPL; }
    HRESULT QueryInternalConnections(IPin**, ULONG*) override { return E_NOTIMPL; }
    HRESULT EndOfStream() override { return E_UNEXPECTED; }
    HRESULT BeginFlush() override { return E_NOTIMPL; }
    HRESULT EndFlush() override { return E_NOTIMPL; }
    HRESULT NewSegment(REFERENCE_TIME, REFERENCE_TIME, double) override { return S_OK; }

    const std::u16string& name() const { return m_name; }

private:
    friend class com::ComObject<COutputPin, IPin>;
    COutputPin(IBaseFilter* filter, OutputPinHandler* handler, std::u16string name);
    HRESULT tryType(IPin* receivePin, const MediaType& type);

    IBaseFilter* m_filter;
    OutputPinHandler* m_handler;
    std::u16string m_name;
    com::ComPtr<IPin> m_connected;
    com::ComPtr<IMemInputPin> m_memInput;
    MediaType m_type;
};

// Copies a name into a fixed WCHAR array, cut to fit, always NUL-terminated.
void copyName(const std::u16string& name, WCHAR* out, std::size_t capacity);

} // namespace media
