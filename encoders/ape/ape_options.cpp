// The options library of Pellimore: "APE Encode Options", loaded only when Setup is called.
#include "encoders/ape/ape_stream.h"
#include "encoders/common/choice_options_dlg.h"
#include "encoders/common/options_library.h"

WAVORY_OPTIONS_DIALOG(owner)
{
    static const ui::DialogTemplate resource =
        encoders::choiceOptionsTemplate(QStringLiteral("APE Encode Options"), QStringLiteral("Compression level:"));
    encoders::runChoiceOptionsDialog(owner, resource, pellimore::kLevelSetting);
}
