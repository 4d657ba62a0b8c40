/*
 * Builds, runs and empties the filter graph that decodes one source into one WAV file. Build lets
 * the framework render the source, strips the sinks, and joins one of the filters that fed them to
 * the WAV-writing filter, whose output is then rendered towards the File Writer. Run starts the
 * streaming, TakeEvent hands its events to the caller, and Stop followed by Clear ends the job.
 * All of them work on one graph manager, created on first need and kept between files.
 */
#include "decode/decode_graph.h"

#include "decode/graph_steps.h"
#include "platform/com/activation.h"
#include "platform/media/classes.h"
#include "platform/media/control.h"
#include "platform/media/wave_dest.h"

#include <algorithm>

DecodeGraph::DecodeGraph() = default;

HRESULT DecodeGraph::makeManager() const
{
    // The flag is set whatever the outcome, so a failed creation is not tried again and later
    // calls get the same status.
    if (!m_managerTried) {
        m_managerTried = true;
        m_creationStatus =
            CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IGraphBuilder::iid, m_graph.putVoid());
    }
    return m_creationStatus;
}

DecodeGraph::~DecodeGraph()
{
    // Looks at the pointer without makeManager: destroying an unused object must not create the
    // manager.
    if (!m_graph)
        return;
    Stop();
    Clear();
}

HRESULT DecodeGraph::Build(const std::u16string& sourcePath, const std::u16string& wavPath, HWND notifyWindow,
                           const PcmOutputFormat& format, const DecodeSpan& span)
{
    if (FAILED(makeManager()))
        return m_creationStatus;
    // Checked before RenderFile, so a bad span leaves the graph untouched and needs no Clear.
    if (!span.valid())
        return E_INVALIDARG;

    // 1. The framework's ordinary playback graph for the file.
    HRESULT hr = m_graph->RenderFile(sourcePath.c_str(), nullptr);
    if (FAILED(hr)) {
        Clear();
        return hr;
    }

    // 2. The snapshot.
    FilterList snapshot;
    CollectFilters(m_graph.get(), snapshot);

    // 3. Take away every filter without an output pin; what fed them become the candidates.
    FilterList candidates;
    // Ends because each pass erases one entry. A decoder that loses its renderer still has its
    // output pin, so it does not become a sink on a later pass.
    for (;;) {
        auto sink = std::find_if(snapshot.begin(), snapshot.end(), [](auto& f) { return IsSinkFilter(f.get()); });
        if (sink == snapshot.end())
            break;
        FilterList upstream;
        // Must come before RemoveFilter, which breaks the connections this walks.
        CollectUpstreamFilters(sink->get(), upstream);
        m_graph->RemoveFilter(sink->get());
        snapshot.erase(sink);
        for (auto& filter : upstream)
            candidates.push_back(std::move(filter));
    }

    // 4. and 5. The File Writer and the WAV-writing filter.
    hr = AddFileWriter(m_graph.get(), wavPath);
    if (FAILED(hr)) {
        Clear();
        return hr;
    }
    com::ComPtr<IBaseFilter> waveDest;
    hr = AddFilterByClsid(m_graph.get(), kWaveDestClsidText, kWaveDestName, waveDest.put());
    if (FAILED(hr)) {
        Clear();
        return hr;
    }

    // 6. The first candidate that connects; the others that fail are taken out.
    com::ComPtr<IBaseFilter> joined;
    for (auto& candidate : candidates) {
        // The format is asked for while the candidate's outputs are free, since the connection
        // then settles what flows through them.
        if (FAILED(AskForFormat(candidate.get(), format))
            || FAILED(ConnectToWaveDest(m_graph.get(), candidate.get(), waveDest.get()))) {
            m_graph->RemoveFilter(candidate.get());
            continue;
        }
        if (auto progress = waveDest.as<IWaveDestProgress>())
            progress->SetProgressWindow(notifyWindow);
        // The File Writer is already in the graph, so rendering this output can reach it.
        RenderOutputPins(m_graph.get(), waveDest.get());
        joined = candidate;
        break;
    }

    // A source without audio the WAV-writing filter takes would run and write nothing.
    PinList inputs;
    CollectPins(waveDest.get(), PINDIR_INPUT, inputs);
    // A successful join is no proof by itself: ConnectToWaveDest also returns S_OK for a candidate
    // with no output pins. With no candidate joined no input is connected, so AskForSpan is not
    // reached with a null decoder.
    const bool fed = std::any_of(inputs.begin(), inputs.end(), [](auto& pin) {
        com::ComPtr<IPin> peer;
        return pin->ConnectedTo(peer.put()) == S_OK;
    });
    hr = fed ? AskForSpan(m_graph.get(), joined.get(), span) : VFW_E_CANNOT_CONNECT;
    if (FAILED(hr)) {
        // These locals hold counted references; dropping them first lets Clear release the filters
        // without this method keeping them alive.
        inputs.clear();
        waveDest.reset();
        joined.reset();
        candidates.clear();
        snapshot.clear();
        Clear();
        return hr;
    }
    return S_OK;
}

