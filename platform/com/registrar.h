#pragma once
// The standard registration content of an in-process component library, written under
// HKEY_CLASSES_ROOT, and its removal:
//   AppID\{AppID} = application name
//   AppID\<module name>            "AppID" = {AppID}
//   <versioned ProgID> = class description, \CLSID = {CLSID}
//   <ProgID> = class description, \CLSID = {CLSID}, \CurVer = versioned ProgID
//   CLSID\{CLSID} = class description, "AppID" = {AppID}   (replaced whole at registration)
//     \ProgID, \VersionIndependentProgID, \Programmable, \TypeLib = {LIBID}
//     \InprocServer32 = absolute library path, "ThreadingModel"
// plus the type library: TypeLib\{LIBID}\1.0 = type library name, \0\linux = library path,
// \FLAGS = 0, \HELPDIR = library folder. Identifiers are written braced, upper case; string
// values are REG_SZ with their NUL stored. An empty name or a GUID_NULL identifier leaves its keys
// out (a class without AppID, ProgIDs or type library).

#include "platform/com/guid.h"

#include <string>
#include <string_view>

namespace com {

struct ServerRegistration {
    GUID appId{};
    std::u16string_view appName{};          // "Tallyset"
    std::u16string_view moduleName{};       // "Tallyset.DLL"
    CLSID clsid{};
    std::u16string_view classDescription{}; // "EnumAudioEncoder Class"
    std::u16string_view versionedProgId{};  // "Tallyset.EnumAudioEncoder.1"
    std::u16string_view progId{};           // "Tallyset.EnumAudioEncoder"
    GUID typeLibId{};
    std::u16string_view typeLibName{};      // "Tallyset 1.0 Type Library"
    std::u16string_view threadingModel = u"Apartment";
};

// [any thread] Writes every key above; S_OK, or SELFREG_E_CLASS when a key cannot be written.
HRESULT registerServer(const ServerRegistration& reg, const std::u16string& libraryPath);
// [any thread] Removes the class keys and type library, then the AppID keys. The parents AppID,
// CLSID and TypeLib stay; a ProgID or module key that now names another class is left alone, as
// is any other version of the type library. Keys already missing are not an error. S_OK, or
// SELFREG_E_CLASS when a key cannot be removed.
HRESULT unregisterServer(const ServerRegistration& reg);

// Absolute path of the loaded library that contains the given address (dladdr), as UTF-16.
std::u16string modulePathOf(const void* addressInModule);

} // namespace com
