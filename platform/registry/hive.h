#pragma once
// The registry's content in memory: the HKEY_CURRENT_USER tree with its values, in creation
// order. Plain values, so a copy is a deep copy (writers change a copy, then store it).

#include "platform/types/basic_types.h"

#include <string>
#include <string_view>
#include <vector>

namespace registry::detail {

struct Value {
    std::u16string name;
    DWORD type = 0;
    std::vector<BYTE> data;
};

struct Key {
    std::u16string name;
    std::vector<Value> values;
    std::vector<Key> subkeys;

    const Value* findValue(std::u16string_view valueName) const;
    Value* findValue(std::u16string_view valueName);
    const Key* findSubkey(std::u16string_view keyName) const;
    Key* findSubkey(std::u16string_view keyName);
    // True when the stored value changed (a new value goes last; an existing one keeps its place
    // and the spelling of its name).
    bool setValue(std::u16string_view valueName, DWORD type, std::vector<BYTE> data);
    bool eraseValue(std::u16string_view valueName);
    bool eraseSubkey(std::u16string_view keyName);
};

// Components from HKEY_CURRENT_USER down; empty is HKEY_CURRENT_USER itself.
using KeyPath = std::vector<std::u16string>;

const Key* findKey(const Key& root, const KeyPath& path);
Key* findKey(Key& root, const KeyPath& path);
// Creates every missing key on the way; *created tells whether the last one is new.
Key& createKey(Key& root, const KeyPath& path, bool* created = nullptr);

} // namespace registry::detail
