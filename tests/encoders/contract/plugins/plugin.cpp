// A test plug-in's entry points, written as any plug-in writes them. Built once per identity
// (TEST_PLUGIN_IDENTITY: Alpha or Beta, set by CMake).
#include "encoders/contract/registration.h"
#include "platform/com/component_library.h"
#include "plugins/test_encoder.h"
#include "plugins/test_plugins.h"

using Identity = testplugin::TEST_PLUGIN_IDENTITY;

namespace {
const com::ClassEntry kClasses[] = {
    {Identity::clsid, com::classObjectOf<testplugin::CTestEncoder<Identity>>},
};
}

const com::ComponentLibrary com::thisLibrary{
    .classes = kClasses,
    .registerServer = [] { return encoders::registerEncoderPlugin(Identity::server, Identity::entry); },
    .unregisterServer = [] { return encoders::unregisterEncoderPlugin(Identity::server, Identity::entry); },
};
