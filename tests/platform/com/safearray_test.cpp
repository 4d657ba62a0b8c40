/*
 * Exercises one-dimensional SAFEARRAYs from creation to destruction, and the scope classes that
 * own an array or hold access to its data. The recurring theme is the count in cLocks: each
 * successful access raises it, each unaccess lowers it, and an array can be destroyed only when it
 * is back at zero. The tests push that count to its upper limit, below zero and through several
 * threads at once. They also cover bounds, refused element types and bad arguments.
 */
#include "platform/com/safearray_ptr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

namespace {

TEST(SafeArray, VectorDescribesItself)
{
    struct Case {
        VARTYPE vt;
        UINT size;
    };
    // Pairs of element type and its size in bytes, which the array must work out from the type
    // alone.
    const Case cases[] = {{VT_I1, 1}, {VT_UI1, 1}, {VT_I2, 2}, {VT_I4, 4}, {VT_UI4, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vt);
        SAFEARRAY* a = SafeArrayCreateVector(c.vt, 0, 2048);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(SafeArrayGetDim(a), 1u);
        EXPECT_EQ(SafeArrayGetElemsize(a), c.size);
        EXPECT_EQ(SafeArrayElementCount(a), 2048u);
        VARTYPE vt = VT_EMPTY;
        EXPECT_EQ(SafeArrayGetVartype(a, &vt), S_OK);
        EXPECT_EQ(vt, c.vt);
        // Starts at -1, a value neither bound should have, so a call that writes nothing is
        // noticed.
        LONG lower = -1, upper = -1;
        EXPECT_EQ(SafeArrayGetLBound(a, 1, &lower), S_OK);
        EXPECT_EQ(SafeArrayGetUBound(a, 1, &upper), S_OK);
        EXPECT_EQ(lower, 0);
        EXPECT_EQ(upper, 2047);
        // Dimensions are numbered from 1, so for a vector both 0 and 2 lie outside the range.
        EXPECT_EQ(SafeArrayGetLBound(a, 0, &lower), DISP_E_BADINDEX);
        EXPECT_EQ(SafeArrayGetUBound(a, 2, &upper), DISP_E_BADINDEX);

        void* data = nullptr;
        ASSERT_EQ(SafeArrayAccessData(a, &data), S_OK);
        std::vector<char> zeros(2048 * c.size, 0);
        EXPECT_EQ(std::memcmp(data, zeros.data(), zeros.size()), 0) << "zero-filled";
        EXPECT_EQ(SafeArrayUnaccessData(a), S_OK);
        EXPECT_EQ(SafeArrayDestroy(a), S_OK);
    }
}

TEST(SafeArray, BoundsFollowTheLowerBound)
{
    // The upper bound is inclusive: -5 + 10 - 1 = 4.
    SAFEARRAY* a = SafeArrayCreateVector(VT_UI1, -5, 10);
    ASSERT_NE(a, nullptr);
    LONG lower = 0, upper = 0;
    SafeArrayGetLBound(a, 1, &lower);
    SafeArrayGetUBound(a, 1, &upper);
    EXPECT_EQ(lower, -5);
    EXPECT_EQ(upper, 4);
    EXPECT_EQ(SafeArrayDestroy(a), S_OK);

    SAFEARRAY* empty = SafeArrayCreateVector(VT_I1, 0, 0);
    ASSERT_NE(empty, nullptr);
    // With no elements the same sum gives 0 + 0 - 1 = -1, so an upper bound below the lower one
    // marks an empty array.
    SafeArrayGetUBound(empty, 1, &upper);
    EXPECT_EQ(upper, -1);
    EXPECT_EQ(SafeArrayElementCount(empty), 0u);
    EXPECT_EQ(SafeArrayDestroy(empty), S_OK);
}

TEST(SafeArray, UnsupportedOrOversizedArraysAreNotMade)
{
    EXPECT_EQ(SafeArrayCreateVector(VT_BSTR, 0, 4), nullptr);
    EXPECT_EQ(SafeArrayCreateVector(VT_EMPTY, 0, 4), nullptr);
    // 0x40000001 elements of 4 bytes need 0x100000004 bytes. Cut to 32 bits that would be 4, so
    // the size must be checked before it is narrowed.
    EXPECT_EQ(SafeArrayCreateVector(VT_I4, 0, 0x40000001u), nullptr) << "more than 4 GiB of data";
}

TEST(SafeArray, DestroyWhileAccessedFailsAndKeepsTheArray)
{
    SAFEARRAY* a = SafeArrayCreateVector(VT_I1, 0, 16);
    ASSERT_NE(a, nullptr);
    void* first = nullptr;
    void* second = nullptr;
    // Two accesses to the same data yield the same pointer but count separately, so two unaccesses
    // are needed before the array can go.
    ASSERT_EQ(SafeArrayAccessData(a, &first), S_OK);
    ASSERT_EQ(SafeArrayAccessData(a, &second), S_OK);
    EXPECT_EQ(first, second);
    std::memcpy(first, "0123456789abcdef", 16);

    EXPECT_EQ(SafeArrayDestroy(a), DISP_E_ARRAYISLOCKED);
    EXPECT_EQ(SafeArrayUnaccessData(a), S_OK);
    EXPECT_EQ(SafeArrayDestroy(a), DISP_E_ARRAYISLOCKED) << "one access still open";
    EXPECT_EQ(std::memcmp(second, "0123456789abcdef", 16), 0) << "the kept array is intact";
    EXPECT_EQ(SafeArrayUnaccessData(a), S_OK);

    // The count is already zero here; the extra call must fail without changing it, or the destroy
    // below would be refused.
    EXPECT_EQ(SafeArrayUnaccessData(a), E_UNEXPECTED) << "more unaccesses than accesses";
    EXPECT_EQ(SafeArrayDestroy(a), S_OK);
}

// The scope owners end exactly what they began: the access before the array, a failed access
// ends nothing, and a nested access leaves the outer one open.
TEST(SafeArray, ScopedAccessEndsOnceAndBeforeTheOwnerDestroys)
{
    SAFEARRAY* raw = SafeArrayCreateVector(VT_I2, 0, 8);
    ASSERT_NE(raw, nullptr);
    {
        // Locals are destroyed in reverse order, so declaring the owner first makes the access end
        // before the array is destroyed. Swapped, the destroy would meet an open access and be
        // refused.
        const com::SafeArrayPtr owner(raw);
        const com::SafeArrayAccess outer(raw);
        ASSERT_TRUE(outer);
        EXPECT_EQ(outer.status(), S_OK);
        // 8 elements of 2 bytes each.
        EXPECT_EQ(outer.byteSize(), 16u);
        {
            const com::SafeArrayAccess inner(raw);
            EXPECT_EQ(inner.data(), outer.data());
        }
        EXPECT_EQ(SafeArrayDestroy(raw), DISP_E_ARRAYISLOCKED) << "the outer access is still open";
        // The nested access has gone, and the refused destroy did not touch the count, so just the
        // outer access remains.
        EXPECT_EQ(raw->cLocks, 1u);
    }

    const com::SafeArrayAccess none(nullptr);
    EXPECT_FALSE(none);
    EXPECT_EQ(none.status(), E_INVALIDARG);
    EXPECT_EQ(none.data(), nullptr);
    EXPECT_EQ(none.byteSize(), 0u);

    const com::SafeArrayPtr full(SafeArrayCreateVector(VT_UI1, 0, 1));
    void* data = nullptr;
    // Raises the count to its limit by hand, so the scoped access that follows is refused.
    for (int i = 0; i < 65535; ++i)
        ASSERT_EQ(SafeArrayAccessData(full.get(), &data), S_OK);
    {
        const com::SafeArrayAccess refused(full.get());
        EXPECT_FALSE(refused);
        EXPECT_EQ(refused.status(), E_UNEXPECTED);
    }
    EXPECT_EQ(full->cLocks, 65535u) << "a refused access ends nothing";
    // These accesses have no scope object, so they must be ended here, before the owner destroys
    // the array at the end of the test.
    for (int i = 0; i < 65535; ++i)
        ASSERT_EQ(SafeArrayUnaccessData(full.get()), S_OK);
}

TEST(SafeArray, AccessCountHasThePlatformLimit)
{
    SAFEARRAY* a = SafeArrayCreateVector(VT_UI1, 0, 1);
    ASSERT_NE(a, nullptr);
    void* data = nullptr;
    for (int i = 0; i < 65535; ++i)
        ASSERT_EQ(SafeArrayAccessData(a, &data), S_OK) << i;
    EXPECT_EQ(SafeArrayAccessData(a, &data), E_UNEXPECTED);
    // The pointer still held the address from the last good call, so null shows that a refused
    // access clears it.
    EXPECT_EQ(data, nullptr);
    for (int i = 0; i < 65535; ++i)
        ASSERT_EQ(SafeArrayUnaccessData(a), S_OK) << i;
    EXPECT_EQ(SafeArrayDestroy(a), S_OK);
}

TEST(SafeArray, AccessCountingIsSafeAcrossThreads)
{
    SAFEARRAY* a = SafeArrayCreateVector(VT_I1, 0, 2048);
    ASSERT_NE(a, nullptr);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // Each thread ends only the accesses it was granted. Four threads make 80,000 pairs in
        // all, yet at most four are open at once, far from the limit; a lost update would show as
        // a wrong count at the end.
        threads.emplace_back([a] {
            for (int i = 0; i < 20000; ++i) {
                void* data = nullptr;
                if (SafeArrayAccessData(a, &data) == S_OK)
                    SafeArrayUnaccessData(a);
            }
        });
    }
    for (auto& t : threads)
        t.join();
    // Read directly from the descriptor, which is sound only because the threads have been joined.
    EXPECT_EQ(a->cLocks, 0u);
    EXPECT_EQ(SafeArrayDestroy(a), S_OK);
}

