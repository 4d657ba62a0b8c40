#pragma once
// The error messages of the MP3 stream: a box without owner, caption "Error", error icon, OK.

#include <string>
#include <string_view>

namespace brisklet {

enum class LameError {
    LibraryNotLoaded,   // liblame_enc.so not found or not loadable
    OutputNotCreated,   // the output file cannot be created
    LibraryBad,         // an entry point is missing
    InitStreamFailed,   // beInitStream refused the stream
    CloseStreamFailed,  // beCloseStream failed
};

// The text of a message; fileName fills OutputNotCreated's "File name:".
std::u16string lameErrorText(LameError error, std::u16string_view fileName = {});

// [any thread] Shows the message on the calling thread's behalf and returns when it is closed.
void showLameError(LameError error, std::u16string_view fileName = {});

} // namespace brisklet
