/*
 * Keeps the process's open registry handles in one mutex-guarded table from number to path and
 * access rights. The two predefined roots never enter the table; findHandle answers for them
 * directly.
 */
#include "platform/registry/handles.h"

#include <cstdint>
#include <mutex>
#include <unordered_map>

namespace registry::detail {
namespace {

struct HandleTable {
    std::mutex mutex;
    std::unordered_map<std::uintptr_t, OpenKey> keys;
    // Handles are never reused, so a stale handle cannot reach another key.
    std::uintptr_t next = 0x1000;
};

HandleTable& table()
{
    static HandleTable instance;
    return instance;
}

std::uintptr_t numberOf(HKEY handle) { return reinterpret_cast<std::uintptr_t>(handle); }

} // namespace

HKEY addHandle(OpenKey key)
{
    HandleTable& t = table();
    std::lock_guard guard(t.mutex);
    // Numbers run 0x1000, 0x1004 and so on, so a handle from here is not null.
    const std::uintptr_t number = t.next;
    t.next += 4;
    t.keys.emplace(number, std::move(key));
    return reinterpret_cast<HKEY>(number);
}

bool findHandle(HKEY handle, OpenKey& key)
{
    if (handle == HKEY_CURRENT_USER) {
        key = OpenKey{{}, KEY_ALL_ACCESS, true};
        return true;
    }
    if (handle == HKEY_CLASSES_ROOT) {
        key = OpenKey{{u"Software", u"Classes"}, KEY_ALL_ACCESS, true};
        return true;
    }
    HandleTable& t = table();
    std::lock_guard guard(t.mutex);
    auto it = t.keys.find(numberOf(handle));
    if (it == t.keys.end())
        return false;
    // Copied out under the lock, so the caller's OpenKey stays valid even if another thread closes
    // the handle.
    key = it->second;
    return true;
}

bool removeHandle(HKEY handle)
{
    HandleTable& t = table();
    std::lock_guard guard(t.mutex);
    return t.keys.erase(numberOf(handle)) > 0;
}

} // namespace registry::detail
