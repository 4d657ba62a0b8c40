// Intelligent connect: how the graph manager finds a way from a free output pin to a renderer.

#include "platform/com/activation.h"
#include "platform/media/base/text.h"
#include "platform/media/classes.h"
#include "platform/media/filters/filter_graph.h"
#include "platform/media/filters/pin_walk.h"
#include "platform/media/media_errors.h"

#include <algorithm>

namespace media {
namespace {

// The filters a stream may go through, tried in this order; each is created from its registration.
struct RenderCandidate {
    // The class is created by this identifier, while the name is only what the filter is called
    // when it is added to the graph.
    CLSID clsid;
    const char16_t* name;
};

// One pass goes through the whole table for each pin, so a decoder is tried before a renderer on
// every level of the chain.
constexpr RenderCandidate kRenderCandidates[] = {
    {CLSID_AudioDecoder, u"Audio Decoder"},
    {CLSID_VideoDecoder, u"Video Decoder"},
    {CLSID_AudioRenderer, u"Audio Renderer"},
    {CLSID_VideoRenderer, u"Video Renderer"},
};

// A chain longer than source, decoder, renderer means something keeps adding filters.
constexpr int kMaxRenderDepth = 4;

// Every filter from which data flows into `filter`, and `filter` itself.
std::vector<com::ComPtr<IBaseFilter>> upstreamOf(IBaseFilter* filter)
{
    // The list doubles as the work queue. For a decoder fed by a source it starts as {decoder},
    // grows to {decoder, source}, and ends there because the source has no connected input.
    std::vector<com::ComPtr<IBaseFilter>> seen{com::ComPtr<IBaseFilter>(filter)};
    // An index is used because push_back below may move the elements, which would invalidate
    // iterators and references into the list.
    for (std::size_t i = 0; i < seen.size(); ++i) {
        for (auto& input : pinsOf(seen[i].get(), PINDIR_INPUT)) {
            auto feeder = filterOf(peerOf(input.get()).get());
            if (!feeder)
                continue;
            // Without this test, two paths from the same feeder would add it twice, and a ring of
            // filters would keep the walk going forever. sameObject is used because two interface
            // pointers to one object can differ.
            const bool known = std::any_of(seen.begin(), seen.end(),
                                           [&](auto& f) { return sameObject(f.get(), feeder.get()); });
            if (!known)
                seen.push_back(feeder);
        }
    }
    return seen;
}

} // namespace

HRESULT CFilterGraph::Render(IPin* ppinOut)
{
    if (!ppinOut)
        return E_POINTER;
    if (m_running)
        return VFW_E_NOT_STOPPED;
    return renderPin(ppinOut, 0);
}

// Finds a way from one free output pin to a renderer, adding filters as needed. It and
// connectThroughNewFilter call each other, with depth counting the filters added on the way.
HRESULT CFilterGraph::renderPin(IPin* pin, int depth)
{
    PIN_DIRECTION dir{};
    if (FAILED(pin->QueryDirection(&dir)) || dir != PINDIR_OUTPUT)
        return VFW_E_INVALID_DIRECTION;
    if (peerOf(pin))
        return VFW_E_ALREADY_CONNECTED;
    // Depths 0 to 4 may still add a filter; the outputs of a filter added at depth 4 arrive here
    // with 5 and are refused, which ends the recursion.
    if (depth > kMaxRenderDepth)
        return VFW_E_CANNOT_RENDER;
    // Filters already in the graph come first, so a renderer the caller has added is used before a
    // new one is created.
    if (SUCCEEDED(connectToGraph(pin)))
        return S_OK;
    for (const RenderCandidate& candidate : kRenderCandidates)
        if (SUCCEEDED(connectThroughNewFilter(pin, candidate.clsid, candidate.name, depth)))
            return S_OK;
    return VFW_E_CANNOT_RENDER;
}

HRESULT CFilterGraph::connectToGraph(IPin* pin)
{
    auto owner = filterOf(pin);
    if (!owner)
        return VFW_E_NOT_IN_GRAPH;
    // Connecting to any filter that feeds this pin, or to its own filter, would make data run in a
    // circle, so all of them are left out below.
    const auto upstream = upstreamOf(owner.get());
    // A copy: connecting must not disturb the walk.
    std::vector<com::ComPtr<IBaseFilter>> filters;
    for (auto& entry : m_filters)
        filters.push_back(entry.filter);
    for (auto& filter : filters) {
        const bool loops = std::any_of(upstream.begin(), upstream.end(),
                                       [&](auto& f) { return sameObject(f.get(), filter.get()); });
        if (loops)
            continue;
        for (auto& input : pinsOf(filter.get(), PINDIR_INPUT)) {
            if (peerOf(input.get()))
                continue;
            // The null media type leaves the choice of format to the two pins.
            if (SUCCEEDED(ConnectDirect(pin, input.get(), nullptr)))
                return S_OK;
        }
    }
    return VFW_E_CANNOT_CONNECT;
}

// Adds one new filter behind the pin and renders whatever comes out of it. If the connection or
// all of the outputs fail, the filter is taken out again before the next candidate is tried.
HRESULT CFilterGraph::connectThroughNewFilter(IPin* pin, const CLSID& clsid, const char16_t* name, int depth)
{
    com::ComPtr<IBaseFilter> filter;
    HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IBaseFilter::iid, filter.putVoid());
    if (FAILED(hr))
        return hr;
    hr = AddFilter(filter.get(), name);
    if (FAILED(hr))
        return hr;
    auto inputs = pinsOf(filter.get(), PINDIR_INPUT);
    // Only the first input is tried; a filter without inputs cannot continue a stream.
    hr = inputs.empty() ? VFW_E_CANNOT_CONNECT : ConnectDirect(pin, inputs.front().get(), nullptr);
    if (SUCCEEDED(hr)) {
        auto outputs = pinsOf(filter.get(), PINDIR_OUTPUT);
        if (outputs.empty())
            return S_OK; // a renderer: the stream ends here
        bool rendered = false;
        // The call stands left of the || on purpose: the other way round, the first success would
        // skip the remaining outputs. With two outputs, one success is enough to keep the filter.
        for (auto& output : outputs)
            rendered = SUCCEEDED(renderPin(output.get(), depth + 1)) || rendered;
        if (rendered)
            return S_OK;
        hr = VFW_E_CANNOT_RENDER;
    }
    RemoveFilter(filter.get());
    return hr;
}

