/*
 * Drives activation from the registry through the library loader and class factory to a working
 * object. Each fixture test starts with a fresh registry in which the test component is
 * registered, and adds broken registrations by hand where it needs them. Objects are then
 * requested through CoCreateInstance or CoGetClassObject, and the tests check the result code, the
 * output pointer and the text kept by lastActivationError. The unload tests instead ask the
 * component itself whether anything still holds it. Thread initialisation is tested separately,
 * without the fixture.
 */
#include "platform/com/activation.h"
#include "platform/com/comptr.h"
#include "platform/base/utf.h"
#include "registry_probe.h"
#include "support/test_environment.h"
#include "test_component_ids.h"
#include "test_interfaces.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <fstream>
#include <thread>
#include <vector>

namespace {

using com::ComPtr;

std::u16string classKey(REFCLSID clsid)
{
    // The GUID is written in braces, giving keys of the form
    // CLSID\{9E3D7A10-5C4B-4F1E-8A2D-1B7C6E5F4B01}.
    return u"CLSID\\" + com::formatGuidBraced(clsid);
}

// Registers a class by hand with whatever library path a case needs.
void registerPath(REFCLSID clsid, const std::u16string& path)
{
    // A failed ASSERT returns from this helper only; the calling test carries on and meets the
    // missing entry later.
    ASSERT_TRUE(probe::writeString(classKey(clsid) + u"\\InprocServer32", nullptr, path));
}

class Activation : public testing::Test {
protected:
    void SetUp() override
    {
        // The fresh registry has to come first, because regsvr writes the component's class
        // entries into whichever registry is current.
        testenv::useFreshRegistry();
        m_library = testenv::library("wavory_test_component");
        ASSERT_EQ(testenv::regsvr(m_library), 0);
    }

    // The test library's own DllCanUnloadNow, reached without going through the runtime.
    HRESULT libraryCanUnloadNow()
    {
        // RTLD_NOLOAD yields a handle only when the library is already mapped, so this helper
        // cannot load it by itself and hide a failed activation.
        void* handle = dlopen(m_library.c_str(), RTLD_NOW | RTLD_NOLOAD);
        EXPECT_NE(handle, nullptr) << "the library is loaded";
        if (!handle)
            return E_FAIL;
        // The call through fn comes after dlclose, so the pointer is valid only while another
        // reference, such as the runtime's own, keeps the library mapped.
        auto fn = reinterpret_cast<HRESULT (*)()>(dlsym(handle, "DllCanUnloadNow"));
        dlclose(handle); // balances this lookup only
        return fn ? fn() : E_FAIL;
    }

