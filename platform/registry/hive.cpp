/*
 * Searches and edits the in-memory key tree. Lookups compare names with sameName, so case does not
 * matter, and path functions walk one component at a time from the root. Returned pointers lead
 * into the tree's vectors, so adding or erasing entries there can invalidate them.
 */
#include "platform/registry/hive.h"

#include "platform/registry/names.h"

#include <algorithm>

namespace registry::detail {

const Value* Key::findValue(std::u16string_view valueName) const
{
    for (const auto& value : values) {
        if (sameName(value.name, valueName))
            return &value;
    }
    return nullptr;
}

Value* Key::findValue(std::u16string_view valueName)
{
    // Casting const away is legal here because this overload runs on a non-const object; the
    // search itself exists once.
    return const_cast<Value*>(static_cast<const Key*>(this)->findValue(valueName));
}

const Key* Key::findSubkey(std::u16string_view keyName) const
{
    for (const auto& subkey : subkeys) {
        if (sameName(subkey.name, keyName))
            return &subkey;
    }
    return nullptr;
}

Key* Key::findSubkey(std::u16string_view keyName)
{
    return const_cast<Key*>(static_cast<const Key*>(this)->findSubkey(keyName));
}

bool Key::setValue(std::u16string_view valueName, DWORD type, std::vector<BYTE> data)
{
    if (Value* existing = findValue(valueName)) {
        // Rewriting identical type and data reports no change, so a caller can tell that there is
        // nothing new to store.
        if (existing->type == type && existing->data == data)
            return false;
        existing->type = type;
        existing->data = std::move(data);
        return true;
    }
    values.push_back(Value{std::u16string(valueName), type, std::move(data)});
    return true;
}

bool Key::eraseValue(std::u16string_view valueName)
{
    auto it = std::find_if(values.begin(), values.end(),
                           [&](const Value& v) { return sameName(v.name, valueName); });
    if (it == values.end())
        return false;
    values.erase(it);
    return true;
}

bool Key::eraseSubkey(std::u16string_view keyName)
{
    auto it = std::find_if(subkeys.begin(), subkeys.end(),
                           [&](const Key& k) { return sameName(k.name, keyName); });
    if (it == subkeys.end())
        return false;
    // Subkeys are held by value, so the whole tree below goes too.
    subkeys.erase(it);
    return true;
}

const Key* findKey(const Key& root, const KeyPath& path)
{
    const Key* key = &root;
    for (const auto& component : path) {
        key = key->findSubkey(component);
        if (!key)
            return nullptr;
    }
    return key;
}

Key* findKey(Key& root, const KeyPath& path)
{
    return const_cast<Key*>(findKey(static_cast<const Key&>(root), path));
}

Key& createKey(Key& root, const KeyPath& path, bool* created)
{
    Key* key = &root;
    bool madeLast = false;
    for (const auto& component : path) {
        Key* next = key->findSubkey(component);
        // Overwritten for each component, so the last one decides: with Software present and
        // Software\X missing it goes false, then true. An empty path leaves it false.
        madeLast = next == nullptr;
        if (!next) {
            // Growing this vector may move the siblings, but key itself lives in its parent's
            // vector and stays put.
            key->subkeys.push_back(Key{component, {}, {}});
            next = &key->subkeys.back();
        }
        key = next;
    }
    if (created)
        *created = madeLast;
    return *key;
}

} // namespace registry::detail
