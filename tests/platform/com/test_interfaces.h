#pragma once
// Interfaces of the test component library and of the in-process test classes.

#include "platform/com/automation.h"
#include "platform/com/unknown.h"

struct ITestCalc : IUnknown {
    COM_INTERFACE_IID("6B1A1C52-0D51-4A57-9F0E-2C0D7E3A9B01");
    // slot 3
    virtual HRESULT Add(long a, long b, long* sum) = 0;
    // slot 4. *copy receives a new BSTR owned by the caller.
    virtual HRESULT Echo(BSTR text, BSTR* copy) = 0;
};

struct ITestNamed : IUnknown {
    COM_INTERFACE_IID("6B1A1C52-0D51-4A57-9F0E-2C0D7E3A9B02");
    // slot 3. *name receives a new BSTR owned by the caller.
    virtual HRESULT GetName(BSTR* name) = 0;
};

struct ITestDual : IDispatch {
    COM_INTERFACE_IID("6B1A1C52-0D51-4A57-9F0E-2C0D7E3A9B03");
    using base_interface = IDispatch;
    // slot 7
    virtual HRESULT Ping(long* answer) = 0;
};

// An identifier no test class answers.
inline constexpr IID IID_ITestNobody = com::guidLiteral("6B1A1C52-0D51-4A57-9F0E-2C0D7E3A9BFF");