    std::filesystem::path m_library;
};

TEST_F(Activation, CreatesARegisteredClassAndItsObjectsWork)
{
    ComPtr<ITestCalc> calc;
    ASSERT_EQ(CoCreateInstance(CLSID_TestCalc, nullptr, CLSCTX_INPROC_SERVER, ITestCalc::iid, calc.putVoid()), S_OK);
    ASSERT_TRUE(calc);
    long sum = 0;
    EXPECT_EQ(calc->Add(40, 2, &sum), S_OK);
    EXPECT_EQ(sum, 42);

    // A BSTR made in the component and freed here, embedded NULs intact.
    const char16_t text[] = u"a\0b";
    // The length is passed explicitly because a scan for the terminator would stop after the first
    // character.
    BSTR in = SysAllocStringLen(text, 3);
    BSTR out = nullptr;
    ASSERT_EQ(calc->Echo(in, &out), S_OK);
    EXPECT_EQ(SysStringLen(out), 3u);
    EXPECT_EQ(std::u16string(out, 3), std::u16string(text, 3));
    SysFreeString(in);
    SysFreeString(out);

    // This asks the same object for its second interface. The resulting pointer holds its own
    // reference, apart from the one in calc.
    auto named = calc.as<ITestNamed>();
    ASSERT_TRUE(named);
    BSTR name = nullptr;
    EXPECT_EQ(named->GetName(&name), S_OK);
    EXPECT_EQ(std::u16string(name), u"TestCalc");
    SysFreeString(name);
    EXPECT_TRUE(com::lastActivationError().empty());
}

TEST_F(Activation, LoadsTheLibraryOncePerProcess)
{
    // Read before any activation in this test. Four threads making ten objects each, plus the one
    // at the end, are 41 activations that may add one library between them.
    const std::size_t before = com::loadedLibraryCount();
    std::vector<std::thread> threads;
    // Each thread writes only its own element, so no lock is needed. Only failures are stored, so
    // a later success cannot overwrite an earlier error.
    std::vector<HRESULT> results(4, S_OK);
    for (std::size_t t = 0; t < results.size(); ++t) {
        threads.emplace_back([&results, t] {
            for (int i = 0; i < 10; ++i) {
                ITestNamed* named = nullptr;
                // CLSCTX_ALL includes the in-process bit, so a class that has only an
                // InprocServer32 entry still qualifies.
                HRESULT hr = CoCreateInstance(CLSID_TestInner, nullptr, CLSCTX_ALL, ITestNamed::iid,
                                              reinterpret_cast<void**>(&named));
                if (FAILED(hr))
                    results[t] = hr;
                if (named)
                    named->Release();
            }
        });
    }
    for (auto& t : threads)
        t.join();
    for (HRESULT hr : results)
        EXPECT_EQ(hr, S_OK);
    ComPtr<ITestCalc> calc;
    ASSERT_EQ(CoCreateInstance(CLSID_TestCalc, nullptr, CLSCTX_INPROC_SERVER, ITestCalc::iid, calc.putVoid()), S_OK);
    EXPECT_EQ(com::loadedLibraryCount(), before + 1);
}

TEST_F(Activation, EachFailureHasItsOwnCode)
{
    auto dir = testenv::makeTempDir("activation");
    auto textFile = dir / "not-a-library.so";
    std::ofstream(textFile) << "plain text, no ELF header\n";
    const CLSID missingFile = com::guidLiteral("9E3D7A10-5C4B-4F1E-8A2D-1B7C6E5F4B01");
    const CLSID notElf = com::guidLiteral("9E3D7A10-5C4B-4F1E-8A2D-1B7C6E5F4B02");
    const CLSID relative = com::guidLiteral("9E3D7A10-5C4B-4F1E-8A2D-1B7C6E5F4B03");
    const CLSID notServed = com::guidLiteral("9E3D7A10-5C4B-4F1E-8A2D-1B7C6E5F4B04");
    const CLSID noServerKey = com::guidLiteral("9E3D7A10-5C4B-4F1E-8A2D-1B7C6E5F4B05");
    // The file missing.so is not created, so this entry names a path inside an existing directory
    // with nothing there.
    registerPath(missingFile, *base::toUtf16((dir / "missing.so").string()));
    registerPath(notElf, *base::toUtf16(textFile.string()));
    registerPath(relative, u"libwavory_test_component.so");
    // This library loads and has its entry point but does not know the class id, so the refusal
    // comes from the library and not from the loader.
    registerPath(notServed, *base::toUtf16(m_library.string()));
    // The class key exists but has no InprocServer32 below it, which must give the same code as a
    // class with no key.
    ASSERT_TRUE(probe::writeString(classKey(noServerKey), nullptr, u"description only"));
    // Registration succeeds for this library, so its case gets past the registry and the load and
    // fails only when DllGetClassObject is looked up.
    ASSERT_EQ(testenv::regsvr(testenv::library("wavory_test_no_factory")), 0);

    struct Case {
        const char* what;
        CLSID clsid;
        DWORD clsctx;
        IID iid;
        HRESULT expected;
    };
    const Case cases[] = {
        {"class not registered", com::guidLiteral("9E3D7A10-5C4B-4F1E-8A2D-1B7C6E5F4BFF"), CLSCTX_INPROC_SERVER,
         IID_IUnknown, REGDB_E_CLASSNOTREG},
        {"class key without InprocServer32", noServerKey, CLSCTX_INPROC_SERVER, IID_IUnknown, REGDB_E_CLASSNOTREG},
        {"only a local server asked for", CLSID_TestCalc, CLSCTX_LOCAL_SERVER, IID_IUnknown, REGDB_E_CLASSNOTREG},
        {"library file missing", missingFile, CLSCTX_INPROC_SERVER, IID_IUnknown, E_LOADFAILED},
        {"file is not a library", notElf, CLSCTX_INPROC_SERVER, IID_IUnknown, E_LOADFAILED},
        {"path not absolute", relative, CLSCTX_INPROC_SERVER, IID_IUnknown, E_LOADFAILED},
        {"library without DllGetClassObject", CLSID_TestNoFactory, CLSCTX_INPROC_SERVER, IID_IUnknown,
         E_ENTRYPOINTMISSING},
        {"library does not serve the class", notServed, CLSCTX_INPROC_SERVER, IID_IUnknown,
         CLASS_E_CLASSNOTAVAILABLE},
        {"object refuses the interface", CLSID_TestCalc, CLSCTX_INPROC_SERVER, IID_ITestNobody, E_NOINTERFACE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting from a non-null value shows that a failed call clears the output pointer; a
        // null start would pass even if the call left it alone.
        void* p = reinterpret_cast<void*>(0x1);
        EXPECT_EQ(CoCreateInstance(c.clsid, nullptr, c.clsctx, c.iid, &p), c.expected);
        EXPECT_EQ(p, nullptr);
        EXPECT_FALSE(com::lastActivationError().empty());
        p = reinterpret_cast<void*>(0x1);
        // E_NOINTERFACE arises when the finished object is queried. The class object for that
        // class can still be obtained, so the case has no matching CoGetClassObject failure.
        if (c.expected != E_NOINTERFACE) {
            EXPECT_EQ(CoGetClassObject(c.clsid, c.clsctx, nullptr, IID_IClassFactory, &p), c.expected);
            EXPECT_EQ(p, nullptr);
        }
    }
    // With nowhere to store a result the call must report E_POINTER, even though the class is
    // registered and creatable.
    EXPECT_EQ(CoCreateInstance(CLSID_TestCalc, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, nullptr), E_POINTER);
}

TEST_F(Activation, LoaderWordsReachTheDiagnostic)
{
    const CLSID notElf = com::guidLiteral("9E3D7A10-5C4B-4F1E-8A2D-1B7C6E5F4B02");
    auto textFile = testenv::makeTempDir("activation") / "plain.so";
    std::ofstream(textFile) << "text";
    registerPath(notElf, *base::toUtf16(textFile.string()));
    void* p = nullptr;
    ASSERT_EQ(CoCreateInstance(notElf, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &p), E_LOADFAILED);
    // The message has to name both the file that failed to load and the class being activated, so
    // that a bad registration can be traced from the text alone.
    std::string why = com::lastActivationError();
    EXPECT_NE(why.find(textFile.string()), std::string::npos) << why;
    EXPECT_NE(why.find("{9E3D7A10-5C4B-4F1E-8A2D-1B7C6E5F4B02}"), std::string::npos) << why;
}

TEST_F(Activation, AggregationIsRefusedOrGrantedByTheClass)
{
    ComPtr<ITestCalc> outer;
    ASSERT_EQ(CoCreateInstance(CLSID_TestCalc, nullptr, CLSCTX_INPROC_SERVER, ITestCalc::iid, outer.putVoid()), S_OK);

    void* p = reinterpret_cast<void*>(0x1);
    // TestCalc does not support aggregation, so a non-null outer object is refused even when
    // IUnknown is requested.
    EXPECT_EQ(CoCreateInstance(CLSID_TestCalc, outer.get(), CLSCTX_INPROC_SERVER, IID_IUnknown, &p),
              CLASS_E_NOAGGREGATION);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(CoCreateInstance(CLSID_TestInner, outer.get(), CLSCTX_INPROC_SERVER, ITestNamed::iid, &p),
              CLASS_E_NOAGGREGATION) << "aggregation asks for IUnknown only";
    EXPECT_EQ(p, nullptr);

    // This pointer is the inner object's own IUnknown, which does not delegate to the outer
    // object. Whoever aggregates holds it to control the inner object's lifetime and to reach its
    // interfaces.
    IUnknown* inner = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_TestInner, outer.get(), CLSCTX_INPROC_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(&inner)),
              S_OK);
    ITestNamed* named = nullptr;
    ASSERT_EQ(inner->QueryInterface(ITestNamed::iid, reinterpret_cast<void**>(&named)), S_OK);
    // The aggregated interface answers IUnknown with the outer object's identity.
    ComPtr<IUnknown> identity;
    ASSERT_EQ(named->QueryInterface(IID_IUnknown, identity.putVoid()), S_OK);
    EXPECT_EQ(identity.get(), static_cast<IUnknown*>(outer.get()));
    // The reference behind named counts on the outer object, so releasing it leaves the inner
    // count at 1 and the next Release reaches 0. It goes first because named points into the inner
    // object and would dangle afterwards.
    named->Release();
    EXPECT_EQ(inner->Release(), 0u);
}

