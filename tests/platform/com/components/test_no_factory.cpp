// A library that registers a class but lacks DllGetClassObject: activation must say so.
#include "platform/com/registrar.h"
#include "platform/com/server.h"
#include "test_component_ids.h"

namespace {

const com::ServerRegistration kRegistration{
    .clsid = CLSID_TestNoFactory,
    .classDescription = u"TestNoFactory Class",
};

const char kModuleAnchor = 0;

} // namespace

COM_EXPORT HRESULT DllRegisterServer()
{
    return com::registerServer(kRegistration, com::modulePathOf(&kModuleAnchor));
}

COM_EXPORT HRESULT DllUnregisterServer()
{
    return com::unregisterServer(kRegistration);
}
