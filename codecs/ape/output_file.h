#pragma once
// The compressor's output file: created (or truncated) by path, written at its end or at a given
// offset, and removable by the object that created it.

#include "platform/base/unique_fd.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace ape {

class OutputFile {
public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();

    bool create(const std::string& path);
    bool append(const void* data, std::size_t size);
    bool writeAt(std::uint64_t offset, const void* data, std::size_t size);
    // Closes; false when the system reports that buffered data could not be written.
    bool close();
    // Closes and deletes the file, if it is a regular file.
    void remove();
    bool isOpen() const { return bool(m_file); }
    // The errno value of the first failed create, write or close; 0 when none.
    int error() const { return m_error; }

private:
    // Keeps the first failure's errno value; gives error back.
    int remember(int error);

    base::UniqueFd m_file;
    std::string m_path;
    bool m_removable = false;
    int m_error = 0;
};

} // namespace ape
