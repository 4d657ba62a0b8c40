/*
 * Words the failed-output message and shows error texts in a blocking message box.
 */
#include "encoders/common/encoder_messages.h"

#include "platform/ui/messagebox.h"

namespace encoders {

std::u16string outputNotCreatedText(std::u16string_view fileName)
{
    return u"Failed to create output file\nFile name: " + std::u16string(fileName) + u", please report bug to " +
           SupportAddress + u"!";
}

void showEncoderError(std::u16string_view text)
{
    // MessageBoxW needs a terminated string, which a string_view does not promise.
    const std::u16string copy(text);
    MessageBoxW(nullptr, copy.c_str(), u"Error", MB_OK | MB_ICONERROR);
}

} // namespace encoders
