#pragma once
// Late binding as far as this project goes: the IDispatch slots of a dual interface exist (the
// vtable needs them) but nothing is described or invoked through them.
//
//   class CEnumAudioEncoder : public com::ComObject<CEnumAudioEncoder,
//                                                   com::NoLateBinding<IEnumAudioEncoder>> { ... };
//
// QueryInterface still answers the interface and IDispatch (through base_interface).

#include "platform/com/unknown.h"

namespace com {

template <class I>
struct NoLateBinding : I {
    // [any thread] No type information: *pctinfo = 0.
    HRESULT GetTypeInfoCount(UINT* pctinfo) override
    {
        if (!pctinfo)
            return E_POINTER;
        *pctinfo = 0;
        return S_OK;
    }
    // [any thread] *ppTInfo null; DISP_E_BADINDEX, as for any index when there is no type info.
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) override
    {
        if (!ppTInfo)
            return E_POINTER;
        *ppTInfo = nullptr;
        return DISP_E_BADINDEX;
    }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return E_NOTIMPL;
    }
};

} // namespace com
