#pragma once
// Self-registration of Wavory's component libraries (static library wavory_encoder_registration).
//
// The register and unregister work of every Wavory component library (com::thisLibrary,
// platform/com/component_library.h) is one call here. audio_encoder.h shows a plug-in's lines.
//
//   component (the enumerator):  registerComponent(kServer)   / unregisterComponent(kServer)
//   encoder plug-in:             one line declares the whole library:
//       const com::ComponentLibrary com::thisLibrary = encoders::encoderPluginLibrary<CMyEncoder, kMyPlugin>();
//
// The library path written to InprocServer32 is that of the library this code is linked into,
// so a library registers itself wherever regsvr loaded it from.

#include "platform/com/component_library.h"
#include "platform/com/registrar.h"
#include "platform/com/server.h"

#include <string>
#include <string_view>

namespace encoders {

// A plug-in's entry in the encoder list (EncoderRegistryKey under HKEY_CURRENT_USER).
struct EncoderEntry {
    std::u16string_view valueName; // "LameEnc": keeps plug-ins apart; never changes
    IID defaultInterface;          // asked for when the enumerator creates the class
    CLSID clsid;
};

// "<default interface> <class>": both 36 characters, lower case, no braces, one space.
std::u16string encoderEntryData(const EncoderEntry& entry);

// [any thread] The standard registration content and type library entry (com::registerServer)
// for this library. Returns that result.
HRESULT registerComponent(const com::ServerRegistration& server);
// [any thread] Removes what registerComponent wrote (com::unregisterServer); returns its result.
HRESULT unregisterComponent(const com::ServerRegistration& server);

// [any thread] registerComponent, then the encoder list entry: EncoderRegistryKey is created
// when missing and the value replaced, REG_SZ, NUL stored. The entry is written even when the
// standard registration failed; a failure to write it is not reported. Returns the result of
// the standard registration.
HRESULT registerEncoderPlugin(const com::ServerRegistration& server, const EncoderEntry& entry);
// [any thread] unregisterComponent, then removes the plug-in's own entry value, so that no entry
// is left whose class is gone (the enumerator's caller stops at the first entry that fails and
// would lose every plug-in listed after it). Other values and the key itself stay. Returns the
// result of the standard unregistration.
HRESULT unregisterEncoderPlugin(const com::ServerRegistration& server, const EncoderEntry& entry);

// Everything an encoder plug-in library says about itself.
struct EncoderPlugin {
    com::ServerRegistration server;
    EncoderEntry entry;
};

template <class Encoder, const EncoderPlugin& plugin>
inline constexpr com::ClassEntry encoderPluginClasses[1] = {{plugin.server.clsid, com::classObjectOf<Encoder>}};

// The library of one encoder plug-in: it serves Encoder, registers with registerEncoderPlugin and
// unregisters with unregisterEncoderPlugin. plugin must have static storage.
template <class Encoder, const EncoderPlugin& plugin>
constexpr com::ComponentLibrary encoderPluginLibrary()
{
    return com::ComponentLibrary{
        .classes = encoderPluginClasses<Encoder, plugin>,
        .registerServer = [] { return registerEncoderPlugin(plugin.server, plugin.entry); },
        .unregisterServer = [] { return unregisterEncoderPlugin(plugin.server, plugin.entry); },
    };
}

} // namespace encoders
