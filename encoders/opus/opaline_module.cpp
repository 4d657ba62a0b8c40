/*
 * Describes the Opus encoder plug-in as constant data and builds this library's com::thisLibrary
 * from that data and COpusEncoder.
 */
#include "encoders/contract/registration.h"
#include "encoders/opus/opus_encoder.h"

namespace {

// The class is named twice, in server and in entry; both must hold the same CLSID.
constexpr encoders::EncoderPlugin kOpaline{
    .server =
        {
            .appId = com::guidLiteral("C9B4F80E-F51B-4386-AAC0-198841D53BAB"),
            .appName = u"Opaline",
            .moduleName = u"Opaline.DLL",
            .clsid = CLSID_OpusEncoder,
            .classDescription = u"OpusEncoder Class",
            .versionedProgId = u"Opaline.OpusEncoder.1",
            .progId = u"Opaline.OpusEncoder",
            .typeLibId = LIBID_OpalineLib,
            .typeLibName = u"Opaline 1.0 Type Library",
        },
    .entry = {u"OpusEnc", IID_IOpusEncoder, CLSID_OpusEncoder},
};

} // namespace

// Takes the address-free description at compile time, so kOpaline cannot become a run-time value.
const com::ComponentLibrary com::thisLibrary = encoders::encoderPluginLibrary<COpusEncoder, kOpaline>();
