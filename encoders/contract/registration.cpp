/*
 * Writes and removes the registry content of a component library, alone or together with its value
 * in the encoder list. The two plug-in calls run the component call and the list edit inside one
 * change batch, and the outcome of ending that batch decides whether the component result is
 * passed on. The text of a list value comes from encoderEntryData, in the order that
 * tallyset::splitEntry and the enumerator read back.
 */
#include "encoders/contract/registration.h"

#include "encoders/contract/audio_encoder.h"
#include "platform/registry/registry.h"

namespace encoders {
namespace {

// Any address inside this code lies in the library that links it: that library's own path.
std::u16string thisLibraryPath()
{
    return com::modulePathOf(reinterpret_cast<const void*>(&thisLibraryPath));
}

void writeEncoderEntry(const EncoderEntry& entry)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, EncoderRegistryKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    const std::u16string data = encoderEntryData(entry);
    // In bytes with the NUL: two 36-character ids and a space are 73 characters, so (73 + 1) * 2 =
    // 148.
    const auto bytes = static_cast<DWORD>((data.size() + 1) * sizeof(char16_t));
    // valueName is a view without a promised NUL, hence the copied string.
    RegSetValueExW(key, std::u16string(entry.valueName).c_str(), 0, REG_SZ,
                   reinterpret_cast<const BYTE*>(data.c_str()), bytes);
    RegCloseKey(key);
}

void removeEncoderEntry(const EncoderEntry& entry)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, EncoderRegistryKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return;
    RegDeleteValueW(key, std::u16string(entry.valueName).c_str());
    RegCloseKey(key);
}

} // namespace

std::u16string encoderEntryData(const EncoderEntry& entry)
{
    return com::formatGuidBare(entry.defaultInterface) + u" " + com::formatGuidBare(entry.clsid);
}

HRESULT registerComponent(const com::ServerRegistration& server)
{
    const std::u16string path = thisLibraryPath();
    // Without a path nothing is written.
    if (path.empty())
        return SELFREG_E_CLASS;
    return com::registerServer(server, path);
}

HRESULT unregisterComponent(const com::ServerRegistration& server)
{
    return com::unregisterServer(server);
}

HRESULT registerEncoderPlugin(const com::ServerRegistration& server, const EncoderEntry& entry)
{
    // One change of the file: no reader sees the plug-in half registered.
    registry::ChangeBatch batch;
    const HRESULT hr = registerComponent(server);
    writeEncoderEntry(entry);
    // A batch that fails to end replaces even a successful hr.
    return batch.end() == ERROR_SUCCESS ? hr : SELFREG_E_CLASS;
}

HRESULT unregisterEncoderPlugin(const com::ServerRegistration& server, const EncoderEntry& entry)
{
    registry::ChangeBatch batch;
    const HRESULT hr = unregisterComponent(server);
    removeEncoderEntry(entry);
    return batch.end() == ERROR_SUCCESS ? hr : SELFREG_E_CLASS;
}

} // namespace encoders