TEST(SafeArray, BadArgumentsGetCodesNotCrashes)
{
    void* data = nullptr;
    EXPECT_EQ(SafeArrayAccessData(nullptr, &data), E_INVALIDARG);
    EXPECT_EQ(SafeArrayUnaccessData(nullptr), E_INVALIDARG);
    // Destroying null is a successful no-op, whereas the access calls treat null as an error.
    EXPECT_EQ(SafeArrayDestroy(nullptr), S_OK);
    EXPECT_EQ(SafeArrayElementCount(nullptr), 0u);

    SAFEARRAY* a = SafeArrayCreateVector(VT_I1, 0, 4);
    EXPECT_EQ(SafeArrayAccessData(a, nullptr), E_INVALIDARG);
    EXPECT_EQ(SafeArrayGetVartype(a, nullptr), E_INVALIDARG);
    EXPECT_EQ(SafeArrayDestroy(a), S_OK);

    // A descriptor the runtime did not make is not its to free.
    char bytes[4] = {};
    // Filled in by hand on the stack to look like a valid four-byte vector. Freeing it would hand
    // stack memory to the allocator, so the call must recognise that it did not create it.
    SAFEARRAY foreign{};
    foreign.cDims = 1;
    foreign.cbElements = 1;
    foreign.pvData = bytes;
    foreign.rgsabound[0].cElements = 4;
    EXPECT_EQ(SafeArrayDestroy(&foreign), E_INVALIDARG);
    EXPECT_EQ(foreign.pvData, bytes);
}

} // namespace
