/*
 * Implements the registry calls on top of the handle table, the stored content and the machine's
 * registrations. A handle holds a path, not a node, so each operation on content looks its key up
 * again. Reads take a shared snapshot through readOpenKey, in which machine entries show beneath
 * the user's. Changes run as a callback inside changeRegistry on the user's content and set
 * changed when something was really altered.
 */
#include "platform/registry/registry.h"

#include "platform/registry/handles.h"
#include "platform/registry/machine_hive.h"
#include "platform/registry/names.h"
#include "platform/registry/registry_file.h"

#include <cstring>
#include <string_view>

using namespace registry::detail;

namespace {

// Deeper paths than the platform allows are refused rather than stored.
constexpr std::size_t kMaxDepth = 512;

// Every bit of right must have been granted when the handle was opened; predefined keys pass
// without a check.
bool allows(const OpenKey& key, REGSAM right) { return key.predefined || (key.access & right) == right; }

// Appends the components of subKey ('\' separated; one trailing '\' is allowed) to path.
LSTATUS appendSubKey(LPCWSTR subKey, KeyPath& path)
{
    // Adding nothing is a success: the path then names the handle's own key, which the callers
    // test for by comparing paths.
    if (!subKey || !*subKey)
        return ERROR_SUCCESS;
    std::u16string_view rest(subKey);
    if (rest.back() == u'\\')
        rest.remove_suffix(1);
    for (;;) {
        // Without a further separator slash is npos, and substr then takes all that remains.
        const std::size_t slash = rest.find(u'\\');
        const std::u16string_view component = rest.substr(0, slash);
        if (component.empty() || component.size() > REGISTRY_MAX_KEY_NAME || !isStorableName(component))
            return ERROR_INVALID_PARAMETER;
        path.emplace_back(component);
        // path already holds the base key's components, so the limit applies to the full depth and
        // not just to subKey.
        if (path.size() > kMaxDepth)
            return ERROR_INVALID_PARAMETER;
        if (slash == std::u16string_view::npos)
            return ERROR_SUCCESS;
        rest.remove_prefix(slash + 1);
    }
}

LSTATUS checkValueName(std::u16string_view name)
{
    return name.size() > REGISTRY_MAX_VALUE_NAME || !isStorableName(name) ? ERROR_INVALID_PARAMETER
                                                                            : ERROR_SUCCESS;
}

// A null name and an empty one both mean the key's unnamed value.
std::u16string_view valueNameOf(LPCWSTR name) { return name ? std::u16string_view(name) : std::u16string_view(); }

// The key a handle names in the given content. Null with *status set when it is gone; a
// predefined key with nothing stored reads as empty.
const Key* resolve(const Key& root, const OpenKey& open, LSTATUS& status)
{
    // Static, because the returned pointer must outlive this call; it belongs to no tree.
    static const Key empty;
    if (const Key* key = findKey(root, open.path))
        return key;
    if (open.predefined)
        return &empty;
    status = ERROR_KEY_DELETED;
    return nullptr;
}

// Key to change for a handle: predefined keys, and keys only the machine has, are created in the
// user's content on demand.
Key* resolveForChange(Key& root, const OpenKey& open, LSTATUS& status, bool& changed)
{
    // A value set on a key that only the machine has needs a place in the user's tree. The path is
    // created there and the machine's file stays untouched.
    if (open.predefined || (!findKey(root, open.path) && findKey(*machineHive(), open.path))) {
        bool created = false;
        Key& key = createKey(root, open.path, &created);
        // Creating the key is a change in itself, even if the caller then alters nothing else. The
        // or keeps an earlier change from being lost.
        changed = changed || created;
        return &key;
    }
    Key* key = findKey(root, open.path);
    if (!key)
        status = ERROR_KEY_DELETED;
    return key;
}

// Copies a name with its NUL into a caller's buffer of *capacity characters.
// Reads the stored content and finds the key a handle names there. Null with status set on
// failure; current keeps the content alive while the key is used.
const Key* readOpenKey(const OpenKey& open, std::shared_ptr<const Key>& current, LSTATUS& status)
{
    status = readRegistry(current);
    if (status != ERROR_SUCCESS)
        return nullptr;
    // The result points into *current, so the caller must hold current for as long as it uses the
    // key.
    return resolve(*current, open, status);
}

// The key a handle names (base) and the full path of subKey below it.
LSTATUS pathBelow(HKEY key, LPCWSTR subKey, OpenKey& base, KeyPath& path)
{
    if (!findHandle(key, base))
        return ERROR_INVALID_HANDLE;
    // base keeps the handle's own path and rights, while path grows by subKey; callers need both.
    path = base.path;
    return appendSubKey(subKey, path);
}

// capacity counts characters with the NUL on entry but without it on success. For "abc", a
// capacity of 3 becomes 4 with ERROR_MORE_DATA and nothing copied; a capacity of 4 becomes 3.
LSTATUS copyName(const std::u16string& name, LPWSTR buffer, DWORD* capacity)
{
    if (*capacity < name.size() + 1) {
        *capacity = static_cast<DWORD>(name.size() + 1);
        return ERROR_MORE_DATA;
    }
    std::memcpy(buffer, name.data(), name.size() * sizeof(char16_t));
    buffer[name.size()] = u'\0';
    *capacity = static_cast<DWORD>(name.size());
    return ERROR_SUCCESS;
}

// With data null this is a size query: it succeeds and puts the byte count in *cbData. If the
// buffer is too small, *type and the needed size are still set but no data is copied. A non-null
// data needs a non-null cbData, which the callers check first.
LSTATUS copyData(const Value& value, DWORD* type, BYTE* data, DWORD* cbData)
{
    if (type)
        *type = value.type;
    const auto size = static_cast<DWORD>(value.data.size());
    if (data) {
        if (*cbData < size) {
            *cbData = size;
            return ERROR_MORE_DATA;
        }
        // An empty vector may return a null pointer, which must not reach memcpy.
        if (size)
            std::memcpy(data, value.data.data(), size);
    }
    if (cbData)
        *cbData = size;
    return ERROR_SUCCESS;
}

} // namespace

