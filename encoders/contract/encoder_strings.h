#pragma once
// The string rules every encoder follows: BSTRs handed out are fresh copies the caller frees, and
// an output name passed in is copied up to its NUL (it may lack a BSTR prefix).

#include "platform/com/automation.h"

namespace encoders {

// For GetDisplayName / GetExtName: E_POINTER for a null out, E_OUTOFMEMORY leaves *out untouched.
inline HRESULT copyStringOut(const OLECHAR* text, BSTR* out)
{
    if (!out)
        return E_POINTER;
    BSTR copy = SysAllocString(text);
    if (!copy)
        return E_OUTOFMEMORY;
    *out = copy;
    return S_OK;
}

// For SetOutputFileName: null clears, the pointer already stored changes nothing.
inline HRESULT storeOutputFileName(BSTR& stored, BSTR incoming)
{
    if (incoming == stored)
        return S_OK;
    BSTR copy = nullptr;
    if (incoming) {
        copy = SysAllocString(incoming);
        if (!copy)
            return E_OUTOFMEMORY;
    }
    SysFreeString(stored);
    stored = copy;
    return S_OK;
}

} // namespace encoders
