/*
 * Keeps a one-dimensional array in a single zeroed heap block that holds a type prefix, the
 * descriptor and the elements, so one free releases everything. Creation fills in the descriptor
 * and the query functions read it back. The lock count in the descriptor ties access to lifetime:
 * a successful access raises it, the matching end lowers it, and destruction is refused until it
 * is back at zero.
 */
#include "platform/com/automation.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

constexpr USHORT FADF_HAVEVARTYPE = 0x0080;
constexpr USHORT FADF_CREATEVECTOR = 0x2000;
// The platform allows this many simultaneous accesses of one array.
constexpr ULONG kMaxLocks = 65535;
// The element type sits in the four bytes just before the descriptor, as on the platform; the
// prefix is 16 bytes so the descriptor keeps its natural alignment.
constexpr std::size_t kPrefix = 16;

struct ElementType {
    VARTYPE vt;
    ULONG size;
};

constexpr ElementType kElementTypes[] = {
    {VT_I1, 1}, {VT_UI1, 1}, {VT_I2, 2}, {VT_I4, 4}, {VT_UI4, 4},
};

// Returns 0 for a type missing from the table, which SafeArrayCreateVector turns into a null
// result.
ULONG elementSize(VARTYPE vt)
{
    for (const ElementType& t : kElementTypes)
        if (t.vt == vt)
            return t.size;
    return 0;
}

unsigned char* blockOf(SAFEARRAY* array) { return reinterpret_cast<unsigned char*>(array) - kPrefix; }

DWORD& vartypeSlot(SAFEARRAY* array)
{
    return *reinterpret_cast<DWORD*>(reinterpret_cast<unsigned char*>(array) - sizeof(DWORD));
}

bool ownedVector(SAFEARRAY* array)
{
    return array && array->cDims == 1 && (array->fFeatures & FADF_CREATEVECTOR);
}

std::atomic_ref<ULONG> locksOf(SAFEARRAY* array) { return std::atomic_ref<ULONG>(array->cLocks); }

} // namespace

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lowerBound, ULONG cElements)
{
    ULONG size = elementSize(vt);
    if (size == 0)
        return nullptr;
    // The 64-bit product cannot wrap: 0x40000000 elements of 4 bytes give 0x100000000, which the
    // limit rejects, where 32 bits would give 0.
    std::uint64_t dataBytes = std::uint64_t{cElements} * size;
    if (dataBytes > std::numeric_limits<std::uint32_t>::max())
        return nullptr;
    // An empty vector still gets its prefix and descriptor; pvData then points just past them.
    std::size_t total = kPrefix + sizeof(SAFEARRAY) + static_cast<std::size_t>(dataBytes);
    auto* block = static_cast<unsigned char*>(std::calloc(1, total));
    if (!block)
        return nullptr;
    auto* array = reinterpret_cast<SAFEARRAY*>(block + kPrefix);
    array->cDims = 1;
    array->fFeatures = FADF_HAVEVARTYPE | FADF_CREATEVECTOR;
    array->cbElements = size;
    array->cLocks = 0;
    array->pvData = block + kPrefix + sizeof(SAFEARRAY);
    array->rgsabound[0].cElements = cElements;
    array->rgsabound[0].lLbound = lowerBound;
    vartypeSlot(array) = vt;
    return array;
}

HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data)
{
    if (!array || !data)
        return E_INVALIDARG;
    auto locks = locksOf(array);
    // fetch_add returns the count before this access, so 65535 means the limit was already reached
    // and the increment is taken back.
    if (locks.fetch_add(1) >= kMaxLocks) {
        locks.fetch_sub(1);
        *data = nullptr;
        return E_UNEXPECTED;
    }
    *data = array->pvData;
    return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* array)
{
    if (!array)
        return E_INVALIDARG;
    auto locks = locksOf(array);
    ULONG current = locks.load();
    // A failed exchange reloads current, so zero is tested again before each attempt and the
    // unsigned count never wraps.
    do {
        if (current == 0)
            return E_UNEXPECTED;
    } while (!locks.compare_exchange_weak(current, current - 1));
    return S_OK;
}

HRESULT SafeArrayDestroy(SAFEARRAY* array)
{
    if (!array)
        return S_OK;
    // blockOf is only meaningful for an array laid out by SafeArrayCreateVector, so this test must
    // come before the free.
    if (!ownedVector(array))
        return E_INVALIDARG;
    if (locksOf(array).load() != 0)
        return DISP_E_ARRAYISLOCKED;
    std::free(blockOf(array));
    return S_OK;
}

HRESULT SafeArrayGetVartype(SAFEARRAY* array, VARTYPE* vt)
{
    if (!array || !vt)
        return E_INVALIDARG;
    if (!(array->fFeatures & FADF_HAVEVARTYPE))
        return E_INVALIDARG;
    *vt = static_cast<VARTYPE>(vartypeSlot(array));
    return S_OK;
}

HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dim, LONG* bound)
{
    if (!array || !bound)
        return E_INVALIDARG;
    // Dimensions count from 1 and are stored in reverse: with cDims 2, dimension 1 reads
    // rgsabound[1].
    if (dim < 1 || dim > array->cDims)
        return DISP_E_BADINDEX;
    *bound = array->rgsabound[array->cDims - dim].lLbound;
    return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dim, LONG* bound)
{
    if (!array || !bound)
        return E_INVALIDARG;
    if (dim < 1 || dim > array->cDims)
        return DISP_E_BADINDEX;
    // Lower bound 0 with 5 elements gives 4; with no elements it gives -1, one below the lower
    // bound.
    const SAFEARRAYBOUND& b = array->rgsabound[array->cDims - dim];
    *bound = static_cast<LONG>(static_cast<std::int64_t>(b.lLbound) + b.cElements - 1);
    return S_OK;
}

UINT SafeArrayGetDim(SAFEARRAY* array)
{
    return array ? array->cDims : 0;
}

UINT SafeArrayGetElemsize(SAFEARRAY* array)
{
    return array ? array->cbElements : 0;
}

ULONG SafeArrayElementCount(SAFEARRAY* array)
{
    if (!array || array->cDims == 0)
        return 0;
    std::uint64_t count = 1;
    for (USHORT i = 0; i < array->cDims; ++i)
        count *= array->rgsabound[i].cElements;
    return static_cast<ULONG>(count);
}
