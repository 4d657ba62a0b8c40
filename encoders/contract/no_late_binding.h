#pragma once
// Fills the four IDispatch slots of an interface for a class that offers no late binding:
//   class CFoo : public com::ComObject<CFoo, NoLateBinding<IFoo>, ...>
// The slots exist so vtables match the shipped ones; no caller in the system binds late.

#include "platform/com/unknown.h"

template <class Interface>
struct NoLateBinding : Interface {
    // [any thread] No type information: *pctinfo = 0. E_POINTER for null.
    HRESULT GetTypeInfoCount(UINT* pctinfo) override
    {
        if (!pctinfo)
            return E_POINTER;
        *pctinfo = 0;
        return S_OK;
    }
    // [any thread] Ownership: *ppTInfo is set to null; nothing is handed out.
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) override
    {
        if (ppTInfo)
            *ppTInfo = nullptr;
        return E_NOTIMPL;
    }
    // [any thread] ids are not written.
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    // [any thread] Nothing is invoked; result and excep are not written.
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return E_NOTIMPL;
    }
};
