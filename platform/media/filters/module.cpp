// The media framework's component library: the graph manager, the File Writer, and the filters
// RenderFile builds playback graphs from. Each class is created only from its registration.

#include "platform/com/component_library.h"
#include "platform/com/registrar.h"
#include "platform/registry/registry.h"
#include "platform/com/server.h"
#include "platform/media/filters/audio_decoder.h"
#include "platform/media/filters/file_writer.h"
#include "platform/media/filters/filter_graph.h"
#include "platform/media/filters/media_file_source.h"
#include "platform/media/filters/renderers.h"
#include "platform/media/filters/video_decoder.h"

namespace {

// Pairs each class identifier with the function that supplies its class object. A class needs a
// row here to be created and one in kClassNames to be registered, so the two tables have to be
// kept in step.
const com::ClassEntry kClasses[] = {
    {CLSID_FilterGraph, &com::classObjectOf<media::CFilterGraph>},
    {CLSID_FileWriter, &com::classObjectOf<media::CFileWriter>},
    {CLSID_MediaFileSource, &com::classObjectOf<media::CMediaFileSource>},
    {CLSID_AudioDecoder, &com::classObjectOf<media::CAudioDecoder>},
    {CLSID_VideoDecoder, &com::classObjectOf<media::CVideoDecoder>},
    {CLSID_AudioRenderer, &com::classObjectOf<media::CAudioRenderer>},
    {CLSID_VideoRenderer, &com::classObjectOf<media::CVideoRenderer>},
};

// The views own no text, so whatever they point to must outlive them; the table below uses string
// literals, which last for the whole program.
struct ClassNames {
    CLSID clsid;
    std::u16string_view description;
    // Both ProgIDs have the same type, so swapping them in a row would compile unnoticed. The one
    // with the version number comes first.
    std::u16string_view versionedProgId;
    std::u16string_view progId;
};

const ClassNames kClassNames[] = {
    {CLSID_FilterGraph, u"Filter Graph", u"Media.FilterGraph.1", u"Media.FilterGraph"},
    {CLSID_FileWriter, u"File writer", u"Media.FileWriter.1", u"Media.FileWriter"},
    {CLSID_MediaFileSource, u"Media File Source", u"Media.FileSource.1", u"Media.FileSource"},
    {CLSID_AudioDecoder, u"Audio Decoder", u"Media.AudioDecoder.1", u"Media.AudioDecoder"},
    {CLSID_VideoDecoder, u"Video Decoder", u"Media.VideoDecoder.1", u"Media.VideoDecoder"},
    {CLSID_AudioRenderer, u"Audio Renderer", u"Media.AudioRenderer.1", u"Media.AudioRenderer"},
    {CLSID_VideoRenderer, u"Video Renderer", u"Media.VideoRenderer.1", u"Media.VideoRenderer"},
};

// Registration and removal both build their data here, so they name the same entries. Only the
// class identifier and names differ between classes; application, module and type library are
// shared.
com::ServerRegistration registrationOf(const ClassNames& names)
{
    return {
        .appId = com::guidLiteral("7632AA95-12B0-442A-AF6F-253114F06EF3"),
        .appName = u"Media",
        .moduleName = u"libmedia_filters.so",
        .clsid = names.clsid,
        .classDescription = names.description,
        .versionedProgId = names.versionedProgId,
        .progId = names.progId,
        .typeLibId = com::guidLiteral("61C340A7-1FEF-4AE6-849D-F1666E8E4E45"),
        .typeLibName = u"Media 1.0 Type Library",
        .threadingModel = u"Both",
    };
}

// Stops at the first failure and returns without calling batch.end(), so either all the classes
// are stored or none.
HRESULT registerClasses()
{
    const std::u16string path = com::thisLibraryPath();
    registry::ChangeBatch batch; // every class at once
    for (const ClassNames& names : kClassNames) {
        HRESULT hr = com::registerServer(registrationOf(names), path);
        if (FAILED(hr))
            return hr; // the batch ends unstored
    }
    return batch.end() == ERROR_SUCCESS ? S_OK : SELFREG_E_CLASS;
}

// Unlike registration, this carries on after a failure in order to remove as much as possible. If
// the third of seven classes fails, the other four are still attempted, the batch is ended, and
// the failure is returned.
HRESULT unregisterClasses()
{
    HRESULT result = S_OK;
    registry::ChangeBatch batch;
    for (const ClassNames& names : kClassNames) {
        HRESULT hr = com::unregisterServer(registrationOf(names));
        if (FAILED(hr))
            result = hr;
    }
    // A batch that cannot be stored outweighs any single failure, because then none of the
    // removals took effect.
    return batch.end() == ERROR_SUCCESS ? result : SELFREG_E_CLASS;
}

} // namespace

// The entry points of this library, gathered in one constant: the creation table and the two
// functions that write and remove its registration.
const com::ComponentLibrary com::thisLibrary{
    .classes = kClasses,
    .registerServer = registerClasses,
    .unregisterServer = unregisterClasses,
};
