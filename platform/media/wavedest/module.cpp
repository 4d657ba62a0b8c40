// The WAV-writing filter's component library: one class, registered on its own so that a machine
// without it is a real, testable state.

#include "platform/com/component_library.h"
#include "platform/com/registrar.h"
#include "platform/media/wavedest/wave_dest_filter.h"

namespace {

const com::ClassEntry kClasses[] = {
    {CLSID_WavDest, &com::classObjectOf<media::CWavDest>},
};

const com::ServerRegistration kRegistration{
    .appId = com::guidLiteral("DFB4B5E1-9EAB-44B0-97DD-833B53A96B17"),
    .appName = u"WaveDest",
    .moduleName = u"libwavedest.so",
    .clsid = CLSID_WavDest,
    .classDescription = u"WavDest Filter",
    .versionedProgId = u"WaveDest.WavDest.1",
    .progId = u"WaveDest.WavDest",
    .typeLibId = com::guidLiteral("A1D8ADB1-3850-44F4-9A0C-90004A9689AC"),
    .typeLibName = u"WaveDest 1.0 Type Library",
    .threadingModel = u"Both",
};

} // namespace

const com::ComponentLibrary com::thisLibrary{
    .classes = kClasses,
    .registerServer = [] { return com::registerServer(kRegistration, com::thisLibraryPath()); },
    .unregisterServer = [] { return com::unregisterServer(kRegistration); },
};
