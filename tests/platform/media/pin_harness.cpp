/*
 * Drives filters without a full graph: samples are pushed in at one end, caught at the other, and
 * the events raised on the way are stored. PinHarness joins each filter to the recording graph and
 * links first output pin to first input pin; after run(), data goes from CFeeder::pushBytes
 * through the filter under test into CCatcher::receive. Events and samples can arrive on streaming
 * threads, so the graph locks its event list and the catcher exposes a mutex that tests take while
 * streaming is under way. Teardown has to stop, then disconnect, then leave the graph.
 */
#include "platform/media/pin_harness.h"

#include "platform/media/base/media_sample.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace harness {

ULONG refs(IUnknown* object)
{
    // Release returns the count left after it, so an object held once goes 1, 2, 1 and the result
    // is 1.
    object->AddRef();
    return object->Release();
}

// ---- graph ----

HRESULT CHarnessGraph::Notify(LONG code, LONG_PTR param1, LONG_PTR param2)
{
    {
        std::lock_guard lock(m_mutex);
        m_events.push_back({code, param1, param2});
    }
    m_changed.notify_all();
    return S_OK;
}

std::vector<RecordedEvent> CHarnessGraph::events()
{
    // The caller gets a copy made under the lock, so it can walk the list while other threads
    // still notify.
    std::lock_guard lock(m_mutex);
    return m_events;
}

bool CHarnessGraph::waitFor(LONG code, int timeoutMs)
{
    std::unique_lock lock(m_mutex);
    // The predicate searches the whole history, so an event recorded before the call satisfies it
    // at once; on timeout the result is false.
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        for (auto& e : m_events)
            if (e.code == code)
                return true;
        return false;
    });
}

// ---- feeder ----

HRESULT CFeeder::finalConstruct()
{
    m_pin = addOutputPin(this, u"Feed");
    return m_pin ? S_OK : E_OUTOFMEMORY;
}

HRESULT CFeeder::outputType(int index, media::MediaType* type)
{
    if (index != 0)
        return S_FALSE;
    *type = m_type;
    return S_OK;
}

HRESULT CFeeder::pushBytes(const void* data, std::size_t length)
{
    auto sample = media::CMediaSample::createOwned(length);
    BYTE* p = nullptr;
    sample->GetPointer(&p);
    std::memcpy(p, data, length);
    sample->SetActualDataLength(static_cast<LONG>(length));
    return m_pin->deliver(sample.get());
}

// ---- catcher ----

HRESULT CCatcher::finalConstruct()
{
    m_pin = addInputPin(this, u"Catch");
    return m_pin ? S_OK : E_OUTOFMEMORY;
}

HRESULT CCatcher::inputConnected(const media::MediaType& mt)
{
    connectedType = mt;
    return S_OK;
}

HRESULT CCatcher::receive(IMediaSample* sample)
{
    std::lock_guard lock(mutex);
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    const auto length = static_cast<std::size_t>(sample->GetActualDataLength());
    bytesReceived += length;
    ++samplesReceived;
    if (keepBytes) {
        REFERENCE_TIME start = 0;
        REFERENCE_TIME end = 0;
        // Samples are appended unless they are of the stream type and carry a time: there the
        // start time is a byte position, so a header sent again with start 0 overwrites the first
        // bytes in place.
        std::size_t offset = image.size();
        if (sample->GetTime(&start, &end) == S_OK && connectedType.majortype() == MEDIATYPE_Stream)
            offset = static_cast<std::size_t>(start);
        // Testing offset against keepLimit first keeps the unsigned subtraction from wrapping.
        // With keepLimit 44, 100 bytes at offset 0 keep 44, and anything at offset 44 keeps none.
        const std::size_t kept = offset >= keepLimit ? 0 : std::min(length, keepLimit - offset);
        if (kept > 0 && image.size() < offset + kept)
            image.resize(offset + kept);
        if (kept > 0)
            std::memcpy(image.data() + offset, data, kept);
    }
    return answer;
}

HRESULT CCatcher::endOfStream()
{
    std::lock_guard lock(mutex);
    ++endOfStreams;
    return S_OK;
}

