// A small component library for the activation and registration tests.
#include "platform/com/registrar.h"
#include "platform/com/component_library.h"
#include "test_component_ids.h"
#include "test_interfaces.h"

namespace {

// Serves the calculator and naming interfaces from one object. Each method checks its out-pointer
// before doing any work, so a null pointer yields E_POINTER and nothing is allocated that could
// leak.
class CTestCalc : public com::ComObject<CTestCalc, ITestCalc, ITestNamed> {
public:
    HRESULT Add(long a, long b, long* sum) override
    {
        if (!sum)
            return E_POINTER;
        *sum = a + b;
        return S_OK;
    }
    // The copy is made here and freed by the caller: BSTRs cross modules through one allocator.
    HRESULT Echo(BSTR text, BSTR* copy) override
    {
        if (!copy)
            return E_POINTER;
        // The length is passed explicitly, so embedded NULs survive the copy. A null BSTR has
        // length 0 and comes back as a new empty string, not as null.
        BSTR made = SysAllocStringLen(text, SysStringLen(text));
        // The caller's pointer is written only after the allocation has succeeded, so on
        // E_OUTOFMEMORY *copy keeps its earlier value.
        if (!made)
            return E_OUTOFMEMORY;
        *copy = made;
        return S_OK;
    }
    HRESULT GetName(BSTR* name) override
    {
        if (!name)
            return E_POINTER;
        *name = SysAllocString(u"TestCalc");
        // Unlike Echo, a failed allocation here has already set *name to null.
        return *name ? S_OK : E_OUTOFMEMORY;
    }
};

class CTestInner : public com::ComObject<CTestInner, ITestNamed> {
public:
    // This flag is the opt-in for being created inside an outer object; CTestCalc does not declare
    // it.
    static constexpr bool aggregatable = true;
    HRESULT GetName(BSTR* name) override
    {
        if (!name)
            return E_POINTER;
        *name = SysAllocString(u"TestInner");
        return *name ? S_OK : E_OUTOFMEMORY;
    }
};

const com::ClassEntry kClasses[] = {
    {CLSID_TestCalc, &com::classObjectOf<CTestCalc>},
    {CLSID_TestInner, &com::classObjectOf<CTestInner>},
};

// Both entries share one AppID and one type library, so the second registration writes the same
// shared keys again. TestCalc names no threading model and relies on the default, while TestInner
// asks for Both.
const com::ServerRegistration kRegistrations[] = {
    {
        .appId = APPID_TestComponent,
        .appName = u"WavoryTestComponent",
        .moduleName = u"WavoryTestComponent.DLL",
        .clsid = CLSID_TestCalc,
        .classDescription = u"TestCalc Class",
        .versionedProgId = u"WavoryTest.TestCalc.1",
        .progId = u"WavoryTest.TestCalc",
        .typeLibId = LIBID_TestComponent,
        .typeLibName = u"WavoryTestComponent 1.0 Type Library",
    },
    {
        .appId = APPID_TestComponent,
        .appName = u"WavoryTestComponent",
        .moduleName = u"WavoryTestComponent.DLL",
        .clsid = CLSID_TestInner,
        .classDescription = u"TestInner Class",
        .versionedProgId = u"WavoryTest.TestInner.1",
        .progId = u"WavoryTest.TestInner",
        .typeLibId = LIBID_TestComponent,
        .typeLibName = u"WavoryTestComponent 1.0 Type Library",
        .threadingModel = u"Both",
    },
};

} // namespace

const com::ComponentLibrary com::thisLibrary{
    .classes = kClasses,
    .registerServer = [] {
        const std::u16string path = com::thisLibraryPath();
        HRESULT result = S_OK;
        // A failure does not end the loop: the remaining classes are still registered, and the
        // last failing code is returned. If the first entry fails and the second succeeds, the
        // result is still the first one's error.
        for (const auto& reg : kRegistrations)
            if (HRESULT hr = com::registerServer(reg, path); FAILED(hr))
                result = hr;
        return result;
    },
    .unregisterServer = [] {
        HRESULT result = S_OK;
        // Same rule as for registering: carry on past a failure, so one bad entry does not leave
        // the other class behind.
        for (const auto& reg : kRegistrations)
            if (HRESULT hr = com::unregisterServer(reg); FAILED(hr))
                result = hr;
        return result;
    },
};
