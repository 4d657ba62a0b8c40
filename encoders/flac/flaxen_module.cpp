/*
 * Describes the FLAC plug-in's library: registration data, encoder list entry, class table and the
 * register and unregister calls. Unlike the enumerator's library it uses the plug-in calls, which
 * also maintain the list entry.
 */
#include "encoders/flac/flaxen_module.h"

#include "encoders/contract/identifiers.h"
#include "encoders/flac/flac_encoder.h"

const com::ServerRegistration CFlaxenModule::server{
    .appId = com::guidLiteral("BF887081-54F2-4EBF-BF27-A9D41CAAA7B0"),
    .appName = u"Flaxen",
    .moduleName = u"Flaxen.DLL",
    .clsid = CLSID_FlacEncoder,
    .classDescription = u"FlacEncoder Class",
    .versionedProgId = u"Flaxen.FlacEncoder.1",
    .progId = u"Flaxen.FlacEncoder",
    .typeLibId = LIBID_FlaxenLib,
    .typeLibName = u"Flaxen 1.0 Type Library",
};

// The enumerator creates the class with this interface id and then queries the object for
// IAudioEncoder, so the class must answer to both.
const encoders::EncoderEntry CFlaxenModule::entry{u"FlacEnc", IID_IFlacEncoder, CLSID_FlacEncoder};

const com::ClassEntry CFlaxenModule::classes[1] = {
    {CLSID_FlacEncoder, com::classObjectOf<CFlacEncoder>},
};

const com::ComponentLibrary com::thisLibrary{
    .classes = CFlaxenModule::classes,
    .registerServer = [] { return encoders::registerEncoderPlugin(CFlaxenModule::server, CFlaxenModule::entry); },
    .unregisterServer = [] { return encoders::unregisterEncoderPlugin(CFlaxenModule::server, CFlaxenModule::entry); },
};
