#pragma once
// The registry file: where it is, reading it as it is now, and changing it safely between threads
// and processes (lock file beside it, re-read under the lock, temporary file, fsync, rename).

#include "platform/registry/hive.h"
#include "platform/registry/registry.h"

#include <functional>
#include <memory>
#include <string>

namespace registry::detail {

// The content at this moment: empty when the file is missing or damaged (a damaged file is
// reported on stderr and moved aside). ERROR_CANTREAD when it exists but cannot be read.
LSTATUS readRegistry(std::shared_ptr<const Key>& root);

// change edits a copy of the current content and sets changed when it did; the copy is stored
// only when change returns ERROR_SUCCESS with changed set. ERROR_CANTREAD / ERROR_CANTWRITE when
// the file cannot be read or replaced, ERROR_BADDB when a damaged file could not be moved aside.
using RegistryChange = std::function<LSTATUS(Key& root, bool& changed)>;
LSTATUS changeRegistry(const RegistryChange& change);

} // namespace registry::detail
