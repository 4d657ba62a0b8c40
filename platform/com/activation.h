#pragma once
// In-process activation through the registry: the default value of
// HKEY_CLASSES_ROOT\CLSID\{clsid}\InprocServer32 names the absolute path of the library. It is
// loaded once per process (RTLD_NOW | RTLD_LOCAL) and stays loaded until the process ends:
// CoFreeUnusedLibraries asks DllCanUnloadNow but never unmaps a library, because code or vtables
// of an unloaded library may still be reachable from objects other modules hold.
//
// Threads: apartments do not exist here. CoInitializeEx keeps a per-thread count and the model
// first chosen; activation works on any thread whether or not it was initialised.

#include "platform/com/unknown.h"

#include <cstddef>
#include <string>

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

// [any thread] Counted per thread; S_OK the first time, S_FALSE when the thread was already
// initialised with the same model, RPC_E_CHANGED_MODE (not counted) with the other model.
HRESULT CoInitializeEx(void* reserved, DWORD coinit);
HRESULT CoInitialize(void* reserved);
// [any thread] Balances one successful CoInitializeEx of the same thread; extra calls are ignored.
void CoUninitialize();

// [any thread] Creates an object of a registered in-process class. On success *ppv holds one
// reference for the caller; on failure *ppv is null and the result is REGDB_E_CLASSNOTREG (no
// registration, or clsctx without CLSCTX_INPROC_SERVER), REGDB_E_READREGDB (registry unreadable),
// E_LOADFAILED (path not absolute, file missing or not loadable), E_ENTRYPOINTMISSING (no
// DllGetClassObject), CLASS_E_NOAGGREGATION, E_NOINTERFACE or the factory's own failure.
// E_POINTER for a null ppv.
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD clsctx, REFIID riid, void** ppv);
// [any thread] Same lookup and load, giving the class object itself (same codes; a library that
// does not serve the class gives CLASS_E_CLASSNOTAVAILABLE).
HRESULT CoGetClassObject(REFCLSID clsid, DWORD clsctx, void* reserved, REFIID riid, void** ppv);
// [any thread] Asks each loaded library's DllCanUnloadNow; no library is ever unmapped (above).
void CoFreeUnusedLibraries();

namespace com {

// [any thread] A sentence on the last activation failure of this thread (which class, which path,
// the loader's own words); empty after a success. For tools and diagnostics.
std::string lastActivationError();
// [any thread] How many different library paths this process has loaded through activation.
std::size_t loadedLibraryCount();
// [any thread] Whether CoInitializeEx is in effect on the calling thread.
bool isThreadInitialized();

} // namespace com
