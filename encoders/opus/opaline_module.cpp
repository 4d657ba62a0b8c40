/*
 * Describes the Opus encoder to COM through constant tables: its registration data, its encoder
 * entry and its class table, which com::thisLibrary ties together.
 */
#include "encoders/opus/opaline_module.h"

#include "encoders/contract/identifiers.h"
#include "encoders/opus/opus_encoder.h"

const com::ServerRegistration COpalineModule::server{
    .appId = com::guidLiteral("C9B4F80E-F51B-4386-AAC0-198841D53BAB"),
    .appName = u"Opaline",
    .moduleName = u"Opaline.DLL",
    .clsid = CLSID_OpusEncoder,
    .classDescription = u"OpusEncoder Class",
    .versionedProgId = u"Opaline.OpusEncoder.1",
    .progId = u"Opaline.OpusEncoder",
    .typeLibId = LIBID_OpalineLib,
    .typeLibName = u"Opaline 1.0 Type Library",
};

// The class id here must match the one in server and classes, or the registered class is not the
// one this library can create.
const encoders::EncoderEntry COpalineModule::entry{u"OpusEnc", IID_IOpusEncoder, CLSID_OpusEncoder};

const com::ClassEntry COpalineModule::classes[1] = {
    {CLSID_OpusEncoder, com::classObjectOf<COpusEncoder>},
};

// Both hooks pass the same two tables, so removal works from what registration used.
const com::ComponentLibrary com::thisLibrary{
    .classes = COpalineModule::classes,
    .registerServer = [] { return encoders::registerEncoderPlugin(COpalineModule::server, COpalineModule::entry); },
    .unregisterServer = [] { return encoders::unregisterEncoderPlugin(COpalineModule::server, COpalineModule::entry); },
};
