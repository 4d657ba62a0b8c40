#pragma once
// BSTR and SAFEARRAY, allocated and freed only inside the shared runtime library so that memory
// crosses module boundaries safely.

#include "platform/types/basic_types.h"

// A BSTR points at the first character; a 32-bit byte length sits just before it and a NUL just
// after the last character. A null BSTR is the empty string.
using BSTR = OLECHAR*;

// [any thread] Copies text up to its NUL. Null text gives null. Caller owns the result.
BSTR SysAllocString(const OLECHAR* text);
// [any thread] Copies exactly len characters (embedded NULs kept); with null text they are
// zero-filled. Caller owns the result; null when out of memory or len is beyond 2^31 characters.
BSTR SysAllocStringLen(const OLECHAR* text, UINT len);
// [any thread] Frees a BSTR of this allocator; null is ignored.
void SysFreeString(BSTR text);
// [any thread] Length in characters from the prefix (0 for null), embedded NULs counted.
UINT SysStringLen(BSTR text);
// [any thread] Length in bytes from the prefix (0 for null).
UINT SysStringByteLen(BSTR text);

enum VARENUM : VARTYPE {
    VT_EMPTY = 0,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_UNKNOWN = 13,
    VT_I1 = 16,
    VT_UI1 = 17,
    VT_UI4 = 19,
};

struct SAFEARRAYBOUND {
    ULONG cElements;
    LONG lLbound;
};

struct SAFEARRAY {
    USHORT cDims;
    USHORT fFeatures;
    ULONG cbElements;
    ULONG cLocks;
    void* pvData;
    SAFEARRAYBOUND rgsabound[1];
};

// [any thread] A one-dimensional array of cElements elements of type vt, zero-filled, descriptor
// and data in one block. Supported types: VT_I1, VT_UI1, VT_I2, VT_I4, VT_UI4. Caller owns it
// (SafeArrayDestroy); null for another type, more than 4 GiB of data, or no memory.
SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lowerBound, ULONG cElements);
// [any thread] Counts one access and gives the data; every success needs one
// SafeArrayUnaccessData. E_INVALIDARG for null arguments; E_UNEXPECTED past 65535 accesses.
HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data);
// [any thread] Ends one access. E_UNEXPECTED (nothing changed) when the array is not accessed.
HRESULT SafeArrayUnaccessData(SAFEARRAY* array);
// [any thread] Frees an array made by SafeArrayCreateVector. DISP_E_ARRAYISLOCKED while accessed:
// the array is kept and stays the caller's. Null is S_OK; a descriptor not made here is
// E_INVALIDARG and is not touched.
HRESULT SafeArrayDestroy(SAFEARRAY* array);
// [any thread] Array queries; dim counts from 1 (DISP_E_BADINDEX otherwise).
HRESULT SafeArrayGetVartype(SAFEARRAY* array, VARTYPE* vt);
HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dim, LONG* bound);
HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dim, LONG* bound);
UINT SafeArrayGetDim(SAFEARRAY* array);
UINT SafeArrayGetElemsize(SAFEARRAY* array);
// Element count of a one-dimensional array (0 for null).
ULONG SafeArrayElementCount(SAFEARRAY* array);
