#pragma once
// Brisklet's settings, under "Software\Quorvane Technology\Plugins\Lame" of HKEY_CURRENT_USER:
// the bit rate "OutputBPS", the mode "Mode" and the VBR quality "VbrQuality".

#include "encoders/common/choice_setting.h"
#include "platform/types/basic_types.h"

namespace brisklet {

inline constexpr const char16_t* SettingsKey = u"Software\\Quorvane Technology\\Plugins\\Lame";
// DWORD bits per second: the constant rate, or the target of an average rate.
inline constexpr const char16_t* OutputBpsValue = u"OutputBPS";
inline constexpr DWORD DefaultOutputBps = 64000;

enum class Mode : DWORD { Constant = 0, Variable = 1, Average = 2 };

inline constexpr encoders::Choice kModeChoices[] = {{u"constant", 0}, {u"variable", 1}, {u"average", 2}};
// DWORD "Mode": absent or any other value is constant.
inline constexpr encoders::ChoiceSetting kModeSetting{SettingsKey, u"Mode", kModeChoices, 0};

inline constexpr encoders::Choice kVbrQualityChoices[] = {{u"0", 0}, {u"1", 1}, {u"2", 2}, {u"3", 3}, {u"4", 4},
                                                          {u"5", 5}, {u"6", 6}, {u"7", 7}, {u"8", 8}, {u"9", 9}};
// DWORD "VbrQuality", 0 (best) to 9: absent or any other value is 2.
inline constexpr encoders::ChoiceSetting kVbrQualitySetting{SettingsKey, u"VbrQuality", kVbrQualityChoices, 2};

// [any thread] "OutputBPS" as stored; DefaultOutputBps when it is missing, 0 or unreadable.
// Creates the key when it is missing, as the settings dialog expects to find it.
DWORD readOutputBps();

struct LameSettings {
    DWORD outputBps = DefaultOutputBps;
    Mode mode = Mode::Constant;
    DWORD vbrQuality = 2;
};
// [any thread] All three, each by its own reading rule.
LameSettings readLameSettings();

} // namespace brisklet
