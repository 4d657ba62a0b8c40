#pragma once
// The error messages of the encoder plug-ins: a box without owner, caption "Error", error icon, OK,
// as every plug-in shows them.

#include <string>
#include <string_view>

namespace encoders {

// The maker's support address, quoted in the error messages.
inline constexpr const char16_t* SupportAddress = u"support@quorvane.example";

// "Failed to create output file\nFile name: <fileName>, please report bug to <support>!"
std::u16string outputNotCreatedText(std::u16string_view fileName);

// "cannot write to <fileName>: No space left on device": a write that failed with the errno value
// error.
std::u16string writeFailedText(std::u16string_view fileName, int error);

// [any thread] Shows text on the calling thread's behalf and returns when it is closed.
void showEncoderError(std::u16string_view text);

// [any thread] Lets the host running the encode know text, and shows the user nothing: for a
// plug-in that keeps quiet about its failures.
void tellHostOnly(std::u16string_view text);

} // namespace encoders
