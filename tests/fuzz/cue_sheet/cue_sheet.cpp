// A CUE sheet of any bytes: the parse never crashes, a sheet that fails as a whole gives no track,
// and every track either says why it cannot be converted or has a span a decode takes.

#include "cue/cue_sheet.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // A folder that is not there: FILE names are looked for, never found.
    const cue::CueSheet sheet = cue::ParseCueSheet(bytes, u"/nonexistent-wavory-fuzz");
    if (!sheet.failure.empty() && !sheet.tracks.empty())
        std::abort();
    for (const cue::CueTrack& track : sheet.tracks) {
        if (track.number <= 0)
            std::abort();
        if (track.failure.empty() && !track.span.valid())
            std::abort();
        for (const tags::SourceField& field : track.fields) {
            if (field.key.empty() || field.value.empty())
                std::abort();
        }
    }
    return 0;
}
