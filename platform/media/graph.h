#pragma once
// The filter graph manager's building interfaces and the event sink filters report to.
// Threads and ownership as in filter.h: building runs on one control thread while stopped.

#include "platform/media/filter.h"

struct IEnumFilters : IUnknown {
    COM_INTERFACE_IID("56A86893-0AD4-11CE-B03A-0020AF0BA770");
    // [control thread] Up to cFilters filters in the order they were added, one reference each
    // for the caller; S_FALSE when fewer. pcFetched may be null only when cFilters is 1.
    virtual HRESULT Next(ULONG cFilters, IBaseFilter** ppFilter, ULONG* pcFetched) = 0;
    virtual HRESULT Skip(ULONG cFilters) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumFilters** ppEnum) = 0;
};

struct IFilterGraph : IUnknown {
    COM_INTERFACE_IID("56A8689F-0AD4-11CE-B03A-0020AF0BA770");
    // [control thread] The graph takes its own reference and names the filter (pName copied; null
    // or empty gives a generated name). A name already in the graph gets a number appended and the
    // result is VFW_S_DUPLICATE_NAME. E_INVALIDARG for a filter already in the graph; the filter's
    // own refusal of JoinFilterGraph otherwise.
    virtual HRESULT AddFilter(IBaseFilter* pFilter, LPCWSTR pName) = 0;
    // [control thread] Stops a running graph first, disconnects every pin of the filter, lets it
    // leave and drops the graph's reference. VFW_E_NOT_FOUND when it is not in the graph.
    virtual HRESULT RemoveFilter(IBaseFilter* pFilter) = 0;
    // [control thread] *ppEnum: one reference for the caller; a snapshot of the filters now in it.
    virtual HRESULT EnumFilters(IEnumFilters** ppEnum) = 0;
    // [control thread] *ppFilter: one reference for the caller; VFW_E_NOT_FOUND otherwise.
    virtual HRESULT FindFilterByName(LPCWSTR pName, IBaseFilter** ppFilter) = 0;
    // [control thread, stopped] ppinOut->Connect(ppinIn, pmt), with no filter put between them.
    // Both filters must be in this graph (VFW_E_NOT_IN_GRAPH); VFW_E_NOT_STOPPED while running.
    virtual HRESULT ConnectDirect(IPin* ppinOut, IPin* ppinIn, const AM_MEDIA_TYPE* pmt) = 0;
    virtual HRESULT Reconnect(IPin* ppin) = 0; // E_NOTIMPL
    // [control thread, stopped] Drops this pin's side of its connection.
    virtual HRESULT Disconnect(IPin* ppin) = 0;
    virtual HRESULT SetDefaultSyncSource() = 0; // S_OK: there is no clock
};

struct IGraphBuilder : IFilterGraph {
    COM_INTERFACE_IID("56A868A9-0AD4-11CE-B03A-0020AF0BA770");
    using base_interface = IFilterGraph;
    virtual HRESULT Connect(IPin* ppinOut, IPin* ppinIn) = 0; // E_NOTIMPL
    // [control thread, stopped] Connects a free output pin to a filter already in the graph with
    // a free input pin that takes it, else through a decoder to a default renderer. Filters it
    // added are taken out again when it fails. VFW_E_CANNOT_RENDER when nothing takes the pin.
    virtual HRESULT Render(IPin* ppinOut) = 0;
    // [control thread, stopped] Adds a source filter for the file (named after the file) and
    // renders each of its output pins. S_OK when every stream was rendered, VFW_S_PARTIAL_RENDER
    // when some were; otherwise the graph is as before and the result is the failure:
    // HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) for a missing file, VFW_E_UNKNOWN_FILE_TYPE for data
    // no demuxer reads (or a playlist or reference format, which are refused), VFW_E_CANNOT_RENDER
    // when no stream could be rendered. lpcwstrPlayList must be null.
    virtual HRESULT RenderFile(LPCWSTR lpcwstrFile, LPCWSTR lpcwstrPlayList) = 0;
    virtual HRESULT AddSourceFilter(LPCWSTR lpcwstrFileName, LPCWSTR lpcwstrFilterName,
                                    IBaseFilter** ppFilter) = 0; // E_NOTIMPL
    virtual HRESULT SetLogFile(std::uintptr_t hFile) = 0;        // E_NOTIMPL
    virtual HRESULT Abort() = 0;                                 // E_NOTIMPL
    virtual HRESULT ShouldOperationContinue() = 0;               // S_OK
};

// What filters report to the graph they are in (asked from the IFilterGraph of JoinFilterGraph).
struct IMediaEventSink : IUnknown {
    COM_INTERFACE_IID("56A868A2-0AD4-11CE-B03A-0020AF0BA770");
    // [any thread] EC_COMPLETE from a sink (EventParam2: the sink's IBaseFilter*) counts towards
    // the graph's one EC_COMPLETE; other codes are queued as they come. Never blocks on the
    // control thread.
    virtual HRESULT Notify(LONG EventCode, LONG_PTR EventParam1, LONG_PTR EventParam2) = 0;
};
