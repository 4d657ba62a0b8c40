#pragma once
// A file for TagLib to save into that remembers every failed read, write, move or truncation, so a
// save that lost data (a full disk) is told apart from a complete one. TagLib's own file stream
// ignores what the system's writes return.

#include "platform/base/unique_fd.h"

#include <taglib/tiostream.h>

#include <cerrno>
#include <string>

namespace tags {

class CheckedStream final : public TagLib::IOStream {
public:
    // [one thread at a time] Opens path (UTF-8) for reading and writing, never through a link.
    explicit CheckedStream(const std::string& path);

    // Whether the file opened and nothing has failed since.
    bool intact() const { return m_file && !m_failed; }
    // [after the save] Flushes to the disk and closes; false when that or anything before failed.
    bool finish();
    // The errno value of the first failure; 0 when none was told by the system.
    int error() const { return m_error; }

    TagLib::FileName name() const override { return m_path.c_str(); }
    TagLib::ByteVector readBlock(unsigned long length) override;
    void writeBlock(const TagLib::ByteVector& data) override;
    void insert(const TagLib::ByteVector& data, unsigned long start = 0, unsigned long replace = 0) override;
    void removeBlock(unsigned long start = 0, unsigned long length = 0) override;
    bool readOnly() const override { return false; }
    bool isOpen() const override { return bool(m_file); }
    void seek(long offset, Position p = Beginning) override;
    long tell() const override { return m_position; }
    long length() override;
    void truncate(long length) override;

private:
    // Moves the bytes from `from` to the end so that they start at `to`; the file's length changes
    // by to - from.
    void moveTail(long from, long to);
    bool writeAt(const char* data, std::size_t size, long offset);
    void fail()
    {
        if (!m_failed)
            m_error = errno;
        m_failed = true;
    }

    std::string m_path;
    base::UniqueFd m_file;
    long m_position = 0;
    bool m_failed = false;
    int m_error = 0;
};

} // namespace tags
