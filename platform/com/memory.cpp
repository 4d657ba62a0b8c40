/*
 * Wraps the C heap; zero sizes become one byte, since realloc to zero may free.
 */
#include "platform/com/memory.h"

#include <cstdlib>

void* CoTaskMemAlloc(std::size_t cb)
{
    return std::malloc(cb ? cb : 1);
}

void* CoTaskMemRealloc(void* block, std::size_t cb)
{
    return std::realloc(block, cb ? cb : 1);
}

void CoTaskMemFree(void* block)
{
    std::free(block);
}
