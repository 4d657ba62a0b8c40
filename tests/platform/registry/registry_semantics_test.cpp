// Win32 behaviour of keys and values: create-or-open, case rules, order, capacities, deletion,
// deleted keys, and bad input.

#include "platform/registry/registry.h"
#include "platform/registry/registry_test_util.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace regtest;

// Checks the status codes, sizes and ordering of the Win32-style calls through open handles,
// mostly without looking at the file's text. Each test starts from a fresh registry, builds a
// small key of its own under Software and then probes it, often through a second handle to the
// same key, since access rights belong to the handle while content belongs to the key. Steps
// within a test build on each other: values and handles made early are what later checks depend
// on. Here a key is reopened in other letter cases, and its first spelling and place must hold.
TEST(RegistryKeys, CreateOrOpenIsCaseInsensitiveAndKeepsCreationOrder)
{
    testenv::useFreshRegistry();
    Key settings, again, opened;
    DWORD disposition = 0;
    ASSERT_EQ(create(HKEY_CURRENT_USER, u"Software\\Wavory\\Settings", settings, &disposition), ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    ASSERT_EQ(create(HKEY_CURRENT_USER, u"SOFTWARE\\wavory\\settings\\", again, &disposition), ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"software\\WAVORY", 0, KEY_READ, opened.out()), ERROR_SUCCESS);

    Key parent, denied;
    ASSERT_EQ(create(HKEY_CURRENT_USER, u"Software\\Wavory", parent), ERROR_SUCCESS);
    EXPECT_EQ(create(opened, u"Zeta", denied), ERROR_ACCESS_DENIED) << "opened with KEY_READ only";
    for (const char16_t* name : {u"Zeta", u"alpha", u"Mid", u"ZETA"}) {
        Key child;
        ASSERT_EQ(create(parent, name, child), ERROR_SUCCESS);
    }
    EXPECT_EQ(subkeyNames(opened), (std::vector<std::u16string>{u"Settings", u"Zeta", u"alpha", u"Mid"}));

    Key missing;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Nobody", 0, KEY_READ, missing.out()),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(static_cast<HKEY>(missing), nullptr);
}

// What is created under HKEY_CLASSES_ROOT must be reachable through HKEY_CURRENT_USER under
// Software\Classes, and that is also the section name in the file.
TEST(RegistryKeys, ClassesRootIsKeptUnderSoftwareClasses)
{
    const auto file = testenv::useFreshRegistry();
    // Nothing has been registered yet, and listing the root still has to give an empty list.
    EXPECT_TRUE(subkeyNames(HKEY_CLASSES_ROOT).empty());
    Key server;
    ASSERT_EQ(create(HKEY_CLASSES_ROOT, u"CLSID\\{647DCA0D-93AE-440A-85E9-6747CA1F9DDA}\\InprocServer32", server),
              ERROR_SUCCESS);
    ASSERT_EQ(set(server, nullptr, REG_SZ, sz(u"/opt/lib/libbrisklet.so")), ERROR_SUCCESS);

    Key viaUser;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER,
                            u"Software\\Classes\\clsid\\{647dca0d-93ae-440a-85e9-6747ca1f9dda}\\InprocServer32",
                            0, KEY_READ, viaUser.out()),
              ERROR_SUCCESS);
    EXPECT_EQ(query(viaUser, u"").data, sz(u"/opt/lib/libbrisklet.so"));
    const std::string text = readText(file);
    // The section line must be followed directly by the default value, and it carries the spelling
    // used at creation, not the lower-case one used to open it.
    EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Software\\Classes\\CLSID\\{647DCA0D-93AE-440A-85E9-6747CA1F9DDA}"
                        "\\InprocServer32]\n@=\"/opt/lib/libbrisklet.so\"\n"),
              std::string::npos)
        << text;

    Key absent;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, u"CLSID\\{00000000-0000-0000-0000-000000000000}", 0, KEY_READ,
                            absent.out()),
              ERROR_FILE_NOT_FOUND);
}

