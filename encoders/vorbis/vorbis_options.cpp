// The options library of vesper: "Vorbis Encode Options", loaded only when Setup is called.
#include "encoders/common/choice_options_dlg.h"
#include "encoders/common/options_library.h"
#include "encoders/vorbis/vorbis_stream.h"

WAVORY_OPTIONS_DIALOG(owner)
{
    static const ui::DialogTemplate resource =
        encoders::choiceOptionsTemplate(QStringLiteral("Vorbis Encode Options"),
                                        QStringLiteral("Output Ogg Vorbis quality:"));
    encoders::runChoiceOptionsDialog(owner, resource, vesper::kQualitySetting);
}