LSTATUS RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options,
                        REGSAM sam, void* security, PHKEY result, DWORD* disposition)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    OpenKey base;
    KeyPath path;
    LSTATUS status = pathBelow(key, subKey, base, path);
    if (status != ERROR_SUCCESS)
        return status;
    // A predefined key without a subkey gives back the same handle, so no table entry is made and
    // closing it is a no-op.
    if (base.predefined && path == base.path) {
        *result = key;
        if (disposition)
            *disposition = REG_OPENED_EXISTING_KEY;
        return ERROR_SUCCESS;
    }

    std::shared_ptr<const Key> current;
    // Looking at a snapshot first lets an existing key, the machine's included, be opened without
    // the create right and without a write.
    if (!readOpenKey(base, current, status))
        return status;
    DWORD outcome = REG_OPENED_EXISTING_KEY;
    if (!findKey(*current, path)) {
        if (!allows(base, KEY_CREATE_SUB_KEY))
            return ERROR_ACCESS_DENIED;
        status = changeRegistry([&](Key& root, bool& changed) {
            LSTATUS found = ERROR_SUCCESS;
            // The base key may have been deleted since the snapshot was read; then nothing is
            // created below it.
            if (!resolveForChange(root, base, found, changed))
                return found;
            bool created = false;
            createKey(root, path, &created);
            changed = changed || created;
            // Decided again here, because another writer may have created the key after the
            // snapshot was read.
            outcome = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
            return ERROR_SUCCESS;
        });
        if (status != ERROR_SUCCESS)
            return status;
    }
    *result = addHandle(OpenKey{std::move(path), sam, false});
    if (disposition)
        *disposition = outcome;
    return ERROR_SUCCESS;
}

LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM sam, PHKEY result)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    OpenKey base;
    KeyPath path;
    LSTATUS status = pathBelow(key, subKey, base, path);
    if (status != ERROR_SUCCESS)
        return status;
    // A null or empty subKey on an ordinary handle goes on instead, and yields a second handle to
    // the same key with its own rights.
    if (base.predefined && path == base.path) {
        *result = key;
        return ERROR_SUCCESS;
    }
    std::shared_ptr<const Key> current;
    if (!readOpenKey(base, current, status))
        return status;
    // A missing subkey is reported differently from a deleted base key, for which readOpenKey has
    // already set ERROR_KEY_DELETED.
    if (!findKey(*current, path))
        return ERROR_FILE_NOT_FOUND;
    *result = addHandle(OpenKey{std::move(path), sam, false});
    return ERROR_SUCCESS;
}

