/*
 * Runs the Vorbis options dialog on the shared choice dialog; the setting offered is a quality,
 * not a bit rate.
 */
#include "encoders/common/choice_options_dlg.h"
#include "encoders/vorbis/vorbis_stream.h"

namespace vesper {

void VorbisStream::runOptionsDialog(HWND owner)
{
    // Built once, then reused.
    static const ui::DialogTemplate resource =
        encoders::choiceOptionsTemplate(QStringLiteral("Vorbis Encode Options"), QStringLiteral("Output Ogg Vorbis quality:"));
    encoders::runChoiceOptionsDialog(owner, resource, kQualitySetting);
}

} // namespace vesper
