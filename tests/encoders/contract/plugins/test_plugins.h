/*
 * Holds, as compile-time constants, what sets the two plug-ins apart. The encoder class takes its
 * default interface, its strings and its two switches from here, while the plug-in's entry points
 * pass server and entry to registration. The tests read the same constants to build the registry
 * contents and names they expect, so a value changed here changes both sides.
 */
#pragma once
// Identities of the two test encoder plug-ins (libtest_encoder_alpha.so, libtest_encoder_beta.so),
// shared by the plug-ins and the tests that check what they register.

#include "encoders/contract/registration.h"
#include "platform/com/unknown.h"

namespace testplugin {

struct Alpha {
    // Adds no methods to IDispatch. Its identifier is the first half of the list entry, the
    // interface asked for at creation.
    struct DefaultInterface : IDispatch {
        COM_INTERFACE_IID("21AC2D04-69A6-478E-95AD-299D273750FD");
        using base_interface = IDispatch;
    };
    static constexpr CLSID clsid = com::guidLiteral("8791083C-0A24-4966-AD45-9B78B4355552");
    static constexpr const char16_t* displayName = u"Alpha Test Encoder";
    static constexpr const char16_t* extension = u".alpha";
    static constexpr bool offersSetup = true;
    static constexpr bool opensOutput = true;
    static constexpr com::ServerRegistration server{
        .appId = com::guidLiteral("008FE92F-5998-4C15-A33D-5146DB304DF5"),
        .appName = u"TestEncoderAlpha",
        .moduleName = u"TestEncoderAlpha.DLL",
        .clsid = clsid,
        .classDescription = u"AlphaEncoder Class",
        .versionedProgId = u"TestEncoderAlpha.AlphaEncoder.1",
        .progId = u"TestEncoderAlpha.AlphaEncoder",
        .typeLibId = com::guidLiteral("046C07AB-2B02-4DD2-BD6A-E04825D6267E"),
        .typeLibName = u"TestEncoderAlpha 1.0 Type Library",
    };
    // Uses the same clsid as server, so the list entry names the class that gets registered. It
    // must follow DefaultInterface and clsid, which its initialiser reads.
    static constexpr encoders::EncoderEntry entry{u"AlphaEnc", DefaultInterface::iid, clsid};
};

// Both plug-ins are registered side by side in one registry, so no identifier, program name or
// entry name may repeat Alpha's.
struct Beta {
    struct DefaultInterface : IDispatch {
        COM_INTERFACE_IID("B218B744-B96B-4562-B18D-3F98B1D0B6D3");
        using base_interface = IDispatch;
    };
    static constexpr CLSID clsid = com::guidLiteral("CC3C96FD-FB29-44EB-964D-BB9F3592C2F2");
    static constexpr const char16_t* displayName = u"Beta Test Encoder";
    static constexpr const char16_t* extension = u".beta";
    static constexpr bool offersSetup = false;
    // Open fails, and WriteStream then returns S_OK without writing.
    static constexpr bool opensOutput = false;
    static constexpr com::ServerRegistration server{
        .appId = com::guidLiteral("6F0DD503-38DE-4A1E-AFB9-38183091CEC8"),
        .appName = u"TestEncoderBeta",
        .moduleName = u"TestEncoderBeta.DLL",
        .clsid = clsid,
        .classDescription = u"BetaEncoder Class",
        .versionedProgId = u"TestEncoderBeta.BetaEncoder.1",
        .progId = u"TestEncoderBeta.BetaEncoder",
        .typeLibId = com::guidLiteral("BDFB97C9-989E-49BF-A7BB-D23BA36D5210"),
        .typeLibName = u"TestEncoderBeta 1.0 Type Library",
    };
    static constexpr encoders::EncoderEntry entry{u"BetaEnc", DefaultInterface::iid, clsid};
};

} // namespace testplugin
