/*
 * Describes the APE plug-in's COM server in one constant record and builds com::thisLibrary from
 * that record and CAPEEncoder.
 */
#include "encoders/contract/registration.h"
#include "encoders/ape/ape_encoder.h"

namespace {

// The class and type library identifiers come from the shared header, while the appId is written
// only here; CLSID_APEEncoder serves server and entry alike.
constexpr encoders::EncoderPlugin kPellimore{
    .server =
        {
            .appId = com::guidLiteral("A8367ADB-E745-4D4D-B43B-0CAC3AEB242B"),
            .appName = u"Pellimore",
            .moduleName = u"Pellimore.DLL",
            .clsid = CLSID_APEEncoder,
            .classDescription = u"APEEncoder Class",
            .versionedProgId = u"Pellimore.APEEncoder.1",
            .progId = u"Pellimore.APEEncoder",
            .typeLibId = LIBID_PellimoreLib,
            .typeLibName = u"Pellimore 1.0 Type Library",
        },
    .entry = {u"APEEnc", IID_IAPEEncoder, CLSID_APEEncoder},
};

} // namespace

const com::ComponentLibrary com::thisLibrary = encoders::encoderPluginLibrary<CAPEEncoder, kPellimore>();
