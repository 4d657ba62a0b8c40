/*
 * Shows the modal compression level choice for kLevelSetting, the setting readSettings loads, from
 * a template built once and then reused.
 */
#include "encoders/common/choice_options_dlg.h"
#include "encoders/flac/flac_stream.h"

namespace flaxen {

void FlacStream::runOptionsDialog(HWND owner)
{
    static const ui::DialogTemplate resource =
        encoders::choiceOptionsTemplate(QStringLiteral("FLAC Encode Options"), QStringLiteral("Compression level:"));
    encoders::runChoiceOptionsDialog(owner, resource, kLevelSetting);
}

} // namespace flaxen
