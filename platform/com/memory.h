#pragma once
// The task allocator: memory that one module allocates and another frees (media type format
// blocks, strings handed out through out-parameters). One allocator in the shared runtime.

#include "platform/types/basic_types.h"

// [any thread] Null when out of memory. cb 0 gives a valid, freeable block.
void* CoTaskMemAlloc(std::size_t cb);
// [any thread] As realloc; null block allocates, the old block survives a failure.
void* CoTaskMemRealloc(void* block, std::size_t cb);
// [any thread] Frees a block of this allocator; null is ignored.
void CoTaskMemFree(void* block);
