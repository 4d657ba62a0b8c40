#include "codecs/lame_enc/header_frame.h"

#include "platform/base/full_io.h"
#include "platform/base/unique_fd.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <unistd.h>

namespace lame_enc {
namespace {

std::mutex& frameMutex()
{
    static std::mutex m;
    return m;
}

std::vector<std::uint8_t>& keptFrame()
{
    static std::vector<std::uint8_t> frame;
    return frame;
}

// The frame of the stream this thread closed last: with several streams at once, each caller that
// closes and then writes its header on one thread gets its own stream's frame, not the one closed
// last anywhere in the process.
thread_local std::optional<std::vector<std::uint8_t>> t_threadFrame;

bool readExactly(int fd, void* data, std::size_t size, off_t offset)
{
    return ::pread(fd, data, size, offset) == static_cast<ssize_t>(size);
}

// Where the audio starts: after an ID3v2 tag (10-byte header, syncsafe size, optional footer).
off_t audioStart(int fd)
{
    std::array<std::uint8_t, 10> id3{};
    if (!readExactly(fd, id3.data(), id3.size(), 0) || std::memcmp(id3.data(), "ID3", 3) != 0)
        return 0;
    off_t size = (id3[6] & 0x7F) << 21 | (id3[7] & 0x7F) << 14 | (id3[8] & 0x7F) << 7 | (id3[9] & 0x7F);
    bool footer = id3[5] & 0x10;
    return 10 + size + (footer ? 10 : 0);
}

} // namespace

void keepHeaderFrame(std::vector<std::uint8_t> frame)
{
    t_threadFrame = frame;
    std::lock_guard lock(frameMutex());
    keptFrame() = std::move(frame);
}

BE_ERR writeHeaderFrame(const char* path)
{
    std::vector<std::uint8_t> frame;
    if (t_threadFrame) {
        frame = *t_threadFrame;
    } else {
        std::lock_guard lock(frameMutex());
        frame = keptFrame();
    }
    if (frame.size() < 4)
        return BE_ERR_INVALID_HANDLE;
    if (!path)
        return BE_ERR_INVALID_FORMAT_PARAMETERS;

    base::UniqueFd file(::open(path, O_RDWR | O_CLOEXEC));
    if (!file)
        return BE_ERR_INVALID_FORMAT_PARAMETERS;
    off_t start = audioStart(file.get());
    std::vector<std::uint8_t> present(frame.size());
    if (!readExactly(file.get(), present.data(), present.size(), start))
        return BE_ERR_INVALID_FORMAT;
    // The reserved frame carries the same frame header (the joint-stereo mode extension aside,
    // which the final frame takes from the end of the stream); its body is still empty unless
    // this frame was written before.
    constexpr std::array<std::uint8_t, 4> headerMask{0xFF, 0xFF, 0xFF, 0xCF};
    bool sameHeader = true;
    for (std::size_t i = 0; i < headerMask.size(); ++i)
        sameHeader = sameHeader && (frame[i] & headerMask[i]) == (present[i] & headerMask[i]);
    bool bodyEmpty = std::all_of(present.begin() + 4, present.end(), [](std::uint8_t b) { return b == 0; });
    if (!sameHeader || !(bodyEmpty || present == frame))
        return BE_ERR_INVALID_FORMAT;
    if (base::writeAllAt(file.get(), frame.data(), frame.size(), static_cast<std::uint64_t>(start)) != 0)
        return BE_ERR_INVALID_FORMAT_PARAMETERS;
    return file.close() ? BE_ERR_SUCCESSFUL : BE_ERR_INVALID_FORMAT_PARAMETERS;
}

} // namespace lame_enc
