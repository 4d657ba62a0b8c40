/*
 * Describes the FLAC encoder plug-in as constant data and builds this library's com::thisLibrary
 * from that data and CFlacEncoder.
 */
#include "encoders/contract/registration.h"
#include "encoders/flac/flac_encoder.h"

namespace {

// CLSID_FlacEncoder stands in both server and entry; the two must stay equal to name one class.
constexpr encoders::EncoderPlugin kFlaxen{
    .server =
        {
            .appId = com::guidLiteral("BF887081-54F2-4EBF-BF27-A9D41CAAA7B0"),
            .appName = u"Flaxen",
            .moduleName = u"Flaxen.DLL",
            .clsid = CLSID_FlacEncoder,
            .classDescription = u"FlacEncoder Class",
            .versionedProgId = u"Flaxen.FlacEncoder.1",
            .progId = u"Flaxen.FlacEncoder",
            .typeLibId = LIBID_FlaxenLib,
            .typeLibName = u"Flaxen 1.0 Type Library",
        },
    .entry = {u"FlacEnc", IID_IFlacEncoder, CLSID_FlacEncoder},
};

} // namespace

// kFlaxen is a template argument here, so it has to stay constexpr.
const com::ComponentLibrary com::thisLibrary = encoders::encoderPluginLibrary<CFlacEncoder, kFlaxen>();
