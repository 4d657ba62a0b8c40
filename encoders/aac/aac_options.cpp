// The options library of ambrine: "AAC Encode Options", loaded only when Setup is called.
#include "encoders/aac/aac_stream.h"
#include "encoders/common/choice_options_dlg.h"
#include "encoders/common/options_library.h"

WAVORY_OPTIONS_DIALOG(owner)
{
    static const ui::DialogTemplate resource =
        encoders::choiceOptionsTemplate(QStringLiteral("AAC Encode Options"),
                                        QStringLiteral("Output AAC file bit rate:"));
    encoders::runChoiceOptionsDialog(owner, resource, ambrine::kBitRateSetting);
}
