#pragma once
// An encoder's output file: created or truncated, written in order, every failure remembered so a
// file that lost data is never left behind looking finished. Used by one thread at a time.

#include "platform/base/unique_fd.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace encoders {

class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Creates or truncates path (UTF-8) for writing. False when it cannot.
    bool open(const std::string& path);
    bool isOpen() const { return bool(m_file); }
    // Writes all bytes or records the failure (and writes nothing more).
    void write(const std::uint8_t* data, std::size_t size);
    // Moves the write position (for a trailer that fills in a header); false, recorded as a
    // failure, when the file cannot seek.
    bool seek(std::uint64_t offset);
    // The write position; -1 when not open or unknown.
    std::int64_t position() const;
    // Closes; a failing close is recorded like a failing write. Harmless when not open.
    void close();
    // Some data did not reach the file since open.
    bool failed() const { return m_failed; }
    // The errno value of the first failure; 0 when none, or when the system gave none.
    int error() const { return m_error; }
    // Removes the closed file, but only a regular file this object created or truncated.
    void remove();

private:
    base::UniqueFd m_file;
    bool m_failed = false;
    int m_error = 0;
    bool m_regular = false;
    std::string m_path;
};

} // namespace encoders
