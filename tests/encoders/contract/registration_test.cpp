// Self-registration through regsvr into an empty registry file: exactly the standard keys, the
// type library entry and, for a plug-in, one encoder list value; unregistration takes them away.

#include "component_test.h"
#include "encoders/contract/registration.h"
#include "plugins/test_plugins.h"
#include "platform/base/utf.h"
#include "registry_dump.h"

#include <algorithm>
#include <filesystem>

using testplugin::Alpha;
using testplugin::Beta;
using Lines = std::vector<std::string>;

namespace {

std::string braced(REFGUID guid) { return *base::toUtf8(com::formatGuidBraced(guid)); }
std::string text(std::u16string_view s) { return *base::toUtf8(s); }
// The expected text ends in a visible backslash and zero for the stored terminator, so a value
// written without its NUL would not match.
std::string sz(const std::string& s) { return "sz:" + s + "\\0"; }

// What is always there once anything was registered, and stays after unregistration.
const Lines parents = {
    "Software",
    "Software\\Classes",
    "Software\\Classes\\AppID",
    "Software\\Classes\\CLSID",
    "Software\\Classes\\TypeLib",
};
// Appears with the first plug-in registered and stays, empty, after the last one is unregistered.
const Lines encoderListKey = {"Software\\Quorvane Technology", "Software\\Quorvane Technology\\AudioEncoder"};

// The registration table of one library, as it must appear under HKEY_CLASSES_ROOT.
Lines serverLines(const com::ServerRegistration& s, const std::filesystem::path& library)
{
    const std::string classes = "Software\\Classes\\";
    const std::string appId = classes + "AppID\\" + braced(s.appId);
    // The module name is a second key under AppID, whose value leads back to the identifier.
    const std::string module = classes + "AppID\\" + text(s.moduleName);
    // Both program names lead to the class identifier; the one without a version also names the
    // current version through CurVer.
    const std::string versioned = classes + text(s.versionedProgId);
    const std::string progId = classes + text(s.progId);
    const std::string clsid = classes + "CLSID\\" + braced(s.clsid);
    const std::string typeLib = classes + "TypeLib\\" + braced(s.typeLibId);
    // A line with a key alone requires the key to exist, which is all that is expected of
    // Programmable. A line with a bar requires a value, where @ is the key's default value. The
    // order here is free, since sorted() arranges the lines before they are compared.
    return {
        appId,
        appId + " | @ = " + sz(text(s.appName)),
        module,
        module + " | AppID = " + sz(braced(s.appId)),
        versioned,
        versioned + " | @ = " + sz(text(s.classDescription)),
        versioned + "\\CLSID",
        versioned + "\\CLSID | @ = " + sz(braced(s.clsid)),
        progId,
        progId + " | @ = " + sz(text(s.classDescription)),
        progId + "\\CLSID",
        progId + "\\CLSID | @ = " + sz(braced(s.clsid)),
        progId + "\\CurVer",
        progId + "\\CurVer | @ = " + sz(text(s.versionedProgId)),
        clsid,
        clsid + " | @ = " + sz(text(s.classDescription)),
        clsid + " | AppID = " + sz(braced(s.appId)),
        clsid + "\\ProgID",
        clsid + "\\ProgID | @ = " + sz(text(s.versionedProgId)),
        clsid + "\\VersionIndependentProgID",
        clsid + "\\VersionIndependentProgID | @ = " + sz(text(s.progId)),
        clsid + "\\Programmable",
        clsid + "\\InprocServer32",
        clsid + "\\InprocServer32 | @ = " + sz(library.string()),
        clsid + "\\InprocServer32 | ThreadingModel = " + sz("Apartment"),
        clsid + "\\TypeLib",
        clsid + "\\TypeLib | @ = " + sz(braced(s.typeLibId)),
        typeLib,
        typeLib + "\\1.0",
        typeLib + "\\1.0 | @ = " + sz(text(s.typeLibName)),
        typeLib + "\\1.0\\0",
        typeLib + "\\1.0\\0\\linux",
        typeLib + "\\1.0\\0\\linux | @ = " + sz(library.string()),
        typeLib + "\\1.0\\FLAGS",
        typeLib + "\\1.0\\FLAGS | @ = " + sz("0"),
        typeLib + "\\1.0\\HELPDIR",
        typeLib + "\\1.0\\HELPDIR | @ = " + sz(library.parent_path().string()),
    };
}

// The data is a parameter, so a test can spell it out as a literal instead of taking it from the
// function that the plug-in's registration is built on.
std::string entryLine(const encoders::EncoderEntry& entry, const std::string& data)
{
    return "Software\\Quorvane Technology\\AudioEncoder | " + text(entry.valueName) + " = " + sz(data);
}

// Joins the groups into the complete expected registry. Since the tests compare it with the whole
// dump, a surplus key fails as surely as a missing one.
Lines sorted(std::initializer_list<Lines> parts)
{
    Lines all;
    for (const Lines& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    // Sorts by plain string comparison; the dump is compared as it comes, so it must be in the
    // same order.
    std::sort(all.begin(), all.end());
    return all;
}

} // namespace

// Adds no set-up, so each test starts from an empty registry and registers what it needs itself.
class RegistrationTest : public ComponentTest {};

TEST_F(RegistrationTest, PluginWritesItsTableAndOneEntryAndRegisteringAgainChangesNothing)
{
    const auto library = testenv::library("test_encoder_alpha");
    // Both identifiers bare, lower case, one space; the stored size counts the NUL.
    const std::string data = "21ac2d04-69a6-478e-95ad-299d273750fd 8791083c-0a24-4966-ad45-9b78b4355552";
    const Lines expected =
        sorted({parents, serverLines(Alpha::server, library), encoderListKey, {entryLine(Alpha::entry, data)}});

    registerLibrary("test_encoder_alpha");
    EXPECT_EQ(regtest::dumpCurrentUser(), expected);
    // The second registration must write the same values over the old ones; a second list entry or
    // a changed value would show in the dump.
    registerLibrary("test_encoder_alpha");
    EXPECT_EQ(regtest::dumpCurrentUser(), expected);
}

TEST_F(RegistrationTest, UnregisteringAPluginRemovesItsKeysAndItsEntryOnly)
{
    registerLibrary("test_encoder_alpha");
    registerLibrary("test_encoder_beta");
    const std::string betaData = text(encoders::encoderEntryData(Beta::entry));

    // The two plug-ins share the list key, so Alpha's value has to go while the key and Beta's
    // value stay.
    unregisterLibrary("test_encoder_alpha");
    EXPECT_EQ(regtest::dumpCurrentUser(),
              sorted({parents, serverLines(Beta::server, testenv::library("test_encoder_beta")), encoderListKey,
                      {entryLine(Beta::entry, betaData)}}));

    unregisterLibrary("test_encoder_beta");
    // With both gone, the shared parents and the empty list key are all that is left.
    EXPECT_EQ(regtest::dumpCurrentUser(), sorted({parents, encoderListKey}));
}

// An entry left behind by an unregistered plug-in would fail Next, and the main program, which
// stops at the first failing Next, would no longer see the plug-ins listed after it.
TEST_F(RegistrationTest, PluginsListedAfterAnUnregisteredOneAreStillOffered)
{
    // The enumerator is itself a registered class; without this, createEnumerator would have
    // nothing to create.
    registerLibrary("tallyset");
    registerLibrary("test_encoder_alpha");
    registerLibrary("test_encoder_beta");
    unregisterLibrary("test_encoder_alpha");

    auto enumerator = createEnumerator();
    ASSERT_TRUE(enumerator);
    unsigned long size = 0;
    EXPECT_EQ(enumerator->GetSize(&size), S_OK);
    // Two plug-ins were registered and one was taken out, so an entry left behind would give 2.
    EXPECT_EQ(size, 1u);
    com::ComPtr<IAudioEncoder> first;
    // Alpha was registered first, so a leftover entry of it would be met by this call, and Beta
    // would not be the first offered.
    ASSERT_EQ(enumerator->Next(first.put()), S_OK);
    EXPECT_EQ(displayNameOf(first.get()), Beta::displayName);
}

TEST_F(RegistrationTest, EnumeratorRegistersNoEntry)
{
    const auto library = testenv::library("tallyset");
    // The enumerator's table is written out in full here and goes through the same serverLines as
    // the plug-ins, so both kinds of library must produce the same layout.
    const com::ServerRegistration tallyset{
        .appId = com::guidLiteral("3FA47F11-C694-4B80-9CB1-12072AFBFC68"),
        .appName = u"Tallyset",
        .moduleName = u"Tallyset.DLL",
        .clsid = CLSID_EnumAudioEncoder,
        .classDescription = u"EnumAudioEncoder Class",
        .versionedProgId = u"Tallyset.EnumAudioEncoder.1",
        .progId = u"Tallyset.EnumAudioEncoder",
        .typeLibId = LIBID_TallysetLib,
        .typeLibName = u"Tallyset 1.0 Type Library",
    };
    registerLibrary("tallyset");
    // encoderListKey is left out on purpose: registering the enumerator must not even create the
    // empty list key.
    EXPECT_EQ(regtest::dumpCurrentUser(), sorted({parents, serverLines(tallyset, library)}));
    unregisterLibrary("tallyset");
    EXPECT_EQ(regtest::dumpCurrentUser(), sorted({parents}));
}

// A plug-in registered with the helper is offered by the enumerator, created from the path its
// registration names.
TEST_F(RegistrationTest, RegisteredPluginIsOfferedOnce)
{
    registerLibrary("tallyset");
    registerLibrary("test_encoder_beta");
    // The value name is the same both times, so the second registration replaces the entry and the
    // size stays 1.
    registerLibrary("test_encoder_beta");
    auto enumerator = createEnumerator();
    unsigned long size = 0;
    EXPECT_EQ(enumerator->GetSize(&size), S_OK);
    EXPECT_EQ(size, 1u);
    com::ComPtr<IAudioEncoder> encoder;
    ASSERT_EQ(enumerator->Next(encoder.put()), S_OK);
    EXPECT_EQ(displayNameOf(encoder.get()), Beta::displayName);
    // One entry gives one encoder, so the second call is already at the end.
    EXPECT_EQ(enumerator->Next(encoder.put()), E_FAIL);
}
