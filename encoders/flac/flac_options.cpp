// The options library of flaxen: "FLAC Encode Options", loaded only when Setup is called.
#include "encoders/common/choice_options_dlg.h"
#include "encoders/common/options_library.h"
#include "encoders/flac/flac_stream.h"

WAVORY_OPTIONS_DIALOG(owner)
{
    static const ui::DialogTemplate resource =
        encoders::choiceOptionsTemplate(QStringLiteral("FLAC Encode Options"), QStringLiteral("Compression level:"));
    encoders::runChoiceOptionsDialog(owner, resource, flaxen::kLevelSetting);
}