HRESULT DecodeGraph::SetPcmObserver(PcmObserver* observer)
{
    // Before any call has needed the manager, this status is still the initial E_UNEXPECTED.
    if (!m_graph)
        return m_creationStatus;
    com::ComPtr<IBaseFilter> waveDest;
    // Finds the filter by the name Build added it under, so both must use the same constant.
    if (FAILED(m_graph->FindFilterByName(kWaveDestName, waveDest.put())))
        return E_NOINTERFACE;
    const auto observed = waveDest.as<IWaveDestObserver>();
    return observed ? observed->SetPcmObserver(observer) : E_NOINTERFACE;
}

HRESULT DecodeGraph::Run(HWND notifyWindow)
{
    if (FAILED(makeManager()))
        return m_creationStatus;
    com::ComPtr<IMediaEventEx> events;
    HRESULT hr = m_graph->QueryInterface(IMediaEventEx::iid, events.putVoid());
    if (FAILED(hr))
        return hr;
    // Set before the graph starts, so events raised by the start itself also reach the window.
    events->SetNotifyWindow(reinterpret_cast<OAHWND>(notifyWindow), static_cast<LONG>(WM_DECODE_EVENT), 0);
    events.reset();

    com::ComPtr<IMediaControl> control;
    hr = m_graph->QueryInterface(IMediaControl::iid, control.putVoid());
    if (FAILED(hr))
        return hr;
    control->Run();
    return S_OK;
}

HRESULT DecodeGraph::TakeEvent(LONG* eventCode, LONG_PTR* param1)
{
    if (FAILED(makeManager()))
        return m_creationStatus;
    com::ComPtr<IMediaEventEx> events;
    HRESULT hr = m_graph->QueryInterface(IMediaEventEx::iid, events.putVoid());
    if (FAILED(hr))
        return hr;
    LONG code = 0;
    LONG_PTR p1 = 0;
    LONG_PTR p2 = 0;
    // The zero timeout keeps the main thread from blocking. Locals take the values, so the
    // caller's outputs stay as they were when nothing is taken.
    if (FAILED(events->GetEvent(&code, &p1, &p2, 0)))
        return S_FALSE;
    *eventCode = code;
    if (param1)
        *param1 = p1;
    // Frees what the parameters may own, such as strings. A status copied to *param1 stays good; a
    // pointer would not.
    events->FreeEventParams(code, p1, p2);
    return S_OK;
}

void DecodeGraph::Stop()
{
    if (!m_graph)
        return;
    com::ComPtr<IMediaControl> control;
    if (SUCCEEDED(m_graph->QueryInterface(IMediaControl::iid, control.putVoid())))
        control->Stop();
}

void DecodeGraph::Clear()
{
    if (!m_graph)
        return;
    FilterList snapshot;
    // Removing filters while enumerating would put the enumerator out of step with the graph, so
    // the list is completed first.
    CollectFilters(m_graph.get(), snapshot);
    for (auto& filter : snapshot)
        m_graph->RemoveFilter(filter.get());
}
