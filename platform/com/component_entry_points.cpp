// The four entry points of every component library, made from the library's com::thisLibrary.
#include "platform/com/component_library.h"
#include "platform/com/registrar.h"

namespace com {

std::u16string thisLibraryPath()
{
    // This object is linked into each component library, so the address lies in the caller's.
    return modulePathOf(reinterpret_cast<const void*>(&thisLibraryPath));
}

} // namespace com

COM_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv)
{
    return com::getClassObject(com::thisLibrary.classes, clsid, riid, ppv);
}

COM_EXPORT HRESULT DllCanUnloadNow() { return com::canUnloadNow(); }

COM_EXPORT HRESULT DllRegisterServer() { return com::thisLibrary.registerServer(); }

COM_EXPORT HRESULT DllUnregisterServer() { return com::thisLibrary.unregisterServer(); }
