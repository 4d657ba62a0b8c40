/*
 * Describes the MP3 encoder plug-in as constant data and builds this library's com::thisLibrary
 * from that data and CLameEncoder.
 */
#include "encoders/contract/registration.h"
#include "encoders/mp3/lame_encoder.h"

namespace {

// server and entry both carry CLSID_LameEncoder, so a change of the class identifier must reach
// both.
constexpr encoders::EncoderPlugin kBrisklet{
    .server =
        {
            .appId = com::guidLiteral("40B3BC0D-5547-4F97-AD70-88791CB7E23A"),
            .appName = u"Brisklet",
            .moduleName = u"Brisklet.DLL",
            .clsid = CLSID_LameEncoder,
            .classDescription = u"LameEncoder Class",
            .versionedProgId = u"Brisklet.LameEncoder.1",
            .progId = u"Brisklet.LameEncoder",
            .typeLibId = LIBID_BriskletLib,
            .typeLibName = u"Brisklet 1.0 Type Library",
        },
    .entry = {u"LameEnc", IID_ILameEncoder, CLSID_LameEncoder},
};

} // namespace

// The description is passed as a template argument, which requires a constant expression.
const com::ComponentLibrary com::thisLibrary = encoders::encoderPluginLibrary<CLameEncoder, kBrisklet>();
