#pragma once
// In-process activation through the registry: HKEY_CLASSES_ROOT\CLSID\{clsid}\InprocServer32
// names the absolute path of the library; it is loaded once per process.

#include "platform/com/unknown.h"

enum COINIT : DWORD {
    COINIT_APARTMENTTHREADED = 0x2,
    COINIT_MULTITHREADED = 0x0,
};

enum CLSCTX : DWORD {
    CLSCTX_INPROC_SERVER = 0x1,
    CLSCTX_INPROC_HANDLER = 0x2,
    CLSCTX_LOCAL_SERVER = 0x4,
    CLSCTX_ALL = 0x17,
};

// [any thread] Counted per thread; S_FALSE when the thread was already initialised.
HRESULT CoInitializeEx(void* reserved, DWORD coinit);
HRESULT CoInitialize(void* reserved);
// [any thread] Balances one CoInitializeEx of the same thread.
void CoUninitialize();

// [any thread] Creates an object of a registered in-process class. On success *ppv holds one
// reference for the caller; on failure *ppv is null and the result is REGDB_E_CLASSNOTREG (no
// registration), E_LOADFAILED (library does not load), E_ENTRYPOINTMISSING (no
// DllGetClassObject), CLASS_E_NOAGGREGATION, E_NOINTERFACE or the factory's own failure.
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD clsctx, REFIID riid, void** ppv);
// [any thread] Same lookup and load, giving the class object itself.
HRESULT CoGetClassObject(REFCLSID clsid, DWORD clsctx, void* reserved, REFIID riid, void** ppv);
// [any thread] Asks each loaded library's DllCanUnloadNow and unloads those that answer S_OK.
void CoFreeUnusedLibraries();