TEST_F(Activation, DllCanUnloadNowCountsObjectsAndLocksAndLibraryStaysLoaded)
{
    ComPtr<IClassFactory> factory;
    ASSERT_EQ(CoGetClassObject(CLSID_TestCalc, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, factory.putVoid()),
              S_OK);
    EXPECT_EQ(libraryCanUnloadNow(), S_FALSE) << "a held class object";

    ComPtr<ITestCalc> first;
    ComPtr<ITestNamed> second;
    ASSERT_EQ(factory->CreateInstance(nullptr, ITestCalc::iid, first.putVoid()), S_OK);
    ASSERT_EQ(factory->CreateInstance(nullptr, ITestNamed::iid, second.putVoid()), S_OK);
    EXPECT_EQ(factory->LockServer(TRUE), S_OK);
    // Dropping the factory does not undo its LockServer call. With the factory and the first
    // object gone, the second object and the lock remain.
    factory.reset();
    first.reset();
    EXPECT_EQ(libraryCanUnloadNow(), S_FALSE) << "one object left";
    second.reset();
    EXPECT_EQ(libraryCanUnloadNow(), S_FALSE) << "the server lock";

    // The lock is counted for the library and not for the factory that took it, so a newly fetched
    // class object can release it.
    ASSERT_EQ(CoGetClassObject(CLSID_TestCalc, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, factory.putVoid()),
              S_OK);
    factory->LockServer(FALSE);
    factory.reset();
    EXPECT_EQ(libraryCanUnloadNow(), S_OK);

    // Freeing unused libraries never unmaps one: objects made afterwards still work.
    CoFreeUnusedLibraries();
    // S_OK here also shows the library is still mapped, since the helper looks it up with
    // RTLD_NOLOAD.
    EXPECT_EQ(libraryCanUnloadNow(), S_OK);
    ComPtr<ITestCalc> later;
    ASSERT_EQ(CoCreateInstance(CLSID_TestCalc, nullptr, CLSCTX_INPROC_SERVER, ITestCalc::iid, later.putVoid()), S_OK);
    long sum = 0;
    EXPECT_EQ(later->Add(1, 2, &sum), S_OK);
    EXPECT_EQ(sum, 3);
}

