/*
 * Declares the identity of the ALAC plug-in at compile time and builds com::thisLibrary from it
 * and CAlacEncoder.
 */
#include "encoders/alac/alac_encoder.h"
#include "encoders/contract/registration.h"

namespace {

// CLSID_AlacEncoder fills both server and entry from the one constant in the identifiers header,
// so the two name the same class.
constexpr encoders::EncoderPlugin kAlabast{
    .server =
        {
            .appId = com::guidLiteral("4CF0B82A-E241-46F7-8C0A-30D20F8A838A"),
            .appName = u"Alabast",
            .moduleName = u"Alabast.DLL",
            .clsid = CLSID_AlacEncoder,
            .classDescription = u"AlacEncoder Class",
            .versionedProgId = u"Alabast.AlacEncoder.1",
            .progId = u"Alabast.AlacEncoder",
            .typeLibId = LIBID_AlabastLib,
            .typeLibName = u"Alabast 1.0 Type Library",
        },
    .entry = {u"AlacEnc", IID_IAlacEncoder, CLSID_AlacEncoder},
};

} // namespace

const com::ComponentLibrary com::thisLibrary = encoders::encoderPluginLibrary<CAlacEncoder, kAlabast>();
