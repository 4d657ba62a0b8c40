#pragma once
// The default renderers RenderFile ends each stream in: sinks with one input pin and no output.
// There is no playback device here, so they take samples as fast as they come and drop them; at
// end of stream they report EC_COMPLETE (param2: the filter) to the graph.

#include "platform/media/base/filter_base.h"
#include "platform/media/classes.h"

namespace media {

template <class Derived>
class CRenderer : public FilterBase<Derived>, private InputPinHandler {
public:
    HRESULT finalConstruct()
    {
        m_input = this->addInputPin(this, u"In");
        return m_input ? S_OK : E_OUTOFMEMORY;
    }

protected:
    explicit CRenderer(const CLSID& clsid) : FilterBase<Derived>(clsid) {}

private:
    HRESULT checkInputType(const AM_MEDIA_TYPE& mt) override { return Derived::accepts(mt) ? S_OK : S_FALSE; }
    HRESULT receive(IMediaSample*) override { return S_OK; }
    HRESULT endOfStream() override
    {
        return this->notifyEvent(EC_COMPLETE, S_OK, reinterpret_cast<LONG_PTR>(this->self()));
    }

    CInputPin* m_input = nullptr;
};

class CAudioRenderer final : public CRenderer<CAudioRenderer> {
public:
    static bool accepts(const AM_MEDIA_TYPE& mt);

private:
    friend class com::ComObject<CAudioRenderer, IBaseFilter>;
    CAudioRenderer() : CRenderer(CLSID_AudioRenderer) {}
};

class CVideoRenderer final : public CRenderer<CVideoRenderer> {
public:
    static bool accepts(const AM_MEDIA_TYPE& mt);

private:
    friend class com::ComObject<CVideoRenderer, IBaseFilter>;
    CVideoRenderer() : CRenderer(CLSID_VideoRenderer) {}
};

} // namespace media
