#include "codecs/ape/output_file.h"

#include "platform/base/full_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ape {

std::optional<std::string> toUtf8(const char16_t* text)
{
    std::string out;
    for (; *text; ++text) {
        std::uint32_t c = *text;
        if (c >= 0xD800 && c <= 0xDBFF) {
            const std::uint32_t low = text[1];
            if (low < 0xDC00 || low > 0xDFFF)
                return std::nullopt;
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            ++text;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return std::nullopt;
        }
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | c >> 6);
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | c >> 12);
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | c >> 18);
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

OutputFile::~OutputFile()
{
    close();
}

bool OutputFile::create(const std::string& path)
{
    close();
    m_file.reset(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (!m_file)
        return false;
    // Only a regular file is ever removed again: never a device such as /dev/full.
    struct stat info {};
    m_removable = ::fstat(m_file.get(), &info) == 0 && S_ISREG(info.st_mode);
    m_path = path;
    return true;
}

bool OutputFile::append(const void* data, std::size_t size)
{
    return base::writeAll(m_file.get(), data, size) == 0;
}

bool OutputFile::writeAt(std::uint64_t offset, const void* data, std::size_t size)
{
    return base::writeAllAt(m_file.get(), data, size, offset) == 0;
}

bool OutputFile::close()
{
    return m_file.close();
}

void OutputFile::remove()
{
    close();
    if (m_removable && !m_path.empty())
        ::unlink(m_path.c_str());
    m_path.clear();
    m_removable = false;
}

} // namespace ape
