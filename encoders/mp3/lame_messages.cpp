/*
 * Turns each failure of the MP3 stream into its message text and shows it. lameErrorText only
 * builds the string, so the wording can be had without opening a box. The file name matters to
 * OutputNotCreated alone.
 */
#include "encoders/mp3/lame_messages.h"

#include "codecs/lame_enc/lame_enc.h"
#include "encoders/common/encoder_messages.h"

namespace brisklet {
namespace {

// The library's real file name stands where the messages name the encoder library.
constexpr std::u16string_view LibraryFile = u"liblame_enc.so";
// sizeof counts the NUL, hence the - 1. Only the lengths are compared, so a different name of
// equal length would pass.
static_assert(LibraryFile.size() == sizeof(LAME_ENC_LIBRARY_FILE) - 1);

} // namespace

std::u16string lameErrorText(LameError error, std::u16string_view fileName)
{
    const std::u16string support = encoders::SupportAddress;
    const std::u16string library(LibraryFile);
    switch (error) {
    case LameError::LibraryNotLoaded:
        return u"Failed to load " + library + u", please re-install this program or send report to us: " +
               support + u"!";
    case LameError::OutputNotCreated:
        return encoders::outputNotCreatedText(fileName);
    case LameError::LibraryBad:
        return u"Error: " + library + u" is bad, please re-install this program and try it again!";
    case LameError::InitStreamFailed:
        return u"beInitStream failed! please send bugs to " + support + u"!";
    case LameError::CloseStreamFailed:
        return u"beCloseStream failed! please send bugs to " + support + u"!";
    }
    // Reached only by a value that is none of the enumerators.
    return {};
}

void showLameError(LameError error, std::u16string_view fileName)
{
    encoders::showEncoderError(lameErrorText(error, fileName));
}

} // namespace brisklet
