// The options library of opaline: "Opus Encode Options", loaded only when Setup is called.
#include "encoders/common/choice_options_dlg.h"
#include "encoders/common/options_library.h"
#include "encoders/opus/opus_stream.h"

WAVORY_OPTIONS_DIALOG(owner)
{
    static const ui::DialogTemplate resource =
        encoders::choiceOptionsTemplate(QStringLiteral("Opus Encode Options"),
                                        QStringLiteral("Output Opus file bit rate:"));
    encoders::runChoiceOptionsDialog(owner, resource, opaline::kBitRateSetting);
}