// The values set first serve the order and replacement checks; NoNul is added afterwards as the
// subject of the size checks.
TEST(RegistryValues, ExactBytesCreationOrderAndReplaceInPlace)
{
    testenv::useFreshRegistry();
    Key key;
    ASSERT_EQ(create(HKEY_CURRENT_USER, u"Software\\Values", key), ERROR_SUCCESS);
    ASSERT_EQ(set(key, u"b", REG_DWORD, dword(1)), ERROR_SUCCESS);
    ASSERT_EQ(set(key, u"Alpha", REG_SZ, bytesOf(u"no NUL")), ERROR_SUCCESS);
    ASSERT_EQ(set(key, u"c", REG_BINARY, {}), ERROR_SUCCESS);
    ASSERT_EQ(set(key, nullptr, REG_SZ, sz(u"default")), ERROR_SUCCESS);
    // Same name in another case: same value, same place, first spelling kept, new type and bytes.
    ASSERT_EQ(set(key, u"ALPHA", REG_EXPAND_SZ, sz(u"%HOME%")), ERROR_SUCCESS);

    // The default value is listed under an empty name at the place where it was created, here
    // last, and replacing Alpha has not moved it.
    EXPECT_EQ(valueNames(key), (std::vector<std::u16string>{u"b", u"Alpha", u"c", u""}));
    const Stored alpha = query(key, u"alpha");
    EXPECT_EQ(alpha.type, REG_EXPAND_SZ);
    EXPECT_EQ(alpha.data, sz(u"%HOME%"));
    EXPECT_EQ(query(key, u"C").data.size(), 0u);
    EXPECT_EQ(query(key, u"").data, sz(u"default"));
    EXPECT_EQ(query(key, nullptr).data, sz(u"default"));
    EXPECT_EQ(query(key, u"d").status, ERROR_FILE_NOT_FOUND);

    // Five UTF-16 units without a NUL are 10 bytes, the number the capacity cases below turn on.
    ASSERT_EQ(set(key, u"NoNul", REG_SZ, bytesOf(u"abcde")), ERROR_SUCCESS);
    const Stored noNul = query(key, u"NoNul");
    EXPECT_EQ(noNul.type, REG_SZ);
    EXPECT_EQ(noNul.data, bytesOf(u"abcde")) << "a REG_SZ without its NUL stays so";

    // Capacity rules of RegQueryValueExW.
    struct Case {
        DWORD capacity;
        LSTATUS status;
    };
    // One byte short, an exact fit and room to spare. The size comes back as 10 and the type is
    // filled in each time, even when the data does not fit.
    for (const Case c : {Case{9, ERROR_MORE_DATA}, Case{10, ERROR_SUCCESS}, Case{64, ERROR_SUCCESS}}) {
        SCOPED_TRACE(c.capacity);
        BYTE buffer[64] = {};
        DWORD size = c.capacity;
        DWORD type = 0;
        EXPECT_EQ(RegQueryValueExW(key, u"NoNul", nullptr, &type, buffer, &size), c.status);
        EXPECT_EQ(size, 10u);
        EXPECT_EQ(type, REG_SZ);
    }
    // Without a buffer the call is a size query: a capacity of 0 is then no error, and the size
    // needed is returned.
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExW(key, u"NoNul", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 10u);
}

