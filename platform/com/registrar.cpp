#include "platform/com/registrar.h"

#include "platform/base/path_parts.h"
#include "platform/base/utf.h"
#include "platform/registry/key_handle.h"
#include "platform/registry/registry.h"

#include <dlfcn.h>
#include <link.h>

#include <climits>
#include <cstdlib>
#include <vector>

namespace com {
namespace {

// Collects the first failure of a run of registry writes.
class Writer {
public:
    // Creates path and, when name is given or value non-empty, sets a REG_SZ value with its NUL.
    void setString(const std::u16string& path, const char16_t* name, std::u16string_view value)
    {
        registry::KeyHandle key;
        LSTATUS status = RegCreateKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                         KEY_WRITE, nullptr, key.put(), nullptr);
        if (status == ERROR_SUCCESS) {
            std::u16string data(value);
            status = RegSetValueExW(key.get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                                    static_cast<DWORD>((data.size() + 1) * sizeof(char16_t)));
        }
        note(status);
    }
    void createKey(const std::u16string& path)
    {
        registry::KeyHandle key;
        note(RegCreateKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE,
                             nullptr, key.put(), nullptr));
    }
    // A key already missing is not a failure.
    void deleteTree(const std::u16string& path)
    {
        LSTATUS status = RegDeleteTreeW(HKEY_CLASSES_ROOT, path.c_str());
        if (status != ERROR_FILE_NOT_FOUND)
            note(status);
    }
    HRESULT result() const { return m_ok ? S_OK : SELFREG_E_CLASS; }
    void note(LSTATUS status)
    {
        if (status != ERROR_SUCCESS)
            m_ok = false;
    }
    bool m_ok = true;
};

// The default value of a key under HKEY_CLASSES_ROOT; empty when missing.
std::u16string readString(const std::u16string& path, const char16_t* name)
{
    registry::KeyHandle key;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, key.put()) != ERROR_SUCCESS)
        return {};
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExW(key.get(), name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ)
        return {};
    std::vector<BYTE> data(size);
    if (RegQueryValueExW(key.get(), name, nullptr, &type, data.data(), &size) != ERROR_SUCCESS)
        return {};
    std::u16string text(reinterpret_cast<const char16_t*>(data.data()), size / sizeof(char16_t));
    return text.substr(0, text.find(u'\0'));
}

bool keyExists(const std::u16string& path)
{
    registry::KeyHandle key;
    return RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, key.put()) == ERROR_SUCCESS;
}

bool hasSubKeys(const std::u16string& path)
{
    registry::KeyHandle key;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, key.put()) != ERROR_SUCCESS)
        return false;
    char16_t name[REGISTRY_MAX_KEY_NAME + 1];
    DWORD cch = REGISTRY_MAX_KEY_NAME + 1;
    return RegEnumKeyExW(key.get(), 0, name, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_NO_MORE_ITEMS;
}

// The library's folder without its last '/' ("/" for the root); empty when the path has none.
std::u16string folderOf(std::u16string_view path)
{
    std::u16string_view folder = base::folderWithSlash(path);
    if (folder.size() > 1)
        folder.remove_suffix(1);
    return std::u16string(folder);
}

constexpr std::u16string_view kTypeLibVersion = u"1.0";

std::u16string typeLibKey(const ServerRegistration& reg)
{
    return u"TypeLib\\" + formatGuidBraced(reg.typeLibId);
}

// Braced identifiers compared as identifiers, so the case they were written in does not matter.
bool sameBracedGuid(std::u16string_view text, REFGUID guid)
{
    if (text.size() != 38 || text.front() != u'{' || text.back() != u'}')
        return false;
    return parseGuid(text.substr(1, 36)) == guid;
}

// A ProgID is ours to remove only while it still names our class (or names none).
bool progIdIsOurs(std::u16string_view progId, REFCLSID clsid)
{
    std::u16string named = readString(std::u16string(progId) + u"\\CLSID", nullptr);
    return named.empty() || sameBracedGuid(named, clsid);
}

} // namespace

