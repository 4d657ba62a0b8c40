/*
 * Describes the Ogg Vorbis encoder to COM through constant tables: its registration data, its
 * encoder entry and its class table, which com::thisLibrary ties together.
 */
#include "encoders/vorbis/vesper_module.h"

#include "encoders/contract/identifiers.h"
#include "encoders/vorbis/vorbis_encoder.h"

const com::ServerRegistration CVesperModule::server{
    .appId = com::guidLiteral("00536785-18D5-4018-A97D-22217B4FBBF7"),
    .appName = u"Vesper",
    .moduleName = u"Vesper.DLL",
    .clsid = CLSID_VorbisEncoder,
    .classDescription = u"VorbisEncoder Class",
    .versionedProgId = u"Vesper.VorbisEncoder.1",
    .progId = u"Vesper.VorbisEncoder",
    .typeLibId = LIBID_VesperLib,
    .typeLibName = u"Vesper 1.0 Type Library",
};

// The class id here must match the one in server and classes, or the registered class is not the
// one this library can create.
const encoders::EncoderEntry CVesperModule::entry{u"VorbisEnc", IID_IVorbisEncoder, CLSID_VorbisEncoder};

const com::ClassEntry CVesperModule::classes[1] = {
    {CLSID_VorbisEncoder, com::classObjectOf<CVorbisEncoder>},
};

// Both hooks pass the same two tables, so removal works from what registration used.
const com::ComponentLibrary com::thisLibrary{
    .classes = CVesperModule::classes,
    .registerServer = [] { return encoders::registerEncoderPlugin(CVesperModule::server, CVesperModule::entry); },
    .unregisterServer = [] { return encoders::unregisterEncoderPlugin(CVesperModule::server, CVesperModule::entry); },
};
