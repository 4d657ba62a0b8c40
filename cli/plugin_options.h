#pragma once
// wavory-convert's options for the encoder plug-ins' own settings: each stands in, for one run,
// for one REG_DWORD value under a plug-in's key, which the plug-in reads itself.

#include "platform/types/basic_types.h"

#include <QString>

#include <optional>

struct PluginSetting {
    const char16_t* keyPath;   // below HKEY_CURRENT_USER
    const char16_t* valueName; // the REG_DWORD value
    DWORD value;
};

// True when name ("--mp3-mode", ...) is one of these options; each takes a value.
bool IsPluginOption(const QString& name);

struct ParsedPluginOption {
    std::optional<PluginSetting> setting;
    QString error; // why value is not one the option takes, when setting is empty
};
// [any thread] The setting option name (IsPluginOption) stands for with value.
ParsedPluginOption ParsePluginOption(const QString& name, const QString& value);

// The lines of --help for these options.
QString PluginOptionsUsage();