// ---- harness ----

PinHarness::PinHarness()
{
    HRESULT hr = S_OK;
    m_graph = com::ComPtr<CHarnessGraph>::attach(CHarnessGraph::createInstance(&hr));
}

PinHarness::~PinHarness()
{
    stop();
    for (auto& [out, in] : m_connections) {
        in->Disconnect();
        out->Disconnect();
    }
    m_connections.clear();
    // Tests may hold filters longer than the harness lives, so each one is told to leave before
    // m_graph is released.
    for (auto& filter : m_filters)
        filter->JoinFilterGraph(nullptr, nullptr);
    m_filters.clear();
}

void PinHarness::add(IBaseFilter* filter, const char16_t* name)
{
    filter->JoinFilterGraph(m_graph.get(), name);
    m_filters.push_back(com::ComPtr<IBaseFilter>(filter));
}

com::ComPtr<IPin> PinHarness::firstPin(IBaseFilter* filter, PIN_DIRECTION direction)
{
    com::ComPtr<IEnumPins> e;
    if (FAILED(filter->EnumPins(e.put())))
        return {};
    IPin* pin = nullptr;
    while (e->Next(1, &pin, nullptr) == S_OK) {
        // Taking over the reference from Next releases each skipped pin at the end of its turn.
        auto held = com::ComPtr<IPin>::attach(pin);
        PIN_DIRECTION dir{};
        held->QueryDirection(&dir);
        if (dir == direction)
            return held;
    }
    return {};
}

HRESULT PinHarness::connect(IBaseFilter* from, IBaseFilter* to)
{
    auto out = firstPin(from, PINDIR_OUTPUT);
    auto in = firstPin(to, PINDIR_INPUT);
    if (!out || !in)
        return m_last = E_INVALIDARG;
    m_last = out->Connect(in.get(), nullptr);
    if (SUCCEEDED(m_last))
        m_connections.emplace_back(out, in);
    return m_last;
}

CFeeder* PinHarness::feed(IBaseFilter* into, const media::MediaType& type)
{
    HRESULT hr = S_OK;
    auto feeder = com::ComPtr<CFeeder>::attach(CFeeder::createInstance(&hr));
    feeder->setType(type);
    add(feeder.get(), u"Feeder");
    // The raw pointer stays valid as long as the harness, because add() stored a reference in
    // m_filters.
    return SUCCEEDED(connect(feeder.get(), into)) ? feeder.get() : nullptr;
}

CCatcher* PinHarness::catchFrom(IBaseFilter* from, std::function<bool(const AM_MEDIA_TYPE&)> accept)
{
    HRESULT hr = S_OK;
    auto catcher = com::ComPtr<CCatcher>::attach(CCatcher::createInstance(&hr));
    if (accept)
        catcher->accept = std::move(accept);
    add(catcher.get(), u"Catcher");
    return SUCCEEDED(connect(from, catcher.get())) ? catcher.get() : nullptr;
}

HRESULT PinHarness::run()
{
    std::vector<IBaseFilter*> sources;
    // Going backwards through the order of adding starts receivers first: source, decoder, catcher
    // run as catcher, decoder, source. Filters without an input pin wait in sources, so no sample
    // meets a filter that is not yet running.
    for (auto it = m_filters.rbegin(); it != m_filters.rend(); ++it) {
        if (!firstPin(it->get(), PINDIR_INPUT)) {
            sources.push_back(it->get());
            continue;
        }
        HRESULT hr = (*it)->Run(0);
        if (FAILED(hr))
            return hr;
    }
    for (IBaseFilter* source : sources) {
        HRESULT hr = source->Run(0);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

void PinHarness::stop()
{
    // Sources stop first so that nothing new is pushed into filters being stopped. The second loop
    // stops them again, and the destructor repeats it all, so Stop must accept an already stopped
    // filter.
    for (auto& filter : m_filters)
        if (!firstPin(filter.get(), PINDIR_INPUT))
            filter->Stop();
    for (auto& filter : m_filters)
        filter->Stop();
}

} // namespace harness
