#pragma once
// The registry: two hives kept in one text file in the registry editor's export format.
// $WAVORY_REGISTRY names the file when set, else ${XDG_CONFIG_HOME:-$HOME/.config}/wavory/registry.reg.
// HKEY_CLASSES_ROOT is the user's classes, kept under HKEY_CURRENT_USER\Software\Classes.
// Beneath the user's file lies the machine's, read-only (machine_hive.h): reads see both, the
// user's value winning; changes go to the user's file only.
//
// Every call sees the file as it is at that moment; every change locks the file, re-reads it,
// applies itself, writes a temporary file, fsyncs and renames it into place. Key and value names
// are case-insensitive and case-preserving; values enumerate in creation order; data are kept as
// exact bytes. All functions are safe to call from any thread. Key paths use '\' as separator.

#include "platform/types/basic_types.h"

#include <functional>
#include <string>
#include <vector>

using HKEY = struct HKEY__*;
using PHKEY = HKEY*;
using REGSAM = DWORD;
using LSTATUS = LONG;

#define HKEY_CLASSES_ROOT (reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000000u)))
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000001u)))

inline constexpr LSTATUS ERROR_SUCCESS = 0;
inline constexpr LSTATUS ERROR_FILE_NOT_FOUND = 2;
inline constexpr LSTATUS ERROR_ACCESS_DENIED = 5;
inline constexpr LSTATUS ERROR_INVALID_HANDLE = 6;
inline constexpr LSTATUS ERROR_OUTOFMEMORY = 14;
inline constexpr LSTATUS ERROR_INVALID_PARAMETER = 87;
inline constexpr LSTATUS ERROR_MORE_DATA = 234;
inline constexpr LSTATUS ERROR_NO_MORE_ITEMS = 259;
inline constexpr LSTATUS ERROR_BADDB = 1009;
inline constexpr LSTATUS ERROR_BADKEY = 1010;
inline constexpr LSTATUS ERROR_CANTREAD = 1012;
inline constexpr LSTATUS ERROR_CANTWRITE = 1013;
inline constexpr LSTATUS ERROR_KEY_DELETED = 1018;

inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_EXPAND_SZ = 2;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;
inline constexpr DWORD REG_MULTI_SZ = 7;
inline constexpr DWORD REG_QWORD = 11;

inline constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
inline constexpr REGSAM KEY_SET_VALUE = 0x0002;
inline constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr REGSAM KEY_READ = 0x20019;
inline constexpr REGSAM KEY_WRITE = 0x20006;
inline constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

inline constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
inline constexpr DWORD REG_CREATED_NEW_KEY = 1;
inline constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Longest key name component and value name, in characters, as the platform allows. Longer
// names, names with control characters or unpaired surrogates (no line of UTF-8 text holds them)
// and empty path components give ERROR_INVALID_PARAMETER. A handle opened without the access a
// call needs (KEY_QUERY_VALUE, KEY_SET_VALUE, ...) gives ERROR_ACCESS_DENIED, as on the platform.
// ERROR_CANTREAD / ERROR_CANTWRITE when the file cannot be read or replaced; ERROR_KEY_DELETED
// when the key an open handle names has been deleted (by any process).
inline constexpr DWORD REGISTRY_MAX_KEY_NAME = 255;
inline constexpr DWORD REGISTRY_MAX_VALUE_NAME = 16383;

// Opens subKey below key, creating every missing key on the way. null or "" subKey opens key itself.
LSTATUS RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options,
                        REGSAM sam, void* security, PHKEY result, DWORD* disposition);
// ERROR_FILE_NOT_FOUND when the key does not exist.
LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM sam, PHKEY result);
LSTATUS RegCloseKey(HKEY key);
// name null or "" is the key's default value. data null asks for type and size only. When
// *cbData is too small: ERROR_MORE_DATA, *cbData set to the size needed, data unspecified.
LSTATUS RegQueryValueExW(HKEY key, LPCWSTR name, DWORD* reserved, DWORD* type, BYTE* data,
                         DWORD* cbData);
// Stores exactly cbData bytes with the given type, replacing a value of the same name in place.
LSTATUS RegSetValueExW(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data,
                       DWORD cbData);
// Value at index (creation order). *cchName: capacity in characters including the NUL on entry,
// characters written without the NUL on return. ERROR_MORE_DATA when the name or the data does
// not fit (for the name, *cchName then gives the capacity needed, NUL included; for the data,
// *cbData the size); ERROR_NO_MORE_ITEMS past the last value.
LSTATUS RegEnumValueW(HKEY key, DWORD index, LPWSTR name, DWORD* cchName, DWORD* reserved,
                      DWORD* type, BYTE* data, DWORD* cbData);
// Subkey name at index (creation order), same capacity rules as RegEnumValueW.
LSTATUS RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, DWORD* cchName, DWORD* reserved,
                      LPWSTR keyClass, DWORD* cchClass, void* lastWriteTime);
LSTATUS RegDeleteValueW(HKEY key, LPCWSTR name);
// Deletes subKey only when it has no subkeys.
LSTATUS RegDeleteKeyW(HKEY key, LPCWSTR subKey);
// Deletes subKey and everything below it; with null subKey, everything below key (key stays).
LSTATUS RegDeleteTreeW(HKEY key, LPCWSTR subKey);

namespace registry {
// The file in effect for this process at this moment (honours WAVORY_REGISTRY).
std::string filePath();

// [any thread] Makes this thread's changes, from construction to end(), one replacement of the
// file: other threads and processes see all of them or none (a registration never shows half
// done). The file stays locked meanwhile, so keep a batch short. This thread's reads see the
// batch's changes. A batch made inside another joins it; the outermost end() stores.
// end(): ERROR_SUCCESS, or why the file could not be read, locked or replaced (then nothing of the
// batch is stored; each change still returns its own status as it is made).
// Ownership: one thread, one scope; a batch destroyed without end() stores nothing (an inner one
// gives up the outer one too).
class ChangeBatch {
public:
    ChangeBatch();
    ~ChangeBatch();
    ChangeBatch(const ChangeBatch&) = delete;
    ChangeBatch& operator=(const ChangeBatch&) = delete;
    LSTATUS end();

private:
    bool m_ended = false;
};

// [any thread] What reads miss at this moment: one line per registry file (the user's, then the
// machine's) that cannot be read or is damaged, naming the file and why ("cannot read /p: it is not
// a regular file", "/p is damaged (line 3: bad dword value); what cannot be read is left out").
// Empty when reads see both files whole (a missing file is whole: it holds nothing).
std::vector<std::string> readProblems();

// [any thread] Where a message for the user goes when a change finds the file damaged: it names
// the copy kept of the file as it was. Without a sink (or after an empty one) it is a line on
// standard error. The sink is called on the changing thread with the file locked: it must not
// wait for another thread that uses the registry.
void setNoticeSink(std::function<void(const std::string& message)> sink);
} // namespace registry
