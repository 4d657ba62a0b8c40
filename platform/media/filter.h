#pragma once
// Filters, pins and samples: the interfaces filters use among themselves and that the graph's
// owner walks. Slot orders are the platform's; methods nobody here calls answer E_NOTIMPL.
//
// Threads: connecting, disconnecting, state changes and queries run on the thread that controls
// the graph, only while the graph is stopped. Receive and EndOfStream run on the streaming thread
// of the source upstream, one call at a time per pin.
//
// Ownership: an interface pointer handed out (out-parameter, PIN_INFO::pFilter, FILTER_INFO::pGraph)
// carries one reference for the receiver; on failure nothing is handed out and the out-parameter
// is null. Pointers passed in stay the caller's; a callee that keeps one takes its own reference.
// A pin holds no reference to its filter: hold the filter while you use its pins (a pin whose
// filter is gone answers VFW_E_NOT_IN_GRAPH / E_UNEXPECTED and never crashes).

#include "platform/media/media_types.h"

struct IEnumMediaTypes;
struct IReferenceClock;
struct IMemAllocator;
struct IPin;
struct IEnumPins;

struct IPersist : IUnknown {
    COM_INTERFACE_IID("0000010C-0000-0000-C000-000000000046");
    // [any thread] The filter's class.
    virtual HRESULT GetClassID(CLSID* pClassID) = 0;
};

struct IMediaFilter : IPersist {
    COM_INTERFACE_IID("56A86899-0AD4-11CE-B03A-0020AF0BA770");
    using base_interface = IPersist;
    // [control thread] Ends streaming: a source joins its streaming thread before returning.
    virtual HRESULT Stop() = 0;
    // E_NOTIMPL: the graph goes from stopped to running in one step.
    virtual HRESULT Pause() = 0;
    // [control thread] Starts streaming; a source starts its streaming thread. A failure leaves the
    // filter stopped.
    virtual HRESULT Run(REFERENCE_TIME tStart) = 0;
    // [any thread] Never waits.
    virtual HRESULT GetState(DWORD dwMilliSecsTimeout, FILTER_STATE* State) = 0;
    virtual HRESULT SetSyncSource(IReferenceClock* pClock) = 0;   // S_OK, ignored: no clock
    virtual HRESULT GetSyncSource(IReferenceClock** pClock) = 0;  // S_OK, *pClock null
};

struct IBaseFilter : IMediaFilter {
    COM_INTERFACE_IID("56A86895-0AD4-11CE-B03A-0020AF0BA770");
    using base_interface = IMediaFilter;
    // [control thread] *ppEnum: one reference for the caller; pins in the filter's order.
    virtual HRESULT EnumPins(IEnumPins** ppEnum) = 0;
    // [control thread] *ppPin: one reference for the caller; VFW_E_NOT_FOUND when no pin has Id.
    virtual HRESULT FindPin(LPCWSTR Id, IPin** ppPin) = 0;
    // [control thread] pInfo->pGraph: one reference for the caller, or null outside a graph.
    virtual HRESULT QueryFilterInfo(FILTER_INFO* pInfo) = 0;
    // [control thread] Called by the graph only. The filter keeps pGraph without a reference (the
    // graph outlives its filters' membership); null leaves the graph.
    virtual HRESULT JoinFilterGraph(IFilterGraph* pGraph, LPCWSTR pName) = 0;
    virtual HRESULT QueryVendorInfo(LPWSTR* pVendorInfo) = 0; // E_NOTIMPL
};

struct IPin : IUnknown {
    COM_INTERFACE_IID("56A86891-0AD4-11CE-B03A-0020AF0BA770");
    // [control thread, output pins] Connects to pReceivePin. With pmt null the pin proposes its
    // own types in turn. VFW_E_ALREADY_CONNECTED, VFW_E_INVALID_DIRECTION, or the receiver's refusal
    // (VFW_E_NO_ACCEPTABLE_TYPES when no type was taken).
    virtual HRESULT Connect(IPin* pReceivePin, const AM_MEDIA_TYPE* pmt) = 0;
    // [control thread, input pins] Called by the connecting output pin; copies *pmt when it takes
    // it, else VFW_E_TYPE_NOT_ACCEPTED.
    virtual HRESULT ReceiveConnection(IPin* pConnector, const AM_MEDIA_TYPE* pmt) = 0;
    // [control thread] Drops this side of the connection; S_FALSE when not connected.
    virtual HRESULT Disconnect() = 0;
    // [control thread] *pPin: one reference for the caller; VFW_E_NOT_CONNECTED (and null) else.
    virtual HRESULT ConnectedTo(IPin** pPin) = 0;
    virtual HRESULT ConnectionMediaType(AM_MEDIA_TYPE* pmt) = 0; // E_NOTIMPL
    // [control thread] pInfo->pFilter: one reference for the caller.
    virtual HRESULT QueryPinInfo(PIN_INFO* pInfo) = 0;
    // [any thread]
    virtual HRESULT QueryDirection(PIN_DIRECTION* pPinDir) = 0;
    virtual HRESULT QueryId(LPWSTR* Id) = 0;                       // E_NOTIMPL
    // [control thread] S_OK when the pin would take *pmt, else S_FALSE.
    virtual HRESULT QueryAccept(const AM_MEDIA_TYPE* pmt) = 0;
    virtual HRESULT EnumMediaTypes(IEnumMediaTypes** ppEnum) = 0; // E_NOTIMPL
    virtual HRESULT QueryInternalConnections(IPin** apPin, ULONG* nPin) = 0; // E_NOTIMPL
    // [streaming thread, input pins] No sample follows on this pin until the graph runs again.
    virtual HRESULT EndOfStream() = 0;
    virtual HRESULT BeginFlush() = 0;                              // E_NOTIMPL
    virtual HRESULT EndFlush() = 0;                                // E_NOTIMPL
    virtual HRESULT NewSegment(REFERENCE_TIME tStart, REFERENCE_TIME tStop, double dRate) = 0; // S_OK
};

