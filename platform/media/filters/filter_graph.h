/*
 * Serves as graph builder, media control, event source and event sink in one object, so that
 * building, running and reporting share one filter list and one running flag. Render and
 * RenderFile refuse to work while m_running is set; otherwise they hand each output pin to
 * renderPin. That method first tries the filters already held (connectToGraph) and then new ones
 * (connectThroughNewFilter), which calls renderPin again for the new filter's own outputs. The
 * methods that return E_NOTIMPL inline are parts of the interfaces this graph does not offer.
 */
#pragma once
// The filter graph manager: holds the filters, connects them (RenderFile builds the playback
// graph through the source, decoders and default renderers), runs and stops them, and queues
// their events. See graph.h and control.h for each method's contract.

#include "platform/com/comobject.h"
#include "platform/com/comptr.h"
#include "platform/com/dispatch.h"
#include "platform/media/control.h"
#include "platform/media/filters/event_queue.h"
#include "platform/media/graph.h"

#include <mutex>
#include <string>
#include <vector>

namespace media {

class CFilterGraph final : public com::ComObject<CFilterGraph, IGraphBuilder, com::NoLateBinding<IMediaControl>,
                                                 com::NoLateBinding<IMediaEventEx>, IMediaEventSink> {
public:
    ~CFilterGraph() override;

    // IFilterGraph
    HRESULT AddFilter(IBaseFilter* pFilter, LPCWSTR pName) override;
    HRESULT RemoveFilter(IBaseFilter* pFilter) override;
    HRESULT EnumFilters(IEnumFilters** ppEnum) override;
    HRESULT FindFilterByName(LPCWSTR pName, IBaseFilter** ppFilter) override;
    HRESULT ConnectDirect(IPin* ppinOut, IPin* ppinIn, const AM_MEDIA_TYPE* pmt) override;
    HRESULT Reconnect(IPin*) override { return E_NOTIMPL; }
    HRESULT Disconnect(IPin* ppin) override;
    // Reports success but chooses no clock, so a caller that asks for the default one can carry
    // on.
    HRESULT SetDefaultSyncSource() override { return S_OK; }

    // IGraphBuilder
    HRESULT Connect(IPin*, IPin*) override { return E_NOTIMPL; }
    HRESULT Render(IPin* ppinOut) override;
    HRESULT RenderFile(LPCWSTR lpcwstrFile, LPCWSTR lpcwstrPlayList) override;
    HRESULT AddSourceFilter(LPCWSTR, LPCWSTR, IBaseFilter**) override { return E_NOTIMPL; }
    HRESULT SetLogFile(std::uintptr_t) override { return E_NOTIMPL; }
    HRESULT Abort() override { return E_NOTIMPL; }
    // The answer is a constant S_OK, so a caller that polls it during a long build is never told
    // to give up.
    HRESULT ShouldOperationContinue() override { return S_OK; }

    // IMediaControl
    HRESULT Run() override;
    HRESULT Pause() override { return E_NOTIMPL; }
    HRESULT Stop() override;
    HRESULT GetState(LONG msTimeout, OAFilterState* pfs) override;
    HRESULT RenderFile(BSTR) override { return E_NOTIMPL; }
    HRESULT AddSourceFilter(BSTR, IDispatch**) override { return E_NOTIMPL; }
    HRESULT get_FilterCollection(IDispatch**) override { return E_NOTIMPL; }
    HRESULT get_RegFilterCollection(IDispatch**) override { return E_NOTIMPL; }
    HRESULT StopWhenReady() override { return E_NOTIMPL; }

    // IMediaEvent / IMediaEventEx
    HRESULT GetEventHandle(LONG_PTR*) override { return E_NOTIMPL; }
    HRESULT GetEvent(LONG* lEventCode, LONG_PTR* lParam1, LONG_PTR* lParam2, LONG msTimeout) override;
    HRESULT WaitForCompletion(LONG, LONG*) override { return E_NOTIMPL; }
    HRESULT CancelDefaultHandling(LONG) override { return E_NOTIMPL; }
    HRESULT RestoreDefaultHandling(LONG) override { return E_NOTIMPL; }
    HRESULT FreeEventParams(LONG lEvCode, LONG_PTR lParam1, LONG_PTR lParam2) override;
    HRESULT SetNotifyWindow(OAHWND hwnd, LONG lMsg, LONG_PTR lInstanceData) override;
    HRESULT SetNotifyFlags(LONG) override { return E_NOTIMPL; }
    HRESULT GetNotifyFlags(LONG*) override { return E_NOTIMPL; }

    // IMediaEventSink
    HRESULT Notify(LONG EventCode, LONG_PTR EventParam1, LONG_PTR EventParam2) override;

private:
    // The constructor is private, so the base template needs this friendship to create the object.
    // The argument list has to match the one in the base clause exactly, or the friendship goes to
    // a different specialization.
    friend class com::ComObject<CFilterGraph, IGraphBuilder, com::NoLateBinding<IMediaControl>,
                                com::NoLateBinding<IMediaEventEx>, IMediaEventSink>;
    CFilterGraph() = default;

    // Holds a counted reference, so a filter stays alive at least as long as its entry.
    struct Entry {
        com::ComPtr<IBaseFilter> filter;
        std::u16string name;
    };

    IFilterGraph* asGraph() { return static_cast<IGraphBuilder*>(this); }
    // Gives m_filters.end() for a filter the graph does not hold, which contains() relies on. The
    // iterator must not be kept across an insertion or removal in m_filters.
    std::vector<Entry>::iterator find(IUnknown* filter);
    bool contains(IUnknown* filter) { return find(filter) != m_filters.end(); }
    std::u16string uniqueName(LPCWSTR wanted);
    void disconnectAll(IBaseFilter* filter);
    void stopFilters();

    // Intelligent connect (filter_graph_render.cpp).
    HRESULT renderPin(IPin* pin, int depth);
    HRESULT connectToGraph(IPin* pin);
    HRESULT connectThroughNewFilter(IPin* pin, const CLSID& clsid, const char16_t* name, int depth);

    // The order matters when connecting: connectToGraph walks a copy in this order and the first
    // free input that accepts the pin wins.
    std::vector<Entry> m_filters; // in the order they were added
    bool m_running = false;
    EventQueue m_events;

    std::mutex m_completionMutex;
    // Plain pointers that add no reference, so one may be used only while something else, such as
    // its Entry, keeps the filter alive.
    std::vector<IBaseFilter*> m_pendingSinks; // sinks whose end of stream is still to come
    bool m_completeQueued = false;
};

} // namespace media
