#pragma once
// Values for one process only: they stand in for the stored values of their names, in keys below
// HKEY_CURRENT_USER, while the process reads the registry and changes nothing in it. A key that
// holds an overlay value exists for reads even when nothing is stored there.
//
// Call sequence: useReadOverlay once, before the registry is read by another thread; every read
// then sees the overlay (readRegistry hands its content to withReadOverlay) and every change gives
// ERROR_ACCESS_DENIED, so the registry file stays byte for byte as it was.

#include "platform/registry/hive.h"
#include "platform/registry/registry.h"

#include <memory>
#include <string>
#include <vector>

namespace registry {

struct OverlayValue {
    std::u16string keyPath; // below HKEY_CURRENT_USER, '\' separated
    std::u16string name;
    DWORD type = 0;
    std::vector<BYTE> data;
};

// A REG_DWORD overlay value.
OverlayValue dwordOverlay(std::u16string keyPath, std::u16string name, DWORD value);

// [one thread, before other threads read the registry; once per process] From now on reads see
// values put over the stored ones (an empty list still makes the registry read-only).
void useReadOverlay(std::vector<OverlayValue> values);
// [one thread, no other thread using the registry] The registry read and changed as usual (tests).
void stopUsingReadOverlay();
// [any thread] True while an overlay is in use: every change is refused.
bool readOverlayInUse();

} // namespace registry

namespace registry::detail {

// [any thread] content with the overlay in use put over it; content itself when none is. Owner:
// shared; kept until content changes, so repeated reads do not apply it again.
std::shared_ptr<const Key> withReadOverlay(std::shared_ptr<const Key> content);

} // namespace registry::detail
