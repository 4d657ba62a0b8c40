// A test plug-in's entry points, written as any plug-in writes them. Built once per identity
// (TEST_PLUGIN_IDENTITY: Alpha or Beta, set by CMake).
#include "encoders/contract/registration.h"
#include "platform/com/server.h"
#include "plugins/test_encoder.h"
#include "plugins/test_plugins.h"

using Identity = testplugin::TEST_PLUGIN_IDENTITY;

namespace {
const com::ClassEntry kClasses[] = {
    {Identity::clsid, com::classObjectOf<testplugin::CTestEncoder<Identity>>},
};
}

COM_EXPORT HRESULT DllRegisterServer()
{
    return encoders::registerEncoderPlugin(Identity::server, Identity::entry);
}
COM_EXPORT HRESULT DllUnregisterServer()
{
    return encoders::unregisterEncoderPlugin(Identity::server, Identity::entry);
}
COM_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv)
{
    return com::getClassObject(kClasses, clsid, riid, ppv);
}
COM_EXPORT HRESULT DllCanUnloadNow() { return com::canUnloadNow(); }
