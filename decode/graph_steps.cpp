/*
 * The single steps of building a decode graph: listing filters and pins, finding what feeds a
 * sink, adding filters, connecting them, and passing the wanted format and span to the decoder.
 * They keep no state of their own; what they share is the graph and the lists of counted
 * references the caller passes in. The collecting functions append without clearing, so a caller
 * wanting a fresh list passes an empty one. The format has to be asked for before the candidate is
 * connected, and the span is handed out once the graph is complete.
 */
#include "decode/graph_steps.h"

#include "platform/com/activation.h"
#include "platform/media/filter.h"

HRESULT CollectFilters(IFilterGraph* graph, FilterList& filters)
{
    com::ComPtr<IEnumFilters> e;
    HRESULT hr = graph->EnumFilters(e.put());
    if (FAILED(hr))
        return hr;
    IBaseFilter* filter = nullptr;
    // Next returns a reference already counted for the caller; attach takes it over without adding
    // another, which would leak the filter.
    while (e->Next(1, &filter, nullptr) == S_OK)
        filters.push_back(com::ComPtr<IBaseFilter>::attach(filter));
    return S_OK;
}

bool IsSinkFilter(IBaseFilter* filter)
{
    com::ComPtr<IEnumPins> e;
    // A filter whose pins cannot be listed counts as no sink, so Build leaves it in the graph.
    if (FAILED(filter->EnumPins(e.put())))
        return false;
    IPin* pin = nullptr;
    while (e->Next(1, &pin, nullptr) == S_OK) {
        auto held = com::ComPtr<IPin>::attach(pin);
        PIN_DIRECTION dir{};
        // One output pin settles it, connected or not. A filter with no pins at all is a sink.
        if (SUCCEEDED(held->QueryDirection(&dir)) && dir == PINDIR_OUTPUT)
            return false;
    }
    return true;
}

HRESULT CollectPins(IBaseFilter* filter, PIN_DIRECTION direction, PinList& pins)
{
    com::ComPtr<IEnumPins> e;
    HRESULT hr = filter->EnumPins(e.put());
    if (FAILED(hr))
        return hr;
    IPin* pin = nullptr;
    while (e->Next(1, &pin, nullptr) == S_OK) {
        auto held = com::ComPtr<IPin>::attach(pin);
        PIN_DIRECTION dir{};
        if (SUCCEEDED(held->QueryDirection(&dir)) && dir == direction)
            pins.push_back(std::move(held));
    }
    return S_OK;
}

void CollectUpstreamFilters(IBaseFilter* sink, FilterList& upstream)
{
    PinList inputs;
    CollectPins(sink, PINDIR_INPUT, inputs);
    // No check for duplicates: a filter feeding two inputs of the sink is appended twice.
    for (auto& input : inputs) {
        com::ComPtr<IPin> connected;
        if (input->ConnectedTo(connected.put()) != S_OK)
            continue;
        PIN_INFO info{};
        // QueryPinInfo hands out a counted reference to the owning filter, which the list takes
        // over.
        if (SUCCEEDED(connected->QueryPinInfo(&info)) && info.pFilter)
            upstream.push_back(com::ComPtr<IBaseFilter>::attach(info.pFilter));
    }
}

HRESULT AddFilterByClsid(IFilterGraph* graph, const char16_t* clsidText, const char16_t* name, IBaseFilter** filter)
{
    *filter = nullptr;
    CLSID clsid{};
    // Any non-zero status means the text is no identifier; this parser accepts it only without
    // braces.
    if (UuidFromStringW(clsidText, &clsid) != 0)
        return CO_E_CLASSSTRING;
    com::ComPtr<IBaseFilter> created;
    HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IBaseFilter::iid, created.putVoid());
    if (FAILED(hr))
        return hr;
    hr = graph->AddFilter(created.get(), name);
    // The local pointer releases the new filter here, and *filter is still null.
    if (FAILED(hr))
        return hr;
    *filter = created.detach();
    return S_OK;
}

HRESULT AddFileWriter(IFilterGraph* graph, const std::u16string& wavPath)
{
    com::ComPtr<IBaseFilter> writer;
    HRESULT hr = AddFilterByClsid(graph, kFileWriterClsidText, kFileWriterName, writer.put());
    if (FAILED(hr))
        return hr;
    com::ComPtr<IFileSinkFilter> sink;
    // Without IFileSinkFilter no file could ever be written: that is a failure, not a detail.
    hr = writer->QueryInterface(IFileSinkFilter::iid, sink.putVoid());
    // The writer is already in the graph at this point; Build's Clear takes it out again.
    if (FAILED(hr))
        return hr;
    sink->SetFileName(wavPath.c_str(), nullptr);
    return S_OK;
}

HRESULT ConnectToWaveDest(IFilterGraph* graph, IBaseFilter* candidate, IBaseFilter* waveDest)
{
    PinList outputs;
    HRESULT hr = CollectPins(candidate, PINDIR_OUTPUT, outputs);
    if (FAILED(hr))
        return hr;
    PinList inputs;
    hr = CollectPins(waveDest, PINDIR_INPUT, inputs);
    if (FAILED(hr))
        return hr;
    // Stays S_OK when either list is empty, so the caller must check for a real connection itself.
    HRESULT last = S_OK;
    for (auto& output : outputs) {
        for (auto& input : inputs) {
            last = graph->ConnectDirect(output.get(), input.get(), nullptr);
            // Leaves the input loop only; the next output still gets its turn. If the first of two
            // inputs refuses and the second accepts, the refusal is overwritten by S_OK.
            if (last == S_OK)
                break;
        }
    }
    return last;
}

void RenderOutputPins(IGraphBuilder* graph, IBaseFilter* filter)
{
    PinList outputs;
    CollectPins(filter, PINDIR_OUTPUT, outputs);
    for (auto& output : outputs)
        graph->Render(output.get());
}

HRESULT AskForFormat(IBaseFilter* candidate, const PcmOutputFormat& format)
{
    // Returns before the interface is asked for, so a decoder without IPcmOutputFormat can still
    // be joined when nothing is to change.
    if (format.keepsAll())
        return S_OK;
    com::ComPtr<IPcmOutputFormat> asked;
    HRESULT hr = candidate->QueryInterface(IPcmOutputFormat::iid, asked.putVoid());
    if (FAILED(hr))
        return hr;
    return asked->SetOutputFormat(format);
}

HRESULT AskForSpan(IFilterGraph* graph, IBaseFilter* decoder, const DecodeSpan& span)
{
    if (span.whole())
        return S_OK;
    com::ComPtr<IDecodeSpan> cutter;
    // The query's own status is replaced, so a decoder that cannot cut is told apart from one that
    // refuses this span.
    if (FAILED(decoder->QueryInterface(IDecodeSpan::iid, cutter.putVoid())))
        return E_NOTIMPL;
    // The decoder goes first: if it refuses, no other filter has been given the span.
    HRESULT hr = cutter->SetSpan(span);
    if (FAILED(hr))
        return hr;
    FilterList filters;
    CollectFilters(graph, filters);
    for (auto& filter : filters) {
        com::ComPtr<IDecodeSpan> taker;
        // The decoder is in this list too and is skipped, having taken the span already; filters
        // without the interface are passed over.
        if (filter.get() != decoder && SUCCEEDED(filter->QueryInterface(IDecodeSpan::iid, taker.putVoid())))
            taker->SetSpan(span);
    }
    return S_OK;
}
