/*
 * Supplies the constant tables through which this COM library is registered and its one class, the
 * APE encoder, is created. The same class identifier stands in the registration record, the
 * plug-in entry and the class table, and the three must agree.
 */
#include "encoders/ape/pellimore_module.h"

#include "encoders/ape/ape_encoder.h"
#include "encoders/contract/identifiers.h"

const com::ServerRegistration CPellimoreModule::server{
    .appId = com::guidLiteral("A8367ADB-E745-4D4D-B43B-0CAC3AEB242B"),
    .appName = u"Pellimore",
    .moduleName = u"Pellimore.DLL",
    .clsid = CLSID_APEEncoder,
    .classDescription = u"APEEncoder Class",
    .versionedProgId = u"Pellimore.APEEncoder.1",
    .progId = u"Pellimore.APEEncoder",
    .typeLibId = LIBID_PellimoreLib,
    .typeLibName = u"Pellimore 1.0 Type Library",
};

const encoders::EncoderEntry CPellimoreModule::entry{u"APEEnc", IID_IAPEEncoder, CLSID_APEEncoder};

const com::ClassEntry CPellimoreModule::classes[1] = {
    {CLSID_APEEncoder, com::classObjectOf<CAPEEncoder>},
};

// Both lambdas use the same server and entry, so unregistering works from exactly the data that
// registering used.
const com::ComponentLibrary com::thisLibrary{
    .classes = CPellimoreModule::classes,
    .registerServer = [] { return encoders::registerEncoderPlugin(CPellimoreModule::server, CPellimoreModule::entry); },
    .unregisterServer = [] { return encoders::unregisterEncoderPlugin(CPellimoreModule::server, CPellimoreModule::entry); },
};
