#pragma once
// A plug-in setting that is one of a fixed list of choices, kept as a REG_DWORD in the plug-in's
// settings key under HKEY_CURRENT_USER. Read at Init; written by the plug-in's options dialog.

#include "platform/types/basic_types.h"

#include <span>

namespace encoders {

struct Choice {
    const char16_t* text; // as the options dialog lists it
    DWORD value;          // as stored (a negative setting is stored in two's complement)
};

struct ChoiceSetting {
    const char16_t* key;       // "Software\\Quorvane Technology\\Plugins\\<name>"
    const char16_t* valueName; // the REG_DWORD value
    std::span<const Choice> choices;
    DWORD defaultValue; // one of the choices' values
};

// [any thread] The stored value when it is one of the choices; the default when it is missing,
// not four bytes, or any other value. Reading writes nothing: a run that only encodes leaves the
// registry as it found it.
DWORD readChoice(const ChoiceSetting& setting);
// [any thread] Stores value as REG_DWORD, creating the key; false when the registry refuses.
bool writeChoice(const ChoiceSetting& setting, DWORD value);

} // namespace encoders
