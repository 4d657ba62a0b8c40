#pragma once
// What each component library says once: the classes it serves and how it enters and leaves the
// registry. Its four entry points (DllGetClassObject, DllCanUnloadNow, DllRegisterServer,
// DllUnregisterServer) are made from that by component_entry_points.cpp, which
// wavory_add_component_library links into every component library; no module writes them.
//
//   const com::ClassEntry kClasses[] = {{CLSID_Foo, &com::classObjectOf<CFoo>}};
//   const com::ComponentLibrary com::thisLibrary{
//       .classes = kClasses,
//       .registerServer = [] { return com::registerServer(kRegistration, com::thisLibraryPath()); },
//       .unregisterServer = [] { return com::unregisterServer(kRegistration); },
//   };

#include "platform/com/server.h"

#include <span>
#include <string>

namespace com {

struct ComponentLibrary {
    // DllGetClassObject serves these; any other class is CLASS_E_CLASSNOTAVAILABLE.
    std::span<const ClassEntry> classes;
    // [any thread] The work of DllRegisterServer; its result is the entry point's.
    HRESULT (*registerServer)();
    // [any thread] The work of DllUnregisterServer; its result is the entry point's.
    HRESULT (*unregisterServer)();
};

// Defined exactly once in each component library; constant, so it is ready before any entry point
// can be called.
extern const ComponentLibrary thisLibrary;

// [any thread] The path this library was loaded from, as InprocServer32 records it.
std::u16string thisLibraryPath();

} // namespace com
