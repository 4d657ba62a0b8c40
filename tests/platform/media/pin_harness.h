#pragma once
// A stand-in graph for testing filters in isolation: the filters under test join a recording
// graph, a feeder pushes samples into an input pin, a catcher keeps what comes out of an output
// pin. Everything the harness connects it disconnects again when it goes away.

#include "platform/com/comptr.h"
#include "platform/media/base/filter_base.h"
#include "platform/media/base/media_type.h"
#include "platform/media/graph.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace harness {

// Current reference count of an object, without changing it.
ULONG refs(IUnknown* object);

struct RecordedEvent {
    LONG code;
    LONG_PTR param1;
    LONG_PTR param2;
};

class CHarnessGraph final : public com::ComObject<CHarnessGraph, IFilterGraph, IMediaEventSink> {
public:
    HRESULT AddFilter(IBaseFilter*, LPCWSTR) override { return E_NOTIMPL; }
    HRESULT RemoveFilter(IBaseFilter*) override { return E_NOTIMPL; }
    HRESULT EnumFilters(IEnumFilters**) override { return E_NOTIMPL; }
    HRESULT FindFilterByName(LPCWSTR, IBaseFilter**) override { return E_NOTIMPL; }
    HRESULT ConnectDirect(IPin*, IPin*, const AM_MEDIA_TYPE*) override { return E_NOTIMPL; }
    HRESULT Reconnect(IPin*) override { return E_NOTIMPL; }
    HRESULT Disconnect(IPin*) override { return E_NOTIMPL; }
    HRESULT SetDefaultSyncSource() override { return E_NOTIMPL; }
    HRESULT Notify(LONG code, LONG_PTR param1, LONG_PTR param2) override;

    std::vector<RecordedEvent> events();
    // Waits up to timeoutMs for an event with this code.
    bool waitFor(LONG code, int timeoutMs);

private:
    friend class com::ComObject<CHarnessGraph, IFilterGraph, IMediaEventSink>;
    CHarnessGraph() = default;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<RecordedEvent> m_events;
};

// One output pin offering one media type; the test pushes through it.
class CFeeder final : public media::FilterBase<CFeeder>, private media::OutputPinHandler {
public:
    HRESULT finalConstruct();
    void setType(const media::MediaType& type) { m_type = type; }
    media::COutputPin* pin() const { return m_pin; }
    // Copies the bytes into a new sample and delivers it.
    HRESULT pushBytes(const void* data, std::size_t length);
    HRESULT push(IMediaSample* sample) { return m_pin->deliver(sample); }
    HRESULT endOfStream() { return m_pin->deliverEndOfStream(); }

private:
    friend class com::ComObject<CFeeder, IBaseFilter>;
    CFeeder() : FilterBase(GUID_NULL) {}
    HRESULT outputType(int index, media::MediaType* type) override;
    media::COutputPin* m_pin = nullptr;
    media::MediaType m_type;
};

// One input pin; keeps a byte image (by sample time when the sample has one, else appended),
// or only counts bytes when keepBytes is off.
class CCatcher final : public media::FilterBase<CCatcher>, private media::InputPinHandler {
public:
    HRESULT finalConstruct();
    media::CInputPin* pin() const { return m_pin; }

    std::function<bool(const AM_MEDIA_TYPE&)> accept = [](const AM_MEDIA_TYPE&) { return true; };
    bool keepBytes = true;
    std::size_t keepLimit = SIZE_MAX; // bytes at or past this offset are counted, not kept
    HRESULT answer = S_OK; // what Receive returns

    std::mutex mutex;
    std::vector<std::uint8_t> image;
    std::uint64_t bytesReceived = 0;
    std::uint64_t samplesReceived = 0;
    int endOfStreams = 0;
    media::MediaType connectedType;

private:
    friend class com::ComObject<CCatcher, IBaseFilter>;
    CCatcher() : FilterBase(GUID_NULL) {}
    HRESULT checkInputType(const AM_MEDIA_TYPE& mt) override { return accept(mt) ? S_OK : S_FALSE; }
    HRESULT inputConnected(const media::MediaType& mt) override;
    HRESULT receive(IMediaSample* sample) override;
    HRESULT endOfStream() override;
    media::CInputPin* m_pin = nullptr;
};

class PinHarness {
public:
    PinHarness();
    ~PinHarness();
    PinHarness(const PinHarness&) = delete;
    PinHarness& operator=(const PinHarness&) = delete;

    // The filter joins the harness graph (without a reference from the graph, as in any graph).
    void add(IBaseFilter* filter, const char16_t* name);
    // A feeder offering `type`, connected to the filter's first input pin; null when refused
    // (the refusal in lastResult()).
    CFeeder* feed(IBaseFilter* into, const media::MediaType& type);
    // A catcher connected to the filter's first output pin; null when refused.
    CCatcher* catchFrom(IBaseFilter* from, std::function<bool(const AM_MEDIA_TYPE&)> accept = nullptr);
    // Connects from's first output pin to to's first input pin.
    HRESULT connect(IBaseFilter* from, IBaseFilter* to);
    HRESULT lastResult() const { return m_last; }

    // Runs every filter, those without input pins last; stops them, those without input first.
    HRESULT run();
    void stop();

    CHarnessGraph* graph() const { return m_graph.get(); }

private:
    com::ComPtr<IPin> firstPin(IBaseFilter* filter, PIN_DIRECTION direction);

    com::ComPtr<CHarnessGraph> m_graph;
    std::vector<com::ComPtr<IBaseFilter>> m_filters;
    std::vector<std::pair<com::ComPtr<IPin>, com::ComPtr<IPin>>> m_connections;
    HRESULT m_last = S_OK;
};

} // namespace harness