HRESULT CFilterGraph::RenderFile(LPCWSTR lpcwstrFile, LPCWSTR lpcwstrPlayList)
{
    if (!lpcwstrFile)
        return E_POINTER;
    if (lpcwstrPlayList)
        return E_INVALIDARG;
    if (m_running)
        return VFW_E_NOT_STOPPED;

    com::ComPtr<IBaseFilter> source;
    HRESULT hr = CoCreateInstance(CLSID_MediaFileSource, nullptr, CLSCTX_INPROC_SERVER, IBaseFilter::iid,
                                  source.putVoid());
    if (FAILED(hr))
        return hr;
    com::ComPtr<IFileSourceFilter> loader = source.as<IFileSourceFilter>();
    if (!loader)
        return E_NOINTERFACE;
    // Loading comes before AddFilter, so a file that cannot be opened leaves the graph unchanged,
    // and the pins created by Load exist when they are listed below.
    hr = loader->Load(lpcwstrFile, nullptr);
    if (FAILED(hr))
        return hr;
    const std::u16string name(fileNameOf(lpcwstrFile));
    hr = AddFilter(source.get(), name.c_str());
    if (FAILED(hr))
        return hr;

    auto outputs = pinsOf(source.get(), PINDIR_OUTPUT);
    std::size_t rendered = 0;
    // Each output is tried even after a failure. If one of two can be rendered the result is
    // VFW_S_PARTIAL_RENDER, a success code, so callers that test only with FAILED will not notice
    // the missing stream.
    for (auto& output : outputs)
        rendered += SUCCEEDED(renderPin(output.get(), 0)) ? 1 : 0;
    // This also covers a file without any audio or video stream, which gives no outputs at all.
    if (rendered == 0) {
        RemoveFilter(source.get());
        return VFW_E_CANNOT_RENDER;
    }
    return rendered == outputs.size() ? S_OK : VFW_S_PARTIAL_RENDER;
}

} // namespace media
