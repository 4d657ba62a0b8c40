/*
 * Holds a set of filters, connects their pins and runs and stops them together. Run works out
 * which filters are sinks and starts sources last; stopFilters ends sources first. Events from
 * filters enter through Notify, which folds the sinks' completion reports into one EC_COMPLETE,
 * and leave through GetEvent. Notify may be called from streaming threads, so m_completionMutex
 * guards the pending sinks and the completion flag, while the event queue has its own lock.
 */
#include "platform/media/filters/filter_graph.h"

#include "platform/media/base/enumerator.h"
#include "platform/media/filters/pin_walk.h"
#include "platform/media/media_errors.h"

#include <algorithm>
#include <memory>

namespace media {

// Filters can outlive the graph, so each leaves through RemoveFilter, which disconnects it and
// tells it that it has no graph.
CFilterGraph::~CFilterGraph()
{
    Stop();
    while (!m_filters.empty())
        RemoveFilter(m_filters.back().filter.get());
}

// Compares with sameObject because one COM object can be reached through different interface
// pointers.
std::vector<CFilterGraph::Entry>::iterator CFilterGraph::find(IUnknown* filter)
{
    return std::find_if(m_filters.begin(), m_filters.end(),
                        [&](const Entry& e) { return sameObject(e.filter.get(), filter); });
}

std::u16string CFilterGraph::uniqueName(LPCWSTR wanted)
{
    std::u16string base = wanted && *wanted ? std::u16string(wanted) : std::u16string(u"Filter");
    // Keeps six characters free: five for the space and four digits added below, and one for a
    // terminating null.
    base.resize(std::min<std::size_t>(base.size(), MAX_FILTER_NAME - 6));
    auto taken = [&](const std::u16string& name) {
        return std::any_of(m_filters.begin(), m_filters.end(), [&](const Entry& e) { return e.name == name; });
    };
    if (!taken(base))
        return base;
    for (int n = 1;; ++n) {
        std::string suffix = std::to_string(n);
        // Pads to four digits, so a second "Decoder" becomes "Decoder 0001"; a longer number is
        // left as it is.
        suffix.insert(0, 4 - std::min<std::size_t>(4, suffix.size()), '0');
        std::u16string candidate = base + u' ' + std::u16string(suffix.begin(), suffix.end());
        if (!taken(candidate))
            return candidate;
    }
}

HRESULT CFilterGraph::AddFilter(IBaseFilter* pFilter, LPCWSTR pName)
{
    if (!pFilter)
        return E_POINTER;
    if (contains(pFilter))
        return E_INVALIDARG;
    std::u16string name = uniqueName(pName);
    // True for a shortened name as well as a duplicate. A filter added without a name does not
    // count as renamed.
    const bool renamed = pName && *pName && name != pName;
    // Joining comes before the list is touched, so a filter that refuses leaves the graph
    // unchanged.
    HRESULT hr = pFilter->JoinFilterGraph(asGraph(), name.c_str());
    if (FAILED(hr))
        return hr;
    m_filters.push_back({com::ComPtr<IBaseFilter>(pFilter), std::move(name)});
    return renamed ? VFW_S_DUPLICATE_NAME : S_OK;
}

void CFilterGraph::disconnectAll(IBaseFilter* filter)
{
    for (PIN_DIRECTION dir : {PINDIR_INPUT, PINDIR_OUTPUT}) {
        for (auto& pin : pinsOf(filter, dir)) {
            // Disconnect releases one end of a connection, so both pins are told. The peer is
            // fetched first, while the pin still knows it.
            if (auto peer = peerOf(pin.get())) {
                peer->Disconnect();
                pin->Disconnect();
            }
        }
    }
}

HRESULT CFilterGraph::RemoveFilter(IBaseFilter* pFilter)
{
    if (!pFilter)
        return E_POINTER;
    auto it = find(pFilter);
    if (it == m_filters.end())
        return VFW_E_NOT_FOUND;
    if (m_running)
        Stop();
    // Erasing the entry drops the graph's reference, and the destructor passes a pointer it does
    // not own; this reference keeps the filter alive through the remaining steps.
    com::ComPtr<IBaseFilter> filter = it->filter;
    m_filters.erase(it);
    filter->Stop();
    disconnectAll(filter.get());
    filter->JoinFilterGraph(nullptr, nullptr);
    return S_OK;
}

HRESULT CFilterGraph::EnumFilters(IEnumFilters** ppEnum)
{
    // A snapshot with its own references, so filters added or removed later do not disturb the
    // enumeration.
    auto items = std::make_shared<CEnumFilters::Items>();
    for (auto& entry : m_filters)
        items->push_back(entry.filter);
    return CEnumFilters::create(std::move(items), 0, ppEnum);
}

// The caller receives a reference of its own and must release it. uniqueName keeps names distinct,
// so the first match is the sole one.
HRESULT CFilterGraph::FindFilterByName(LPCWSTR pName, IBaseFilter** ppFilter)
{
    if (!pName || !ppFilter)
        return E_POINTER;
    *ppFilter = nullptr;
    for (auto& entry : m_filters) {
        if (entry.name == pName) {
            *ppFilter = entry.filter.get();
            (*ppFilter)->AddRef();
            return S_OK;
        }
    }
    return VFW_E_NOT_FOUND;
}

HRESULT CFilterGraph::ConnectDirect(IPin* ppinOut, IPin* ppinIn, const AM_MEDIA_TYPE* pmt)
{
    if (!ppinOut || !ppinIn)
        return E_POINTER;
    // Connections may change only while stopped, because streaming threads use them during a run.
    if (m_running)
        return VFW_E_NOT_STOPPED;
    auto outFilter = filterOf(ppinOut);
    auto inFilter = filterOf(ppinIn);
    if (!outFilter || !inFilter || !contains(outFilter.get()) || !contains(inFilter.get()))
        return VFW_E_NOT_IN_GRAPH;
    return ppinOut->Connect(ppinIn, pmt);
}

HRESULT CFilterGraph::Disconnect(IPin* ppin)
{
    if (!ppin)
        return E_POINTER;
    if (m_running)
        return VFW_E_NOT_STOPPED;
    return ppin->Disconnect();
}

HRESULT CFilterGraph::Run()
{
    if (m_running)
        return S_OK;
    m_events.clear();

    // A sink is a filter without output pins that something feeds.
    std::vector<IBaseFilter*> sinks;
    std::vector<IBaseFilter*> sources;
    std::vector<IBaseFilter*> others;
    for (auto& entry : m_filters) {
        IBaseFilter* f = entry.filter.get();
        auto inputs = pinsOf(f, PINDIR_INPUT);
        // A renderer with nothing connected gets no stream and so no end of stream; counting it as
        // a sink would hold back completion.
        const bool fed = std::any_of(inputs.begin(), inputs.end(), [](auto& p) { return bool(peerOf(p.get())); });
        if (inputs.empty())
            sources.push_back(f);
        else
            others.push_back(f);
        if (fed && pinsOf(f, PINDIR_OUTPUT).empty())
            sinks.push_back(f);
    }
    {
        // Set before any filter starts, because a short stream can report completion from its own
        // thread while Run is still going.
        std::lock_guard lock(m_completionMutex);
        m_pendingSinks = sinks;
        m_completeQueued = false;
    }

    // Downstream first, so every filter is ready before the first sample leaves a source.
    HRESULT hr = S_OK;
    // Runs in reverse order of adding. Sources come in the second loop, wherever they stand in the
    // list.
    for (auto it = others.rbegin(); it != others.rend() && SUCCEEDED(hr); ++it)
        hr = (*it)->Run(0);
    for (auto it = sources.begin(); it != sources.end() && SUCCEEDED(hr); ++it)
        hr = (*it)->Run(0);
    // Stops the filters that did start. m_running stays false, so the graph can be changed or run
    // again.
    if (FAILED(hr)) {
        stopFilters();
        m_events.push({EC_ERRORABORT, hr, 0});
        return hr;
    }
    m_running = true;
    // No sink will report, so completion is raised here; the null pointer passes Notify's check
    // and the empty list completes at once.
    if (sinks.empty())
        Notify(EC_COMPLETE, S_OK, 0);
    return S_OK;
}

void CFilterGraph::stopFilters()
{
    // Sources first: their streaming threads end before anything downstream stops.
    for (auto& entry : m_filters)
        if (pinsOf(entry.filter.get(), PINDIR_INPUT).empty())
            entry.filter->Stop();
    // Covers the whole list, so sources are stopped twice; Stop on a stopped filter has to be
    // harmless.
    for (auto& entry : m_filters)
        entry.filter->Stop();
}

HRESULT CFilterGraph::Stop()
{
    stopFilters();
    m_running = false;
    // Cleared after the filters have stopped, so events they raised while winding down are dropped
    // too.
    m_events.clear();
    std::lock_guard lock(m_completionMutex);
    m_pendingSinks.clear();
    return S_OK;
}

HRESULT CFilterGraph::GetState(LONG, OAFilterState* pfs)
{
    if (!pfs)
        return E_POINTER;
    *pfs = m_running ? State_Running : State_Stopped;
    return S_OK;
}

HRESULT CFilterGraph::GetEvent(LONG* lEventCode, LONG_PTR* lParam1, LONG_PTR* lParam2, LONG msTimeout)
{
    if (!lEventCode || !lParam1 || !lParam2)
        return E_POINTER;
    GraphEvent event{};
    // Nothing arrived in time; the output parameters are left untouched.
    if (!m_events.pop(&event, msTimeout))
        return E_ABORT;
    *lEventCode = event.code;
    *lParam1 = event.param1;
    *lParam2 = event.param2;
    return S_OK;
}

HRESULT CFilterGraph::FreeEventParams(LONG, LONG_PTR, LONG_PTR)
{
    return S_OK;
}

HRESULT CFilterGraph::SetNotifyWindow(OAHWND hwnd, LONG lMsg, LONG_PTR lInstanceData)
{
    m_events.setNotifyWindow(reinterpret_cast<HWND>(hwnd), static_cast<UINT>(lMsg), lInstanceData);
    return S_OK;
}

HRESULT CFilterGraph::Notify(LONG EventCode, LONG_PTR EventParam1, LONG_PTR EventParam2)
{
    // Other events pass straight through, while completion is counted per sink. With sinks A and
    // B, A's report removes A and queues nothing, a second one from A is ignored, and B's empties
    // the list and queues the event.
    if (EventCode != EC_COMPLETE) {
        m_events.push({EventCode, EventParam1, EventParam2});
        return S_OK;
    }
    bool complete = false;
    {
        std::lock_guard lock(m_completionMutex);
        auto* sink = reinterpret_cast<IBaseFilter*>(EventParam2);
        // Matched by raw pointer value, so a sink must report the same IBaseFilter pointer that
        // the graph holds.
        auto it = std::find(m_pendingSinks.begin(), m_pendingSinks.end(), sink);
        if (it != m_pendingSinks.end())
            m_pendingSinks.erase(it);
        else if (sink)
            return S_OK; // not a sink of this run, or its second report
        // The flag limits a run to one completion event, even if a report with a null pointer
        // follows.
        if (m_pendingSinks.empty() && !m_completeQueued) {
            m_completeQueued = true;
            complete = true;
        }
    }
    // Pushed after the lock is released, so the queue's lock and the window message are not nested
    // inside it.
    if (complete)
        m_events.push({EC_COMPLETE, S_OK, 0});
    return S_OK;
}

} // namespace media