TEST_F(Activation, UnregisteredClassIsNoLongerCreatable)
{
    // The second argument turns the call into unregistration. Creation must follow the registry's
    // current state: refused now, and working again once the library is registered anew.
    ASSERT_EQ(testenv::regsvr(m_library, true), 0);
    void* p = nullptr;
    EXPECT_EQ(CoCreateInstance(CLSID_TestCalc, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &p), REGDB_E_CLASSNOTREG);
    ASSERT_EQ(testenv::regsvr(m_library), 0);
    EXPECT_EQ(CoCreateInstance(CLSID_TestCalc, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &p), S_OK);
    static_cast<IUnknown*>(p)->Release();
}

TEST(Apartment, InitialisationIsCountedPerThread)
{
    ASSERT_FALSE(com::isThreadInitialized());
    // The first call opens the count, the second raises it to 2 and returns S_FALSE. The third
    // asks for another mode, is refused and adds nothing, so two CoUninitialize calls balance all
    // three.
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), RPC_E_CHANGED_MODE);
    std::thread([] {
        EXPECT_FALSE(com::isThreadInitialized()) << "another thread starts uninitialised";
        // The multithreaded mode is accepted here although the parent thread is apartment
        // threaded, because mode and count belong to the thread.
        EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        CoUninitialize();
    }).join();
    CoUninitialize();
    EXPECT_TRUE(com::isThreadInitialized()) << "one initialisation still open";
    CoUninitialize();
    EXPECT_FALSE(com::isThreadInitialized());
    CoUninitialize(); // unbalanced: ignored
    // S_OK, as for a first initialisation, shows that the surplus CoUninitialize did not push the
    // count below zero.
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    CoUninitialize();
}

} // namespace
