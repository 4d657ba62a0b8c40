#pragma once
// IUnknown, IClassFactory and a minimal IDispatch. Interfaces are structs of pure virtual
// functions in the platform's slot order, with no virtual destructor: the vtable is the binary
// contract between separately built libraries, so never reorder or insert.
//
// Rules of every interface: a new object starts with one reference, owned by whoever created it;
// QueryInterface AddRefs what it returns and leaves *ppv null on failure; Release to zero destroys.

#include "platform/com/guid.h"

#define COM_INTERFACE_IID(text) static constexpr IID iid = com::guidLiteral(text)

struct IUnknown {
    COM_INTERFACE_IID("00000000-0000-0000-C000-000000000046");
    // [any thread] On success *ppv holds one reference for the caller; on failure *ppv is null.
    virtual HRESULT QueryInterface(REFIID riid, void** ppv) = 0;
    // [any thread]
    virtual ULONG AddRef() = 0;
    // [any thread] The caller gives up one reference; the object may be gone on return.
    virtual ULONG Release() = 0;
};

struct IClassFactory : IUnknown {
    COM_INTERFACE_IID("00000001-0000-0000-C000-000000000046");
    // [any thread] outer: the controlling object when aggregating (riid must then be IUnknown),
    // else null. On success *ppv holds one reference for the caller; on failure it is null.
    virtual HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) = 0;
    // [any thread] TRUE keeps the server's library loaded until a matching FALSE.
    virtual HRESULT LockServer(BOOL lock) = 0;
};

// Late binding is built only as far as the encoder contract needs its slots to exist.
struct ITypeInfo;
struct DISPPARAMS;
struct VARIANT;
struct EXCEPINFO;

struct IDispatch : IUnknown {
    COM_INTERFACE_IID("00020400-0000-0000-C000-000000000046");
    virtual HRESULT GetTypeInfoCount(UINT* pctinfo) = 0;
    virtual HRESULT GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) = 0;
    virtual HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) = 0;
    virtual HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                           VARIANT* result, EXCEPINFO* excep, UINT* argErr) = 0;
};

template <class I>
inline constexpr const IID& uuidof = I::iid;

inline constexpr IID IID_IUnknown = IUnknown::iid;
inline constexpr IID IID_IClassFactory = IClassFactory::iid;
inline constexpr IID IID_IDispatch = IDispatch::iid;
