#pragma once
// The component libraries this process has loaded, one entry per path, never unloaded.
// Internal to the runtime.

#include "platform/com/guid.h"

#include <cstddef>
#include <string>

namespace com::detail {

using GetClassObjectFn = HRESULT (*)(REFCLSID, REFIID, void**);
using CanUnloadNowFn = HRESULT (*)();

struct LibraryEntryPoints {
    GetClassObjectFn getClassObject = nullptr;
    CanUnloadNowFn canUnloadNow = nullptr;
};

// [any thread] Loads path (absolute, UTF-8) once. S_OK with the entry points found (either may be
// null); E_LOADFAILED with the loader's words in *error. Failures are not remembered, so a file
// that appears later loads then.
HRESULT loadLibrary(const std::string& path, LibraryEntryPoints* out, std::string* error);
// [any thread] Asks DllCanUnloadNow of every loaded library that has one.
void pollLibraries();
std::size_t libraryCount();

} // namespace com::detail
