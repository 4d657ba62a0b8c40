#include "encoders/mp3/plugin_settings.h"

#include "platform/registry/registry.h"

namespace brisklet {

DWORD readOutputBps()
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, SettingsKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                        &key, nullptr)
        != ERROR_SUCCESS)
        return DefaultOutputBps;
    // Four bytes whatever the value's type; anything that does not fit reads as missing.
    DWORD value = 0;
    DWORD size = sizeof value;
    if (RegQueryValueExW(key, OutputBpsValue, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size)
        != ERROR_SUCCESS)
        value = 0;
    RegCloseKey(key);
    return value == 0 ? DefaultOutputBps : value;
}

} // namespace brisklet

namespace brisklet {

LameSettings readLameSettings()
{
    return LameSettings{readOutputBps(), static_cast<Mode>(encoders::readChoice(kModeSetting)),
                        encoders::readChoice(kVbrQualitySetting)};
}

} // namespace brisklet
