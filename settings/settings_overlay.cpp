/*
 * Keeps one overlay for the whole process and lays it over lists already read from the settings
 * key. UseSettingsOverlay stores it, ActiveSettingsOverlay hands it out, and the
 * ApplySettingsOverlay overloads share one template that differs only in the record type it
 * appends.
 */
#include "settings/settings_overlay.h"

#include <algorithm>
#include <memory>

namespace {

// Set once before the first read and never changed afterwards, so readers need no lock.
std::unique_ptr<const SettingsOverlay>& overlayInUse()
{
    static std::unique_ptr<const SettingsOverlay> overlay;
    return overlay;
}

bool namedByOverlay(const SettingsOverlay& overlay, const std::u16string& name)
{
    const auto same = [&name](const auto& record) { return record.name == name; };
    return std::any_of(overlay.dwords.begin(), overlay.dwords.end(), same)
           || std::any_of(overlay.strings.begin(), overlay.strings.end(), same)
           || std::find(overlay.absent.begin(), overlay.absent.end(), name) != overlay.absent.end();
}

template <class Record>
void apply(const SettingsOverlay& overlay, const std::u16string& keyPath, std::vector<Record>& list,
           const std::vector<Record>& replacements)
{
    if (keyPath != AppSettings::KeyPath)
        return;
    // Erasing must come before the insert, because the replacements carry overlay names
    // themselves. All three name lists count, so a stored DWORD also goes when the overlay gives
    // that name as a string; a name listed only in absent is erased with nothing put in its place.
    std::erase_if(list, [&overlay](const Record& record) { return namedByOverlay(overlay, record.name); });
    list.insert(list.end(), replacements.begin(), replacements.end());
}

} // namespace

void UseSettingsOverlay(SettingsOverlay overlay)
{
    // Must run before the move on the next line, which takes the contents out of overlay.
    registry::useReadOverlay(overlay.elsewhere);
    overlayInUse() = std::make_unique<const SettingsOverlay>(std::move(overlay));
}

void StopUsingSettingsOverlay()
{
    overlayInUse().reset();
    registry::stopUsingReadOverlay();
}

const SettingsOverlay* ActiveSettingsOverlay()
{
    return overlayInUse().get();
}

void ApplySettingsOverlay(const SettingsOverlay& overlay, const std::u16string& keyPath,
                          std::vector<DwordValue>& list)
{
    apply(overlay, keyPath, list, overlay.dwords);
}

void ApplySettingsOverlay(const SettingsOverlay& overlay, const std::u16string& keyPath,
                          std::vector<StringValue>& list)
{
    apply(overlay, keyPath, list, overlay.strings);
}
