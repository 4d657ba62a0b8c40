/*
 * Describes the MP3 plug-in's library and ties its registration to its encoder list entry.
 * CLSID_LameEncoder stands in the server data, the list entry and the class table, and has to be
 * the same in all three.
 */
#include "encoders/mp3/brisklet_module.h"

#include "encoders/contract/identifiers.h"
#include "encoders/mp3/lame_encoder.h"

const com::ServerRegistration CBriskletModule::server{
    .appId = com::guidLiteral("40B3BC0D-5547-4F97-AD70-88791CB7E23A"),
    .appName = u"Brisklet",
    .moduleName = u"Brisklet.DLL",
    .clsid = CLSID_LameEncoder,
    .classDescription = u"LameEncoder Class",
    .versionedProgId = u"Brisklet.LameEncoder.1",
    .progId = u"Brisklet.LameEncoder",
    .typeLibId = LIBID_BriskletLib,
    .typeLibName = u"Brisklet 1.0 Type Library",
};

// The value name is also the key for removal: under a changed name, unregistering would leave the
// old value behind.
const encoders::EncoderEntry CBriskletModule::entry{u"LameEnc", IID_ILameEncoder, CLSID_LameEncoder};

const com::ClassEntry CBriskletModule::classes[1] = {
    {CLSID_LameEncoder, com::classObjectOf<CLameEncoder>},
};

const com::ComponentLibrary com::thisLibrary{
    .classes = CBriskletModule::classes,
    .registerServer = [] { return encoders::registerEncoderPlugin(CBriskletModule::server, CBriskletModule::entry); },
    .unregisterServer = [] { return encoders::unregisterEncoderPlugin(CBriskletModule::server, CBriskletModule::entry); },
};
