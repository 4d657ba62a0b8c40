#pragma once
// The registry file: where it is, reading it as it is now, and changing it safely between threads
// and processes (lock file beside it, re-read under the lock, temporary file, fsync, rename).

#include "platform/registry/hive.h"
#include "platform/registry/registry.h"

#include <functional>
#include <memory>
#include <string>

namespace registry::detail {

// The content at this moment: empty when the file is missing (or a folder on its way is a file); of
// a damaged file, every key and value that parses (the damage is said once on stderr; the file is
// never touched by a read).
// ERROR_CANTREAD when it exists but cannot be read or is no regular file (a FIFO, a folder).
LSTATUS readRegistry(std::shared_ptr<const Key>& root);

// change edits a copy of the current content and sets changed when it did; the copy is stored
// only when change returns ERROR_SUCCESS with changed set. A damaged file is kept as a copy beside
// it before it is replaced, and the user told once (registry::setNoticeSink). ERROR_CANTREAD /
// ERROR_CANTWRITE when the file cannot be read or replaced, ERROR_BADDB when no copy of a damaged
// file could be kept. Inside a registry::ChangeBatch of this thread, the batch's copy is changed.
using RegistryChange = std::function<LSTATUS(Key& root, bool& changed)>;
LSTATUS changeRegistry(const RegistryChange& change);

} // namespace registry::detail
