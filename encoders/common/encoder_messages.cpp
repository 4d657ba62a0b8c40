/*
 * Builds the failure texts and delivers them in two ways: a modal box for the user, or a note
 * through ui::tellCapture for the host alone.
 */
#include "encoders/common/encoder_messages.h"

#include "platform/ui/messagebox.h"

#include <cstring>

namespace encoders {

std::u16string outputNotCreatedText(std::u16string_view fileName)
{
    return u"Failed to create output file\nFile name: " + std::u16string(fileName) + u", please report bug to "
           + SupportAddress + u"!";
}

std::u16string writeFailedText(std::u16string_view fileName, int error)
{
    const std::string reason = std::strerror(error);
    return u"cannot write to " + std::u16string(fileName) + u": " + std::u16string(reason.begin(), reason.end());
}

void showEncoderError(std::u16string_view text)
{
    // A string_view need not end in a null, which MessageBoxW needs, hence the copy.
    const std::u16string copy(text);
    MessageBoxW(nullptr, copy.c_str(), u"Error", MB_OK | MB_ICONERROR);
}

void tellHostOnly(std::u16string_view text) { ui::tellCapture(text, u"Error"); }

} // namespace encoders
