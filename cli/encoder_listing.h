#pragma once
// The installed encoders as the Options dialog lists them: the enumerator's objects in turn; an
// entry whose encoder cannot be created or named is passed over and kept for the report.

#include "platform/types/basic_types.h"

#include <string>
#include <vector>

struct EncoderListing {
    // Display names in enumeration order.
    std::vector<std::u16string> names;
    // S_OK, or why the enumerator could not be created (no encoders are listed then).
    HRESULT enumeratorStatus = S_OK;
    // An entry passed over: its number (from 1), the failure and the activation's own words when
    // it gave some. It is offered neither here nor to the batch; the entries after it are.
    struct BrokenEntry {
        int entry = 0;
        HRESULT status = S_OK;
        std::string detail;
    };
    std::vector<BrokenEntry> broken;
    int entryCount = 0;
};

// [thread with COM initialised]
EncoderListing ListInstalledEncoders();
