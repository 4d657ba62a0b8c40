#pragma once
// Running the graph and reading its events. Both are dual interfaces on the platform; their
// IDispatch slots are present and answer E_NOTIMPL.

#include "platform/com/automation.h"
#include "platform/media/media_types.h"

struct IMediaControl : IDispatch {
    COM_INTERFACE_IID("56A868B1-0AD4-11CE-B03A-0020AF0BA770");
    using base_interface = IDispatch;
    // [control thread] Starts every filter (sources last, each on a streaming thread of its own)
    // and discards events of an earlier run. On failure every filter is stopped again, the failure
    // is returned and also queued as EC_ERRORABORT, so a caller that only watches events learns it.
    // Once every sink with a connected input has had end of stream, EC_COMPLETE is queued; with no
    // such sink it is queued at once.
    virtual HRESULT Run() = 0;
    virtual HRESULT Pause() = 0; // E_NOTIMPL
    // [control thread] Stops every filter; the streaming threads have ended when it returns.
    // Events still queued are discarded: they belong to a run that is over.
    virtual HRESULT Stop() = 0;
    // [any thread] Never waits; *pfs State_Stopped or State_Running.
    virtual HRESULT GetState(LONG msTimeout, OAFilterState* pfs) = 0;
    virtual HRESULT RenderFile(BSTR strFilename) = 0;                            // E_NOTIMPL
    virtual HRESULT AddSourceFilter(BSTR strFilename, IDispatch** ppUnk) = 0;   // E_NOTIMPL
    virtual HRESULT get_FilterCollection(IDispatch** ppUnk) = 0;                // E_NOTIMPL
    virtual HRESULT get_RegFilterCollection(IDispatch** ppUnk) = 0;             // E_NOTIMPL
    virtual HRESULT StopWhenReady() = 0;                                          // E_NOTIMPL
};

struct IMediaEvent : IDispatch {
    COM_INTERFACE_IID("56A868B6-0AD4-11CE-B03A-0020AF0BA770");
    using base_interface = IDispatch;
    virtual HRESULT GetEventHandle(LONG_PTR* hEvent) = 0; // E_NOTIMPL
    // [any thread] Takes the oldest queued event. msTimeout 0 never waits, INFINITE waits for
    // one; E_ABORT (outputs untouched) when none came in time. Pass the three values to
    // FreeEventParams afterwards.
    virtual HRESULT GetEvent(LONG* lEventCode, LONG_PTR* lParam1, LONG_PTR* lParam2, LONG msTimeout) = 0;
    virtual HRESULT WaitForCompletion(LONG msTimeout, LONG* pEvCode) = 0; // E_NOTIMPL
    virtual HRESULT CancelDefaultHandling(LONG lEvCode) = 0;               // E_NOTIMPL
    virtual HRESULT RestoreDefaultHandling(LONG lEvCode) = 0;              // E_NOTIMPL
    // [any thread] Releases what an event's parameters hold; none of this graph's events hold
    // anything, so it only checks nothing.
    virtual HRESULT FreeEventParams(LONG lEvCode, LONG_PTR lParam1, LONG_PTR lParam2) = 0;
};

struct IMediaEventEx : IMediaEvent {
    COM_INTERFACE_IID("56A868C0-0AD4-11CE-B03A-0020AF0BA770");
    using base_interface = IMediaEvent;
    // [control thread] From now on every queued event posts lMsg to hwnd (an HWND), wParam 0,
    // lParam lInstanceData. hwnd 0 stops the posting.
    virtual HRESULT SetNotifyWindow(OAHWND hwnd, LONG lMsg, LONG_PTR lInstanceData) = 0;
    virtual HRESULT SetNotifyFlags(LONG lNoNotifyFlags) = 0;   // E_NOTIMPL
    virtual HRESULT GetNotifyFlags(LONG* lplNoNotifyFlags) = 0; // E_NOTIMPL
};
