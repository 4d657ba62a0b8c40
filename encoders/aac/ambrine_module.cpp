/*
 * Fills one constant record with a COM server's identity and hands it, with the class CAacEncoder,
 * to the template that yields com::thisLibrary.
 */
#include "encoders/aac/aac_encoder.h"
#include "encoders/contract/registration.h"

namespace {

constexpr encoders::EncoderPlugin kAmbrine{
    .server =
        {
            .appId = com::guidLiteral("F162E257-9606-4CAC-8A88-B6E47C979B6A"),
            .appName = u"Ambrine",
            .moduleName = u"Ambrine.DLL",
            .clsid = CLSID_AacEncoder,
            .classDescription = u"AacEncoder Class",
            .versionedProgId = u"Ambrine.AacEncoder.1",
            .progId = u"Ambrine.AacEncoder",
            .typeLibId = LIBID_AmbrineLib,
            .typeLibName = u"Ambrine 1.0 Type Library",
        },
    .entry = {u"AacEnc", IID_IAacEncoder, CLSID_AacEncoder},
};

} // namespace

// kAmbrine is a template argument here, so its fields must stay constant expressions.
const com::ComponentLibrary com::thisLibrary = encoders::encoderPluginLibrary<CAacEncoder, kAmbrine>();