LSTATUS RegCloseKey(HKEY key)
{
    // Predefined handles are not in the table, so without this test closing one would fail as
    // invalid.
    if (key == HKEY_CURRENT_USER || key == HKEY_CLASSES_ROOT)
        return ERROR_SUCCESS;
    // Numbers are not reused, so closing a handle twice fails the second time and cannot close
    // another key.
    return removeHandle(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LSTATUS RegQueryValueExW(HKEY key, LPCWSTR name, DWORD* reserved, DWORD* type, BYTE* data,
                         DWORD* cbData)
{
    OpenKey open;
    if (!findHandle(key, open))
        return ERROR_INVALID_HANDLE;
    if (!allows(open, KEY_QUERY_VALUE))
        return ERROR_ACCESS_DENIED;
    // Without cbData the size of the buffer would be unknown.
    if (data && !cbData)
        return ERROR_INVALID_PARAMETER;
    const std::u16string_view valueName = valueNameOf(name);
    if (const LSTATUS status = checkValueName(valueName); status != ERROR_SUCCESS)
        return status;
    std::shared_ptr<const Key> current;
    LSTATUS status = ERROR_SUCCESS;
    // The snapshot is already merged, so a value that both sides have reads as the user's.
    const Key* found = readOpenKey(open, current, status);
    if (!found)
        return status;
    const Value* value = found->findValue(valueName);
    if (!value)
        return ERROR_FILE_NOT_FOUND;
    return copyData(*value, type, data, cbData);
}

LSTATUS RegSetValueExW(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data,
                       DWORD cbData)
{
    OpenKey open;
    if (!findHandle(key, open))
        return ERROR_INVALID_HANDLE;
    if (!allows(open, KEY_SET_VALUE))
        return ERROR_ACCESS_DENIED;
    // Null data with a count of zero is allowed and stores an empty value.
    if (!data && cbData)
        return ERROR_INVALID_PARAMETER;
    const std::u16string_view valueName = valueNameOf(name);
    if (const LSTATUS status = checkValueName(valueName); status != ERROR_SUCCESS)
        return status;
    std::vector<BYTE> bytes(data, data + cbData);
    return changeRegistry([&](Key& root, bool& changed) {
        LSTATUS status = ERROR_SUCCESS;
        // Resolving may create the key and set changed, even before the value is written.
        Key* target = resolveForChange(root, open, status, changed);
        if (!target)
            return status;
        // setValue stands left of the || so that it runs even when changed is already true. Moving
        // bytes out makes this callback good for a single run.
        changed = target->setValue(valueName, type, std::move(bytes)) || changed;
        return ERROR_SUCCESS;
    });
}

LSTATUS RegEnumValueW(HKEY key, DWORD index, LPWSTR name, DWORD* cchName, DWORD* reserved,
                      DWORD* type, BYTE* data, DWORD* cbData)
{
    OpenKey open;
    if (!findHandle(key, open))
        return ERROR_INVALID_HANDLE;
    if (!allows(open, KEY_QUERY_VALUE))
        return ERROR_ACCESS_DENIED;
    if (!name || !cchName || (data && !cbData))
        return ERROR_INVALID_PARAMETER;
    std::shared_ptr<const Key> current;
    LSTATUS status = ERROR_SUCCESS;
    const Key* found = readOpenKey(open, current, status);
    if (!found)
        return status;
    // The index counts in the content as it is now, user values first and machine ones after them.
    // Adding or deleting values between calls can therefore shift what an index means.
    if (index >= found->values.size())
        return ERROR_NO_MORE_ITEMS;
    const Value& value = found->values[index];
    // The name is copied before the data, so when only the data buffer is too small the name and
    // its length are already filled in.
    if (const LSTATUS named = copyName(value.name, name, cchName); named != ERROR_SUCCESS)
        return named;
    return copyData(value, type, data, cbData);
}

LSTATUS RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, DWORD* cchName, DWORD* reserved,
                      LPWSTR keyClass, DWORD* cchClass, void* lastWriteTime)
{
    OpenKey open;
    if (!findHandle(key, open))
        return ERROR_INVALID_HANDLE;
    if (!allows(open, KEY_ENUMERATE_SUB_KEYS))
        return ERROR_ACCESS_DENIED;
    if (!name || !cchName)
        return ERROR_INVALID_PARAMETER;
    std::shared_ptr<const Key> current;
    LSTATUS status = ERROR_SUCCESS;
    const Key* found = readOpenKey(open, current, status);
    if (!found)
        return status;
    // Callers count up from 0 until this result; an empty key gives it at once.
    if (index >= found->subkeys.size())
        return ERROR_NO_MORE_ITEMS;
    if (const LSTATUS named = copyName(found->subkeys[index].name, name, cchName); named != ERROR_SUCCESS)
        return named;
    // Keys carry no class text.
    if (cchClass) {
        // The terminator is written only if the class buffer has room for one character.
        if (keyClass && *cchClass > 0)
            keyClass[0] = u'\0';
        *cchClass = 0;
    }
    return ERROR_SUCCESS;
}

LSTATUS RegDeleteValueW(HKEY key, LPCWSTR name)
{
    OpenKey open;
    if (!findHandle(key, open))
        return ERROR_INVALID_HANDLE;
    if (!allows(open, KEY_SET_VALUE))
        return ERROR_ACCESS_DENIED;
    const std::u16string_view valueName = valueNameOf(name);
    if (const LSTATUS status = checkValueName(valueName); status != ERROR_SUCCESS)
        return status;
    return changeRegistry([&](Key& root, bool& changed) {
        LSTATUS status = ERROR_SUCCESS;
        // The lookup is in the user's content alone. If the machine has the same value, deleting
        // the user's brings the machine's back into view.
        Key* target = findKey(root, open.path);
        if (!target)
            return open.predefined ? ERROR_FILE_NOT_FOUND : ERROR_KEY_DELETED;
        changed = target->eraseValue(valueName);
        // status is still ERROR_SUCCESS here; a value that was not found leaves changed false.
        return changed ? status : ERROR_FILE_NOT_FOUND;
    });
}

LSTATUS RegDeleteKeyW(HKEY key, LPCWSTR subKey)
{
    OpenKey open;
    KeyPath path;
    if (const LSTATUS status = pathBelow(key, subKey, open, path); status != ERROR_SUCCESS)
        return status;
    // Null is refused, but an empty string is not: on an ordinary handle it names the handle's own
    // key, which is then deleted.
    if (!subKey)
        return ERROR_INVALID_PARAMETER;
    if (open.predefined && path == open.path)
        return ERROR_ACCESS_DENIED;
    return changeRegistry([&](Key& root, bool& changed) {
        if (!open.predefined && !findKey(root, open.path))
            return ERROR_KEY_DELETED;
        const Key* target = findKey(root, path);
        if (!target)
            return ERROR_FILE_NOT_FOUND;
        // Only a key without subkeys can go this way; RegDeleteTreeW removes whole trees.
        if (!target->subkeys.empty())
            return ERROR_ACCESS_DENIED;
        // path has at least one component here: an empty path belongs to a predefined root, which
        // was refused above. The parent exists because the target was found through it.
        KeyPath parentPath(path.begin(), path.end() - 1);
        changed = findKey(root, parentPath)->eraseSubkey(path.back());
        return ERROR_SUCCESS;
    });
}

LSTATUS RegDeleteTreeW(HKEY key, LPCWSTR subKey)
{
    OpenKey open;
    KeyPath path;
    if (const LSTATUS status = pathBelow(key, subKey, open, path); status != ERROR_SUCCESS)
        return status;
    // Without a subkey the key itself stays and is merely emptied, so the handle remains usable
    // afterwards.
    const bool contentOnly = path == open.path;
    return changeRegistry([&](Key& root, bool& changed) {
        if (!open.predefined && !findKey(root, open.path))
            return ERROR_KEY_DELETED;
        Key* target = findKey(root, path);
        // For contentOnly this is a predefined key with nothing stored, which already counts as
        // emptied.
        if (!target)
            return contentOnly ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
        if (contentOnly) {
            // Has to be read before the clears; emptying an already empty key then reports no
            // change.
            changed = !target->values.empty() || !target->subkeys.empty();
            target->values.clear();
            target->subkeys.clear();
        } else {
            // Erasing the entry from its parent removes the key and all below it in one step, so
            // no recursion is needed.
            KeyPath parentPath(path.begin(), path.end() - 1);
            changed = findKey(root, parentPath)->eraseSubkey(path.back());
        }
        return ERROR_SUCCESS;
    });
}
