#pragma once
// Open key handles: opaque numbers naming (path, access). A handle never points into the content,
// so a key deleted meanwhile (by any process) is noticed when the handle is used.

#include "platform/registry/hive.h"
#include "platform/registry/registry.h"

namespace registry::detail {

struct OpenKey {
    KeyPath path;
    REGSAM access = 0;
    // HKEY_CURRENT_USER and HKEY_CLASSES_ROOT always exist, even when nothing is stored below them.
    bool predefined = false;
};

HKEY addHandle(OpenKey key);
// False for a handle that is not open.
bool findHandle(HKEY handle, OpenKey& key);
bool removeHandle(HKEY handle);

} // namespace registry::detail
