#pragma once
// Test helpers over the registry in effect: the whole HKEY_CURRENT_USER hive as sorted lines, and
// raw value writes for entries no plug-in would write.

#include "platform/registry/registry.h"

#include <string>
#include <string_view>
#include <vector>

namespace regtest {

// One line per key ("Software\Classes\CLSID") and one per value
// ("Software\Classes\CLSID\{...}\InprocServer32 | ThreadingModel = sz:Apartment\0"); "@" names a
// default value; REG_SZ data show every character including NULs, other types as hex bytes.
std::vector<std::string> dumpCurrentUser();

// Stores exactly these bytes. A REG_SZ written through setString has its NUL unless told not to.
void setRaw(const std::u16string& key, const std::u16string& name, DWORD type, const std::string& bytes);
void setString(const std::u16string& key, const std::u16string& name, std::u16string_view text,
               bool withNul = true);
void setDword(const std::u16string& key, const std::u16string& name, DWORD value);
void deleteTree(const std::u16string& key);

} // namespace regtest
