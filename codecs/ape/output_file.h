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

private:
    base::UniqueFd m_file;
    std::string m_path;
    bool m_removable = false;
};

} // namespace ape
