/*
 * Builds and frees length-prefixed strings on the C heap. Both allocating functions turn a
 * character count into bytes and go through one helper, which writes the prefix, the characters
 * and the NUL. The length queries read the prefix back instead of scanning, and freeing steps back
 * from the characters to the start of the block, so a pointer from any other source must not be
 * passed in.
 */
#include "platform/com/automation.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace {

// The block is [4 bytes padding][4-byte byte length][characters][NUL]; the BSTR points at the
// characters, so they stay 8-byte aligned like the platform's.
constexpr std::size_t kHeader = 8;
// Leaves room for the header and the NUL, so the whole block size, and with it the length prefix,
// fits in 32 bits.
constexpr std::uint64_t kMaxBytes = std::numeric_limits<std::uint32_t>::max() - kHeader - sizeof(OLECHAR);

std::uint32_t* lengthSlot(BSTR text)
{
    return reinterpret_cast<std::uint32_t*>(reinterpret_cast<unsigned char*>(text) - sizeof(std::uint32_t));
}

BSTR allocateBytes(const void* data, std::uint64_t bytes)
{
    if (bytes > kMaxBytes)
        return nullptr;
    auto* block = static_cast<unsigned char*>(std::malloc(kHeader + bytes + sizeof(OLECHAR)));
    if (!block)
        return nullptr;
    auto* text = reinterpret_cast<BSTR>(block + kHeader);
    *lengthSlot(text) = static_cast<std::uint32_t>(bytes);
    if (data)
        std::memcpy(block + kHeader, data, bytes);
    else
        std::memset(block + kHeader, 0, bytes);
    std::memset(block + kHeader + bytes, 0, sizeof(OLECHAR));
    return text;
}

} // namespace

BSTR SysAllocString(const OLECHAR* text)
{
    if (!text)
        return nullptr;
    std::size_t len = std::char_traits<OLECHAR>::length(text);
    return allocateBytes(text, std::uint64_t{len} * sizeof(OLECHAR));
}

BSTR SysAllocStringLen(const OLECHAR* text, UINT len)
{
    return allocateBytes(text, std::uint64_t{len} * sizeof(OLECHAR));
}

void SysFreeString(BSTR text)
{
    if (text)
        std::free(reinterpret_cast<unsigned char*>(text) - kHeader);
}

UINT SysStringLen(BSTR text)
{
    return text ? *lengthSlot(text) / sizeof(OLECHAR) : 0;
}

UINT SysStringByteLen(BSTR text)
{
    return text ? *lengthSlot(text) : 0;
}
