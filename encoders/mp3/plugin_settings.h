#pragma once
// Brisklet's fixed settings: where its bit rate is kept.

#include "platform/types/basic_types.h"

namespace brisklet {

// The bit-rate setting: DWORD "OutputBPS" (bits per second) under HKEY_CURRENT_USER.
inline constexpr const char16_t* SettingsKey = u"Software\\Quorvane Technology\\Plugins\\Lame";
inline constexpr const char16_t* OutputBpsValue = u"OutputBPS";
inline constexpr DWORD DefaultOutputBps = 64000;

// [any thread] "OutputBPS" as stored; DefaultOutputBps when it is missing, 0 or unreadable.
// Creates the key when it is missing, as the settings dialog expects to find it.
DWORD readOutputBps();

} // namespace brisklet
