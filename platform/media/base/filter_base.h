/*
 * Implements the parts of IBaseFilter that do not depend on what a filter does with its data.
 * Derived filters add their pins through the protected helpers, and Run and Stop turn state
 * changes into calls to onRun and onStop. Pins are kept in one list for enumeration and again in
 * typed lists for internal use. The graph pointer is set by JoinFilterGraph and serves both
 * QueryFilterInfo and event reports.
 */
#pragma once
// What every filter here shares: class id, name, graph membership, state and pins. A filter
// derives from FilterBase<Itself, ExtraInterfaces...> and supplies its pin handlers and the
// onRun/onStop hooks. IUnknown comes from com::ComObject, as everywhere.

#include "platform/com/comobject.h"
#include "platform/com/comptr.h"
#include "platform/media/base/enumerator.h"
#include "platform/media/base/pins.h"
#include "platform/media/graph.h"
#include "platform/media/media_errors.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace media {

template <class Derived, class... Extra>
class FilterBase : public com::ComObject<Derived, IBaseFilter, Extra...> {
public:
    HRESULT GetClassID(CLSID* pClassID) override
    {
        if (!pClassID)
            return E_POINTER;
        *pClassID = m_clsid;
        return S_OK;
    }

    HRESULT Stop() override
    {
        // The exchange lets one caller at most see the change from running, so a repeated Stop
        // does not call onStop again. The state is already stopped while onStop runs, so code
        // polling isRunning sees the stop.
        if (m_state.exchange(State_Stopped) != State_Stopped)
            onStop();
        return S_OK;
    }
    HRESULT Pause() override { return E_NOTIMPL; }
    // The start time is ignored, and a call while already running succeeds without another onRun.
    HRESULT Run(REFERENCE_TIME) override
    {
        if (m_state.load() == State_Running)
            return S_OK;
        // Input pins are reset before the state changes and before onRun can start any streaming.
        for (auto& pin : m_inputs)
            pin->resetStream();
        m_state = State_Running;
        // isRunning is already true inside onRun. If onRun fails, the state goes back to stopped
        // without onStop being called, and a later Stop will not call it either, so a failing
        // onRun must undo what it started itself.
        HRESULT hr = onRun();
        if (FAILED(hr))
            m_state = State_Stopped;
        return hr;
    }
    HRESULT GetState(DWORD, FILTER_STATE* State) override
    {
        if (!State)
            return E_POINTER;
        *State = m_state.load();
        return S_OK;
    }
    // A clock is accepted but not kept, so GetSyncSource reports null even after one was set.
    HRESULT SetSyncSource(IReferenceClock*) override { return S_OK; }
    HRESULT GetSyncSource(IReferenceClock** pClock) override
    {
        if (!pClock)
            return E_POINTER;
        *pClock = nullptr;
        return S_OK;
    }

    HRESULT EnumPins(IEnumPins** ppEnum) override
    {
        // The enumerator gets its own copy of the list, so pins added or removed later do not
        // disturb it. Pins appear in the order they were added, inputs and outputs mixed.
        return CEnumPins::create(std::make_shared<const CEnumPins::Items>(m_pins), 0, ppEnum);
    }
    HRESULT FindPin(LPCWSTR Id, IPin** ppPin) override
    {
        if (!Id || !ppPin)
            return E_POINTER;
        *ppPin = nullptr;
        const std::u16string wanted(Id);
        // Inputs are searched first, so an input wins over an output of the same name.
        for (auto& pin : m_inputs)
            if (pin->name() == wanted)
                return pin->QueryInterface(IPin::iid, reinterpret_cast<void**>(ppPin));
        for (auto& pin : m_outputs)
            if (pin->name() == wanted)
                return pin->QueryInterface(IPin::iid, reinterpret_cast<void**>(ppPin));
        return VFW_E_NOT_FOUND;
    }
    HRESULT QueryFilterInfo(FILTER_INFO* pInfo) override
    {
        if (!pInfo)
            return E_POINTER;
        copyName(m_name, pInfo->achName, MAX_FILTER_NAME);
        pInfo->pGraph = m_graph.load();
        // The caller receives a reference of its own and must release pGraph when it is not null.
        if (pInfo->pGraph)
            pInfo->pGraph->AddRef();
        return S_OK;
    }
    HRESULT JoinFilterGraph(IFilterGraph* pGraph, LPCWSTR pName) override
    {
        // No reference is taken on the graph, so it has to stay alive until it is replaced here or
        // cleared with a null pGraph. Leaving also empties the name.
        m_graph = pGraph;
        m_name = pGraph && pName ? std::u16string(pName) : std::u16string();
        return S_OK;
    }
    HRESULT QueryVendorInfo(LPWSTR*) override { return E_NOTIMPL; }

protected:
    explicit FilterBase(const CLSID& clsid) : m_clsid(clsid) {}
    ~FilterBase() override { removeAllPins(); }

