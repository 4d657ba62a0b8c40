/*
 * Describes the Vorbis encoder component as one constant record of ids and names, and binds it to
 * CVorbisEncoder as this library's COM entry.
 */
#include "encoders/contract/registration.h"
#include "encoders/vorbis/vorbis_encoder.h"

namespace {

constexpr encoders::EncoderPlugin kVesper{
    .server =
        {
            .appId = com::guidLiteral("00536785-18D5-4018-A97D-22217B4FBBF7"),
            .appName = u"Vesper",
            .moduleName = u"Vesper.DLL",
            .clsid = CLSID_VorbisEncoder,
            .classDescription = u"VorbisEncoder Class",
            .versionedProgId = u"Vesper.VorbisEncoder.1",
            .progId = u"Vesper.VorbisEncoder",
            .typeLibId = LIBID_VesperLib,
            .typeLibName = u"Vesper 1.0 Type Library",
        },
    .entry = {u"VorbisEnc", IID_IVorbisEncoder, CLSID_VorbisEncoder},
};

} // namespace

// kVesper is a template argument here, so each value in it must be known at compile time.
const com::ComponentLibrary com::thisLibrary = encoders::encoderPluginLibrary<CVorbisEncoder, kVesper>();
