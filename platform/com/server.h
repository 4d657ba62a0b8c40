#pragma once
// What an in-process component library needs to serve its classes: a class factory per class, the
// DllGetClassObject lookup and the DllCanUnloadNow test. A library lists its classes in its
// com::thisLibrary (component_library.h), from which its four entry points are made; only those
// four symbols (COM_EXPORT) leave the library.

#include "platform/com/comobject.h"

#include <span>

#define COM_EXPORT extern "C" __attribute__((visibility("default")))

namespace com {

// The class object of T: creates T through ComObject::create, counts server locks.
template <class T>
class ClassFactory final : public ComObject<ClassFactory<T>, IClassFactory> {
public:
    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override
    {
        return T::create(outer, riid, ppv);
    }
    HRESULT LockServer(BOOL lock) override
    {
        if (lock)
            ServerModule::instance().lock();
        else
            ServerModule::instance().unlock();
        return S_OK;
    }
};

struct ClassEntry {
    CLSID clsid;
    // Creates the class object and queries it for riid; *ppv holds one reference on success.
    HRESULT (*getClassObject)(REFIID riid, void** ppv);
};

template <class T>
HRESULT classObjectOf(REFIID riid, void** ppv)
{
    return ClassFactory<T>::create(nullptr, riid, ppv);
}

// DllGetClassObject body: CLASS_E_CLASSNOTAVAILABLE for a class the library does not serve.
inline HRESULT getClassObject(std::span<const ClassEntry> classes, REFCLSID clsid, REFIID riid,
                              void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    for (const ClassEntry& entry : classes)
        if (entry.clsid == clsid)
            return entry.getClassObject(riid, ppv);
    return CLASS_E_CLASSNOTAVAILABLE;
}

// DllCanUnloadNow body.
inline HRESULT canUnloadNow()
{
    return ServerModule::instance().canUnload() ? S_OK : S_FALSE;
}

} // namespace com
