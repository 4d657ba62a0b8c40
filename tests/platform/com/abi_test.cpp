// The binary contract between separately built libraries: structure layouts and vtable slots.
#include "platform/com/automation.h"
#include "platform/com/server.h"
#include "test_interfaces.h"

#include <gtest/gtest.h>

#include <cstddef>

static_assert(sizeof(GUID) == 16);
static_assert(offsetof(GUID, Data1) == 0 && offsetof(GUID, Data2) == 4 && offsetof(GUID, Data3) == 6 &&
              offsetof(GUID, Data4) == 8);
static_assert(sizeof(SAFEARRAYBOUND) == 8);
// cLocks ends at byte 12, and an eight-byte pointer must be aligned to 8, so four bytes of padding
// put pvData at 16. One SAFEARRAYBOUND at 24 then brings the size to 32. These numbers hold for
// 64-bit pointers only.
static_assert(offsetof(SAFEARRAY, cDims) == 0 && offsetof(SAFEARRAY, fFeatures) == 2 &&
              offsetof(SAFEARRAY, cbElements) == 4 && offsetof(SAFEARRAY, cLocks) == 8 &&
              offsetof(SAFEARRAY, pvData) == 16 && offsetof(SAFEARRAY, rgsabound) == 24);
static_assert(sizeof(SAFEARRAY) == 32);
static_assert(sizeof(OLECHAR) == 2 && sizeof(HRESULT) == 4 && sizeof(ULONG) == 4 && sizeof(LONG) == 4);
static_assert(sizeof(IUnknown) == sizeof(void*), "an interface is a vtable pointer and nothing else");

namespace {

class CSlots : public com::ComObject<CSlots, ITestCalc> {
public:
    HRESULT Add(long a, long b, long* sum) override
    {
        *sum = a + b;
        return S_OK;
    }
    HRESULT Echo(BSTR, BSTR*) override { return E_NOTIMPL; }
};

// Calls slot `index` of p's vtable the way a separately compiled caller would.
template <class Fn>
Fn slot(void* p, int index)
{
    // An interface pointer addresses a vtable pointer, so one read yields the slot array. The
    // void* carries no type, so p must already be the exact interface pointer; nothing here
    // adjusts it.
    void** vtable = *static_cast<void***>(p);
    return reinterpret_cast<Fn>(vtable[index]);
}

using QueryInterfaceFn = HRESULT (*)(void*, const IID*, void**);
using AddRefFn = ULONG (*)(void*);
using ReleaseFn = ULONG (*)(void*);

TEST(Abi, IUnknownSlotsAreQueryInterfaceAddRefRelease)
{
    HRESULT hr = E_FAIL;
    // The cast to ITestCalc comes before the conversion to void*, so p holds the address of that
    // interface's vtable pointer.
    void* p = static_cast<ITestCalc*>(CSlots::createInstance(&hr));
    ASSERT_EQ(hr, S_OK);

    // The count runs 1 from creation, 2 here, 3 after the query and back to 2 after releasing
    // found.
    EXPECT_EQ(slot<AddRefFn>(p, 1)(p), 2u);
    void* found = nullptr;
    EXPECT_EQ(slot<QueryInterfaceFn>(p, 0)(p, &ITestCalc::iid, &found), S_OK);
    EXPECT_EQ(found, p);
    EXPECT_EQ(slot<ReleaseFn>(p, 2)(found), 2u);

    using AddFn = HRESULT (*)(void*, long, long, long*);
    long sum = 0;
    // A derived interface's methods follow the three of IUnknown, so Add, the first of ITestCalc,
    // is slot 3.
    EXPECT_EQ(slot<AddFn>(p, 3)(p, 20, 22, &sum), S_OK);
    EXPECT_EQ(sum, 42);

    // These give back the AddRef from slot 1 and then the creation reference.
    EXPECT_EQ(slot<ReleaseFn>(p, 2)(p), 1u);
    EXPECT_EQ(slot<ReleaseFn>(p, 2)(p), 0u);
}

TEST(Abi, ClassFactorySlotsAreCreateInstanceThenLockServer)
{
    void* factory = nullptr;
    ASSERT_EQ(com::classObjectOf<CSlots>(IID_IClassFactory, &factory), S_OK);
    using CreateInstanceFn = HRESULT (*)(void*, IUnknown*, const IID*, void**);
    using LockServerFn = HRESULT (*)(void*, BOOL);

    void* calc = nullptr;
    ASSERT_EQ(slot<CreateInstanceFn>(factory, 3)(factory, nullptr, &ITestCalc::iid, &calc), S_OK);
    ASSERT_NE(calc, nullptr);
    // The lock count belongs to the module and not to this factory, so the test compares it with a
    // value read just before.
    long before = com::ServerModule::instance().lockCount();
    EXPECT_EQ(slot<LockServerFn>(factory, 4)(factory, TRUE), S_OK);
    EXPECT_EQ(com::ServerModule::instance().lockCount(), before + 1);
    EXPECT_EQ(slot<LockServerFn>(factory, 4)(factory, FALSE), S_OK);
    slot<ReleaseFn>(calc, 2)(calc);
    slot<ReleaseFn>(factory, 2)(factory);
}

} // namespace