struct IEnumPins : IUnknown {
    COM_INTERFACE_IID("56A86892-0AD4-11CE-B03A-0020AF0BA770");
    // [control thread] Up to cPins pins, one reference each for the caller; S_FALSE when fewer.
    // pcFetched may be null only when cPins is 1.
    virtual HRESULT Next(ULONG cPins, IPin** ppPins, ULONG* pcFetched) = 0;
    virtual HRESULT Skip(ULONG cPins) = 0;
    virtual HRESULT Reset() = 0;
    // *ppEnum: one reference for the caller, at the same position.
    virtual HRESULT Clone(IEnumPins** ppEnum) = 0;
};

// One block of data on its way downstream. The memory belongs to the sample and lives while any
// reference to the sample does.
struct IMediaSample : IUnknown {
    COM_INTERFACE_IID("56A8689A-0AD4-11CE-B03A-0020AF0BA770");
    // [any thread] The sample's memory; valid while the caller holds the sample.
    virtual HRESULT GetPointer(BYTE** ppBuffer) = 0;
    virtual LONG GetSize() = 0;
    // For MEDIATYPE_Stream: *pTimeStart is the byte offset in the stream, *pTimeEnd the end.
    virtual HRESULT GetTime(REFERENCE_TIME* pTimeStart, REFERENCE_TIME* pTimeEnd) = 0;
    virtual HRESULT SetTime(REFERENCE_TIME* pTimeStart, REFERENCE_TIME* pTimeEnd) = 0;
    virtual HRESULT IsSyncPoint() = 0;
    virtual HRESULT SetSyncPoint(BOOL bIsSyncPoint) = 0;
    virtual HRESULT IsPreroll() = 0;
    virtual HRESULT SetPreroll(BOOL bIsPreroll) = 0;
    virtual LONG GetActualDataLength() = 0;
    virtual HRESULT SetActualDataLength(LONG lLen) = 0;
    virtual HRESULT GetMediaType(AM_MEDIA_TYPE** ppMediaType) = 0; // S_FALSE: type unchanged
    virtual HRESULT SetMediaType(AM_MEDIA_TYPE* pMediaType) = 0;   // E_NOTIMPL
    virtual HRESULT IsDiscontinuity() = 0;
    virtual HRESULT SetDiscontinuity(BOOL bDiscontinuity) = 0;
    virtual HRESULT GetMediaTime(LONGLONG* pTimeStart, LONGLONG* pTimeEnd) = 0;  // E_NOTIMPL
    virtual HRESULT SetMediaTime(LONGLONG* pTimeStart, LONGLONG* pTimeEnd) = 0;  // E_NOTIMPL
};

// Sample delivery into an input pin. Samples carry their own memory, so there are no allocators.
struct IMemInputPin : IUnknown {
    COM_INTERFACE_IID("56A8689D-0AD4-11CE-B03A-0020AF0BA770");
    virtual HRESULT GetAllocator(IMemAllocator** ppAllocator) = 0;                       // E_NOTIMPL
    virtual HRESULT NotifyAllocator(IMemAllocator* pAllocator, BOOL bReadOnly) = 0;       // S_OK
    virtual HRESULT GetAllocatorRequirements(void* pProps) = 0;                           // E_NOTIMPL
    // [streaming thread] The sample stays the caller's; keep a reference to hold it longer.
    // S_OK: go on. S_FALSE: send no more. A failure: the receiver has raised EC_ERRORABORT (or
    // refused a sample after end of stream); send no more.
    virtual HRESULT Receive(IMediaSample* pSample) = 0;
    virtual HRESULT ReceiveMultiple(IMediaSample** pSamples, LONG nSamples, LONG* nSamplesProcessed) = 0;
    virtual HRESULT ReceiveCanBlock() = 0; // S_FALSE: nothing here blocks
};

// The source side of a file: the graph manager loads the file through it.
struct IFileSourceFilter : IUnknown {
    COM_INTERFACE_IID("56A868A6-0AD4-11CE-B03A-0020AF0BA770");
    // [control thread] Opens and examines the file; pmt is ignored. Output pins exist afterwards.
    virtual HRESULT Load(LPCOLESTR pszFileName, const AM_MEDIA_TYPE* pmt) = 0;
    virtual HRESULT GetCurFile(LPOLESTR* ppszFileName, AM_MEDIA_TYPE* pmt) = 0; // E_NOTIMPL
};

// The File Writer's setting.
struct IFileSinkFilter : IUnknown {
    COM_INTERFACE_IID("A2104830-7C70-11CF-8BCE-00AA00A3F1A6");
    // [control thread, stopped] The file to write; the string is copied, pmt ignored. The file
    // is created (or truncated) when the graph runs and closed when it stops.
    virtual HRESULT SetFileName(LPCOLESTR pszFileName, const AM_MEDIA_TYPE* pmt) = 0;
    virtual HRESULT GetCurFile(LPOLESTR* ppszFileName, AM_MEDIA_TYPE* pmt) = 0; // E_NOTIMPL
};