HRESULT registerServer(const ServerRegistration& reg, const std::u16string& libraryPath)
{
    // Readers see the old registration or the new one, never the class key half rewritten.
    registry::ChangeBatch batch;
    Writer w;
    const std::u16string clsid = formatGuidBraced(reg.clsid);
    const std::u16string appId = formatGuidBraced(reg.appId);
    const bool hasAppId = reg.appId != GUID_NULL;
    const bool hasTypeLib = reg.typeLibId != GUID_NULL;

    if (hasAppId) {
        w.setString(u"AppID\\" + appId, nullptr, reg.appName);
        if (!reg.moduleName.empty())
            w.setString(u"AppID\\" + std::u16string(reg.moduleName), u"AppID", appId);
    }
    if (!reg.versionedProgId.empty()) {
        std::u16string key(reg.versionedProgId);
        w.setString(key, nullptr, reg.classDescription);
        w.setString(key + u"\\CLSID", nullptr, clsid);
    }
    if (!reg.progId.empty()) {
        std::u16string key(reg.progId);
        w.setString(key, nullptr, reg.classDescription);
        w.setString(key + u"\\CLSID", nullptr, clsid);
        if (!reg.versionedProgId.empty())
            w.setString(key + u"\\CurVer", nullptr, reg.versionedProgId);
    }

    // The class key is replaced whole, so nothing of an older registration survives.
    const std::u16string classKey = u"CLSID\\" + clsid;
    w.deleteTree(classKey);
    w.setString(classKey, nullptr, reg.classDescription);
    if (hasAppId)
        w.setString(classKey, u"AppID", appId);
    if (!reg.versionedProgId.empty())
        w.setString(classKey + u"\\ProgID", nullptr, reg.versionedProgId);
    if (!reg.progId.empty())
        w.setString(classKey + u"\\VersionIndependentProgID", nullptr, reg.progId);
    w.createKey(classKey + u"\\Programmable");
    w.setString(classKey + u"\\InprocServer32", nullptr, libraryPath);
    w.setString(classKey + u"\\InprocServer32", u"ThreadingModel", reg.threadingModel);

    if (hasTypeLib) {
        const std::u16string libId = formatGuidBraced(reg.typeLibId);
        w.setString(classKey + u"\\TypeLib", nullptr, libId);
        const std::u16string versionKey = typeLibKey(reg) + u"\\" + std::u16string(kTypeLibVersion);
        w.deleteTree(versionKey);
        w.setString(versionKey, nullptr, reg.typeLibName);
        w.setString(versionKey + u"\\0\\linux", nullptr, libraryPath);
        w.setString(versionKey + u"\\FLAGS", nullptr, u"0");
        w.setString(versionKey + u"\\HELPDIR", nullptr, folderOf(libraryPath));
    }
    w.note(batch.end());
    return w.result();
}

HRESULT unregisterServer(const ServerRegistration& reg)
{
    registry::ChangeBatch batch;
    Writer w;
    const std::u16string clsid = formatGuidBraced(reg.clsid);
    const std::u16string appId = formatGuidBraced(reg.appId);

    w.deleteTree(u"CLSID\\" + clsid);
    for (std::u16string_view progId : {reg.versionedProgId, reg.progId})
        if (!progId.empty() && progIdIsOurs(progId, reg.clsid))
            w.deleteTree(std::u16string(progId));
    if (reg.typeLibId != GUID_NULL) {
        w.deleteTree(typeLibKey(reg) + u"\\" + std::u16string(kTypeLibVersion));
        // Other versions of the same type library are not ours to remove.
        if (keyExists(typeLibKey(reg)) && !hasSubKeys(typeLibKey(reg)))
            w.deleteTree(typeLibKey(reg));
    }
    if (reg.appId != GUID_NULL) {
        w.deleteTree(u"AppID\\" + appId);
        if (!reg.moduleName.empty()) {
            std::u16string moduleKey = u"AppID\\" + std::u16string(reg.moduleName);
            std::u16string named = readString(moduleKey, u"AppID");
            if (named.empty() || sameBracedGuid(named, reg.appId))
                w.deleteTree(moduleKey);
        }
    }
    w.note(batch.end());
    return w.result();
}

std::u16string modulePathOf(const void* addressInModule)
{
    Dl_info info{};
    link_map* map = nullptr;
    if (!dladdr1(addressInModule, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) || !map)
        return {};
    // The main program has no name of its own in the loader's list; the kernel knows its path.
    const char* name = map->l_name[0] ? map->l_name : "/proc/self/exe";
    char resolved[PATH_MAX];
    if (!realpath(name, resolved))
        return {};
    return *base::toUtf16(resolved);
}

} // namespace com
