#pragma once
// Settings for one process only: values that stand in for the stored ones, for the command-line
// host's options. While an overlay is in use nothing writes the user's settings: the key is opened
// for reading only (a missing key stays missing), the write functions store nothing, and the
// registry refuses every change (registry::useReadOverlay), the plug-ins' own settings included.

#include "platform/registry/read_overlay.h"
#include "settings/app_settings.h"

#include <string>
#include <vector>

struct SettingsOverlay {
    // Stand in for stored values of the same name, whatever their type, or for missing ones.
    std::vector<DwordValue> dwords{};
    std::vector<StringValue> strings{};
    // Names that count as absent, whatever is stored.
    std::vector<std::u16string> absent{};
    // Stand in for values of other keys (the encoder plug-ins' settings) wherever they are read.
    std::vector<registry::OverlayValue> elsewhere{};

    bool empty() const { return dwords.empty() && strings.empty() && absent.empty() && elsewhere.empty(); }
};

// [GUI thread, before any setting is read; once per process] From now on reads of the settings key
// give the stored values with the overlay applied: a stored value of an overlay name is left out and
// the overlay's values of the type read are appended. Writes give ERROR_ACCESS_DENIED.
void UseSettingsOverlay(SettingsOverlay overlay);

// [GUI thread, no reader running] Back to the stored settings alone (tests).
void StopUsingSettingsOverlay();

// [any thread] The overlay in use, null when none (the settings are then read and written as usual).
const SettingsOverlay* ActiveSettingsOverlay();

// What a read of keyPath gives under overlay: list with the overlay applied (settings key only).
void ApplySettingsOverlay(const SettingsOverlay& overlay, const std::u16string& keyPath,
                          std::vector<DwordValue>& list);
void ApplySettingsOverlay(const SettingsOverlay& overlay, const std::u16string& keyPath,
                          std::vector<StringValue>& list);
