#pragma once
// Whole reads and writes on a file descriptor: the system may take or give fewer bytes than asked
// or be interrupted by a signal; these go on until all is done or a real error comes.
// Outcomes are 0 for success, else the errno value that stopped them (ENOSPC when the system
// accepted no byte at all). Nothing here owns the descriptor (see unique_fd.h).

#include <cstddef>
#include <cstdint>
#include <string>

namespace base {

// [any thread] Writes all of data at the descriptor's position. 0 or the errno value; some bytes
// may have been written before a failure.
int writeAll(int fd, const void* data, std::size_t size);
// [any thread] Writes all of data at offset (pwrite: the descriptor's position is unchanged).
// 0 or the errno value.
int writeAllAt(int fd, const void* data, std::size_t size, std::uint64_t offset);
// [any thread] Appends everything from the descriptor's position to its end to text. 0 or the
// errno value; text then holds what was read before the failure.
int readAll(int fd, std::string& text);
// [any thread] Copies everything from the descriptor from's position to its end to to's position.
// 0 or the errno value; part may have been copied before a failure.
int copyAll(int from, int to);

} // namespace base