    // [control thread] Stopped to running: start streaming. A failure leaves the filter stopped.
    virtual HRESULT onRun() { return S_OK; }
    // [control thread] Running to stopped: when it returns no streaming thread of this filter runs.
    virtual void onStop() {}

    IBaseFilter* self() { return static_cast<IBaseFilter*>(this); }
    // The returned pointer carries no reference for the caller; the filter's lists hold the pin
    // until removeAllPins. Null means the pin could not be created, and the lists are then
    // unchanged.
    CInputPin* addInputPin(InputPinHandler* handler, std::u16string name)
    {
        auto pin = CInputPin::create(self(), handler, std::move(name));
        if (!pin)
            return nullptr;
        m_pins.push_back(com::ComPtr<IPin>(static_cast<IPin*>(pin.get())));
        m_inputs.push_back(pin);
        return pin.get();
    }
    COutputPin* addOutputPin(OutputPinHandler* handler, std::u16string name)
    {
        auto pin = COutputPin::create(self(), handler, std::move(name));
        if (!pin)
            return nullptr;
        m_pins.push_back(com::ComPtr<IPin>(static_cast<IPin*>(pin.get())));
        m_outputs.push_back(pin);
        return pin.get();
    }
    // [control thread, stopped] Pins still held elsewhere refuse everything from now on.
    void removeAllPins()
    {
        // Detaching comes before the lists are cleared, because afterwards the filter can no
        // longer reach pins that others still hold.
        for (auto& pin : m_inputs)
            pin->detach();
        for (auto& pin : m_outputs)
            pin->detach();
        m_inputs.clear();
        m_outputs.clear();
        m_pins.clear();
    }

    // [any thread] Reports an event to the graph this filter is in; E_UNEXPECTED outside a graph.
    HRESULT notifyEvent(LONG code, LONG_PTR param1, LONG_PTR param2)
    {
        IFilterGraph* graph = m_graph.load();
        if (!graph)
            return E_UNEXPECTED;
        com::ComPtr<IMediaEventSink> sink;
        // The sink is looked up anew for each event, so a graph without IMediaEventSink makes the
        // call return the query's error.
        HRESULT hr = graph->QueryInterface(IMediaEventSink::iid, sink.putVoid());
        if (FAILED(hr))
            return hr;
        return sink->Notify(code, param1, param2);
    }
    bool isRunning() const { return m_state.load() == State_Running; }
    const std::vector<com::ComPtr<COutputPin>>& outputPins() const { return m_outputs; }
    const std::vector<com::ComPtr<CInputPin>>& inputPins() const { return m_inputs; }

private:
    CLSID m_clsid;
    std::u16string m_name;
    std::atomic<IFilterGraph*> m_graph{nullptr};
    // Only stopped and running occur, since Pause is not implemented. It is atomic so that other
    // threads can poll isRunning during a state change.
    std::atomic<FILTER_STATE> m_state{State_Stopped};
    // Holds the same pins as m_inputs and m_outputs together; add to and clear all three in step,
    // or EnumPins and FindPin will disagree.
    std::vector<com::ComPtr<IPin>> m_pins;
    std::vector<com::ComPtr<CInputPin>> m_inputs;
    std::vector<com::ComPtr<COutputPin>> m_outputs;
};

} // namespace media
