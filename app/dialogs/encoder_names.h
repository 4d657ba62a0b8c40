#pragma once
// The display names of the installed encoder plug-ins, through the enumerator.

#include "platform/types/basic_types.h"

#include <string>
#include <vector>

// [GUI thread, COM initialised] Appends the display name of every encoder the enumerator yields,
// in its order; an entry whose encoder cannot be created is left out and named on standard error,
// and the listing goes on. The enumerator's creation failure is returned with names
// unchanged; an encoder whose GetDisplayName fails ends the listing with that status, keeping the
// names gathered before it. S_OK otherwise.
HRESULT ListEncoderNames(std::vector<std::u16string>& names);
