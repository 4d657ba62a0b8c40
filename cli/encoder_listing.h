#pragma once
// The installed encoders as the Options dialog lists them: the enumerator's objects in turn, until
// the first Next or GetDisplayName that fails.

#include "platform/com/types.h"

#include <string>
#include <vector>

struct EncoderListing {
    // Display names in enumeration order.
    std::vector<std::u16string> names;
    // S_OK, or why the enumerator could not be created (no encoders are listed then).
    HRESULT enumeratorStatus = S_OK;
    // Set when the listing stopped before the end of the entries: the entry's number (from 1), the
    // number of entries, the failure and the activation's own words when it gave some. The entries
    // from there on are offered neither here nor to the batch.
    int stoppedAtEntry = 0;
    int entryCount = 0;
    HRESULT stopStatus = S_OK;
    std::string stopDetail;
};

// [thread with COM initialised]
EncoderListing ListInstalledEncoders();
