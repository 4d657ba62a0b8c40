#pragma once
// An output file being written: created or truncated by path, written in order or at an offset,
// every failure remembered (the first errno kept) so a file that lost data is never left behind
// looking finished, and removable by the object that created it, but only when it is a regular
// file (never a device such as /dev/full). Used by one thread at a time.

#include "platform/base/unique_fd.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace base {

class OutputFile {
public:
    OutputFile() = default;
    // Closes; the file stays.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Creates or truncates path (UTF-8) for writing. False when it cannot (error() says why).
    bool open(const std::string& path);
    bool isOpen() const { return bool(m_file); }
    // Writes all bytes at the write position; after a failure nothing more is written. False
    // when the bytes did not all reach the file.
    bool write(const void* data, std::size_t size);
    // Writes at offset, leaving the write position alone; false, recorded, when it cannot.
    bool writeAt(std::uint64_t offset, const void* data, std::size_t size);
    // Moves the write position (for a trailer that fills in a header); false, recorded, when the
    // file cannot seek.
    bool seek(std::uint64_t offset);
    // The write position; -1 when not open or unknown.
    std::int64_t position() const;
    // Closes; a failing close is recorded like a failing write. Harmless when not open. False
    // when anything failed since open.
    bool close();
    // Some data did not reach the file since open.
    bool failed() const { return m_failed; }
    // The errno value of the first failure; 0 when none.
    int error() const { return m_error; }
    // Closes and removes the file, but only a regular file this object created or truncated.
    void remove();

private:
    // Records the first failure; false.
    bool fail(int error);

    UniqueFd m_file;
    bool m_failed = false;
    int m_error = 0;
    bool m_regular = false;
    std::string m_path;
};

} // namespace base