// Name capacities count characters including the NUL, while data capacities count bytes. The key
// holds one value and one subkey, so index 1 is already past the end for both.
TEST(RegistryValues, EnumerationCapacities)
{
    testenv::useFreshRegistry();
    Key key;
    ASSERT_EQ(create(HKEY_CURRENT_USER, u"Software\\Enum", key), ERROR_SUCCESS);
    ASSERT_EQ(set(key, u"Name", REG_BINARY, {1, 2, 3, 4, 5, 6}), ERROR_SUCCESS);
    Key sub;
    ASSERT_EQ(create(key, u"Child", sub), ERROR_SUCCESS);

    // The two After fields are what the call leaves in its in-out arguments. A name that was
    // written reports 4, its length without the NUL; one that did not fit reports 5, the capacity
    // to offer next time.
    struct Case {
        DWORD nameCapacity;
        DWORD dataCapacity;
        LSTATUS status;
        DWORD nameAfter;
        DWORD dataAfter;
    };
    const Case cases[] = {
        {5, 6, ERROR_SUCCESS, 4, 6},     // exact fit: name plus NUL, data
        {4, 6, ERROR_MORE_DATA, 5, 6},   // no room for the NUL: capacity needed is given
        {5, 5, ERROR_MORE_DATA, 4, 6},   // name written, data needs 6
        {100, 100, ERROR_SUCCESS, 4, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nameCapacity << "/" << c.dataCapacity);
        // Both buffers are as large as the biggest capacity in the table; a larger case would need
        // larger arrays.
        char16_t name[100] = {};
        BYTE data[100] = {};
        // Fresh copies for each case, because the call overwrites both lengths.
        DWORD cchName = c.nameCapacity;
        DWORD cbData = c.dataCapacity;
        DWORD type = 0;
        EXPECT_EQ(RegEnumValueW(key, 0, name, &cchName, nullptr, &type, data, &cbData), c.status);
        EXPECT_EQ(cchName, c.nameAfter);
        EXPECT_EQ(cbData, c.dataAfter);
        if (c.status == ERROR_SUCCESS) {
            EXPECT_EQ(std::u16string(name), u"Name");
            EXPECT_EQ(type, REG_BINARY);
            EXPECT_EQ(std::vector<BYTE>(data, data + 6), (std::vector<BYTE>{1, 2, 3, 4, 5, 6}));
        }
    }
    char16_t name[16];
    DWORD cchName = 16;
    DWORD cbData = 0;
    EXPECT_EQ(RegEnumValueW(key, 0, name, &cchName, nullptr, nullptr, nullptr, &cbData), ERROR_SUCCESS);
    EXPECT_EQ(cbData, 6u) << "size only when no buffer";
    // The call before left the name's length here, so the full capacity is set again; the status
    // then comes from the index and not from a short buffer.
    cchName = 16;
    EXPECT_EQ(RegEnumValueW(key, 1, name, &cchName, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);

    // Child has five letters, so 5 leaves no room for the NUL and 6 fits exactly.
    cchName = 5;
    EXPECT_EQ(RegEnumKeyExW(key, 0, name, &cchName, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
    cchName = 6;
    EXPECT_EQ(RegEnumKeyExW(key, 0, name, &cchName, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(cchName, 5u);
    EXPECT_EQ(std::u16string(name), u"Child");
    // The capacity is still 5 from the previous call, too small for Child, yet the index past the
    // end is what gets reported.
    EXPECT_EQ(RegEnumKeyExW(key, 1, name, &cchName, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
}

// Goes from single values to single keys to whole trees, and keeps handles open across the
// deletions to see what they report afterwards.
TEST(RegistryDelete, ValuesKeysTreesAndDeletedHandles)
{
    testenv::useFreshRegistry();
    Key root, leaf;
    ASSERT_EQ(create(HKEY_CURRENT_USER, u"Software\\Tree", root), ERROR_SUCCESS);
    // Creates Branch on the way to Leaf, which gives Branch the subkey that blocks RegDeleteKeyW
    // below.
    ASSERT_EQ(create(root, u"Branch\\Leaf", leaf), ERROR_SUCCESS);
    ASSERT_EQ(set(root, u"Keep", REG_DWORD, dword(7)), ERROR_SUCCESS);
    ASSERT_EQ(set(root, u"Drop", REG_DWORD, dword(8)), ERROR_SUCCESS);
    ASSERT_EQ(set(leaf, u"Deep", REG_DWORD, dword(9)), ERROR_SUCCESS);

    EXPECT_EQ(RegDeleteValueW(root, u"DROP"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueW(root, u"Drop"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(valueNames(root), std::vector<std::u16string>{u"Keep"});

    EXPECT_EQ(RegDeleteKeyW(root, u"Branch"), ERROR_ACCESS_DENIED) << "has a subkey";
    EXPECT_EQ(RegDeleteKeyW(root, u"Nothing"), ERROR_FILE_NOT_FOUND);
    // An empty path names the root key itself, which cannot be deleted.
    EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, u""), ERROR_ACCESS_DENIED);
    // The refused deletions above must have left the leaf as it was.
    EXPECT_EQ(query(leaf, u"Deep").status, ERROR_SUCCESS);

    ASSERT_EQ(RegDeleteTreeW(root, u"branch"), ERROR_SUCCESS);
    EXPECT_TRUE(subkeyNames(root).empty());
    EXPECT_EQ(RegDeleteTreeW(root, u"branch"), ERROR_FILE_NOT_FOUND);

    // Every use of a handle to a deleted key says so.
    EXPECT_EQ(query(leaf, u"Deep").status, ERROR_KEY_DELETED);
    EXPECT_EQ(set(leaf, u"Deep", REG_DWORD, dword(1)), ERROR_KEY_DELETED);
    char16_t name[16];
    DWORD cch = 16;
    EXPECT_EQ(RegEnumValueW(leaf, 0, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_KEY_DELETED);
    Key child;
    // Creating beneath a deleted key must not bring its path back to life.
    EXPECT_EQ(create(leaf, u"Again", child), ERROR_KEY_DELETED);
    // The same deletion looks different by path: a new open finds no such key, while the old
    // handle reports a deleted one.
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Tree\\Branch", 0, KEY_READ, child.out()),
              ERROR_FILE_NOT_FOUND);

    // With no subkey, the tree call empties the key and keeps it.
    Key another;
    ASSERT_EQ(create(root, u"Another", another), ERROR_SUCCESS);
    ASSERT_EQ(RegDeleteTreeW(root, nullptr), ERROR_SUCCESS);
    EXPECT_TRUE(valueNames(root).empty());
    EXPECT_TRUE(subkeyNames(root).empty());
    // The missing value, and not a deleted key, is reported, which shows that the root handle
    // still refers to a living key.
    EXPECT_EQ(query(root, u"Keep").status, ERROR_FILE_NOT_FOUND);
    Key reopened;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Tree", 0, KEY_READ, reopened.out()), ERROR_SUCCESS);

    // A childless key goes with RegDeleteKeyW; its open handle then reports the deletion.
    ASSERT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, u"Software\\Tree"), ERROR_SUCCESS);
    EXPECT_EQ(query(reopened, u"x").status, ERROR_KEY_DELETED);
}

// Passes arguments, paths and handles that must be refused. Each limit is tried at its longest
// allowed length and one character beyond.
TEST(RegistryBadInput, RefusedWithStatusNeverCrash)
{
    const auto file = testenv::useFreshRegistry();
    Key key;
    ASSERT_EQ(create(HKEY_CURRENT_USER, u"Software\\Bad", key), ERROR_SUCCESS);
    const std::u16string longest(REGISTRY_MAX_KEY_NAME, u'k');
    const std::u16string tooLong(REGISTRY_MAX_KEY_NAME + 1, u'k');
    const std::u16string longestValue(REGISTRY_MAX_VALUE_NAME, u'v');
    const std::u16string tooLongValue(REGISTRY_MAX_VALUE_NAME + 1, u'v');

    struct KeyCase {
        std::u16string path;
        LSTATUS status;
    };
    // The length limit holds for each part of a path, so a valid first part does not rescue a long
    // second one. A doubled or leading backslash makes an empty part and is refused, although one
    // trailing backslash is accepted in the create-or-open test. The \xD800 escape ends at the s,
    // which is not a hex digit.
    const KeyCase keyCases[] = {
        {longest, ERROR_SUCCESS},
        {tooLong, ERROR_INVALID_PARAMETER},
        {u"ok\\" + tooLong, ERROR_INVALID_PARAMETER},
        {u"a\\\\b", ERROR_INVALID_PARAMETER},
        {u"\\leading", ERROR_INVALID_PARAMETER},
        {u"line\nbreak", ERROR_INVALID_PARAMETER},
        {u"lone\xD800surrogate", ERROR_INVALID_PARAMETER},
    };
    for (const KeyCase& c : keyCases) {
        SCOPED_TRACE(c.path.size());
        Key created, opened;
        EXPECT_EQ(create(key, c.path.c_str(), created), c.status);
        // A malformed path gets the same status from opening as from creating; it is not reported
        // as a key that was not found.
        EXPECT_EQ(RegOpenKeyExW(key, c.path.c_str(), 0, KEY_READ, opened.out()),
                  c.status == ERROR_SUCCESS ? ERROR_SUCCESS : c.status);
    }

    EXPECT_EQ(set(key, longestValue.c_str(), REG_DWORD, dword(5)), ERROR_SUCCESS);
    EXPECT_EQ(query(key, longestValue.c_str()).data, dword(5));
    EXPECT_EQ(set(key, tooLongValue.c_str(), REG_DWORD, dword(5)), ERROR_INVALID_PARAMETER);
    // An overlong name is refused when reading and deleting too, not treated as a value that does
    // not exist.
    EXPECT_EQ(query(key, tooLongValue.c_str()).status, ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegDeleteValueW(key, tooLongValue.c_str()), ERROR_INVALID_PARAMETER);
    // Null data is refused here because the length claims 4 bytes.
    EXPECT_EQ(RegSetValueExW(key, u"x", 0, REG_BINARY, nullptr, 4), ERROR_INVALID_PARAMETER);
    BYTE buffer[4];
    // The value x does not exist, as the set above was refused; the missing size pointer is
    // reported ahead of that.
    EXPECT_EQ(RegQueryValueExW(key, u"x", nullptr, nullptr, buffer, nullptr), ERROR_INVALID_PARAMETER);
    // There is nowhere to put the resulting handle, so the call is refused.
    EXPECT_EQ(RegCreateKeyExW(key, u"x", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, nullptr, nullptr),
              ERROR_INVALID_PARAMETER);

    // Handles that are not open.
    HKEY closed = nullptr;
    // A raw HKEY is used so that its value can still be passed around after the close.
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Bad", 0, KEY_READ, &closed), ERROR_SUCCESS);
    ASSERT_EQ(RegCloseKey(closed), ERROR_SUCCESS);
    // A handle already closed, a null one and a number that no open returned all have to give the
    // same status. The casts give the list a single element type.
    for (HKEY bad : {closed, static_cast<HKEY>(nullptr), reinterpret_cast<HKEY>(std::uintptr_t{12345})}) {
        EXPECT_EQ(RegCloseKey(bad), ERROR_INVALID_HANDLE);
        EXPECT_EQ(query(bad, u"x").status, ERROR_INVALID_HANDLE);
        EXPECT_EQ(set(bad, u"x", REG_DWORD, dword(1)), ERROR_INVALID_HANDLE);
    }

    // Access rights of the handle.
    Key readOnly, writeOnly;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Bad", 0, KEY_READ, readOnly.out()), ERROR_SUCCESS);
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Bad", 0, KEY_WRITE, writeOnly.out()), ERROR_SUCCESS);
    EXPECT_EQ(set(readOnly, u"x", REG_DWORD, dword(1)), ERROR_ACCESS_DENIED);
    // This value was set above and exists, so the refusal comes from the handle's rights and not
    // from a missing name.
    EXPECT_EQ(RegDeleteValueW(readOnly, longestValue.c_str()), ERROR_ACCESS_DENIED);
    // KEY_WRITE does not include the right to read values.
    EXPECT_EQ(query(writeOnly, longestValue.c_str()).status, ERROR_ACCESS_DENIED);
    EXPECT_EQ(set(writeOnly, u"x", REG_DWORD, dword(1)), ERROR_SUCCESS);

    // A registry path that is a folder cannot be read or replaced, and is left alone.
    const auto folder = file.parent_path() / "folder.reg";
    std::filesystem::create_directory(folder);
    setenv("WAVORY_REGISTRY", folder.c_str(), 1);
    testing::internal::CaptureStderr();
    // Uses the predefined root, which needs no open, so the failure comes from reading the file
    // itself.
    EXPECT_EQ(query(HKEY_CURRENT_USER, u"x").status, ERROR_CANTREAD);
    EXPECT_EQ(set(HKEY_CURRENT_USER, u"x", REG_DWORD, dword(1)), ERROR_CANTREAD);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot read " + folder.string()), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}
