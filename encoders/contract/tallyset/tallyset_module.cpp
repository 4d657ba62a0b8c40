/*
 * Describes the enumerator's library: its registration data, its single class, and the two calls
 * that register and unregister it. Both calls hand the same server record to the shared
 * registration code, so removal works from the data that was registered.
 */
#include "encoders/contract/tallyset/tallyset_module.h"

#include "encoders/contract/identifiers.h"
#include "encoders/contract/registration.h"
#include "encoders/contract/tallyset/enum_audio_encoder.h"

const com::ServerRegistration CTallysetModule::server{
    .appId = com::guidLiteral("3FA47F11-C694-4B80-9CB1-12072AFBFC68"),
    .appName = u"Tallyset",
    .moduleName = u"Tallyset.DLL",
    .clsid = CLSID_EnumAudioEncoder,
    .classDescription = u"EnumAudioEncoder Class",
    .versionedProgId = u"Tallyset.EnumAudioEncoder.1",
    .progId = u"Tallyset.EnumAudioEncoder",
    .typeLibId = LIBID_TallysetLib,
    .typeLibName = u"Tallyset 1.0 Type Library",
};

// The class id must equal server.clsid, or the library would register one class and serve another.
const com::ClassEntry CTallysetModule::classes[1] = {
    {CLSID_EnumAudioEncoder, com::classObjectOf<CEnumAudioEncoder>},
};

// The enumerator enters nothing in the encoder list: it is not an encoder.
const com::ComponentLibrary com::thisLibrary{
    .classes = CTallysetModule::classes,
    .registerServer = [] { return encoders::registerComponent(CTallysetModule::server); },
    .unregisterServer = [] { return encoders::unregisterComponent(CTallysetModule::server); },
};
