/*
 * Runs the Opus options dialog on the shared choice dialog, with kBitRateSetting as the setting
 * offered.
 */
#include "encoders/common/choice_options_dlg.h"
#include "encoders/opus/opus_stream.h"

namespace opaline {

void OpusStream::runOptionsDialog(HWND owner)
{
    // Built once, then reused.
    static const ui::DialogTemplate resource =
        encoders::choiceOptionsTemplate(QStringLiteral("Opus Encode Options"), QStringLiteral("Output Opus file bit rate:"));
    encoders::runChoiceOptionsDialog(owner, resource, kBitRateSetting);
}

} // namespace opaline
