/*
 * Walks a RIFF file's chunks from byte 12, taking the format from "fmt " and ending at the first
 * "data" chunk. valid is set only there, so an early return may carry format fields but never
 * counts as a usable layout. That is why the two methods test valid themselves.
 */
#include "engine/driver/wav_layout.h"

#include "platform/base/little_endian.h"
#include "platform/shell/native_path.h"

#include <QFile>

#include <algorithm>
#include <cstring>

namespace {

using base::readLe16;
using base::readLe32;

bool readExactly(QIODevice& file, char* buffer, qint64 size)
{
    // A short read and an error (-1) both differ from size, so either gives false.
    return file.read(buffer, size) == size;
}

} // namespace

bool WavLayout::isIntegerPcm() const
{
    return valid && formatTag == kWavFormatPcm && channels > 0 && bitsPerSample >= 8 && bitsPerSample <= 32;
}

long long WavLayout::milliseconds(std::uint64_t bytes) const
{
    // Widened to 64 bits before multiplying; bits round up to whole bytes, so 12 bits count as 2.
    const std::uint64_t bytesPerSecond = std::uint64_t{samplesPerSecond} * channels * ((bitsPerSample + 7u) / 8u);
    if (!valid || bytesPerSecond == 0)
        return -1;
    // Whole seconds and remainder are scaled apart so that bytes * 1000 cannot overflow: 441000
    // bytes at 176400 a second give 2000 + 500.
    return static_cast<long long>(bytes / bytesPerSecond * 1000 + bytes % bytesPerSecond * 1000 / bytesPerSecond);
}

WavLayout ReadWavLayout(QIODevice& file)
{
    WavLayout layout;
    char riff[12];
    if (!file.seek(0) || !readExactly(file, riff, sizeof riff) || std::memcmp(riff, "RIFF", 4) != 0
        || std::memcmp(riff + 8, "WAVE", 4) != 0)
        return layout;

    const std::uint64_t fileSize = static_cast<std::uint64_t>(file.size());
    bool haveFormat = false;
    std::uint64_t position = 12;
    for (;;) {
        char header[8];
        // Also ends the walk of a file without "data", since no full header can be read past its
        // end.
        if (!file.seek(static_cast<qint64>(position)) || !readExactly(file, header, sizeof header))
            return layout;
        const std::uint32_t chunkSize = readLe32(header + 4);
        const std::uint64_t body = position + 8;
        if (std::memcmp(header, "fmt ", 4) == 0) {
            char fmt[40] = {};
            if (chunkSize < 16 || !readExactly(file, fmt, chunkSize >= 40 ? 40 : 16))
                return layout;
            layout.formatTag = readLe16(fmt);
            layout.channels = readLe16(fmt + 2);
            layout.samplesPerSecond = readLe32(fmt + 4);
            layout.bitsPerSample = readLe16(fmt + 14);
            // The sub-format GUID's first two bytes are the tag it stands for.
            if (layout.formatTag == kWavFormatExtensible && chunkSize >= 40)
                layout.formatTag = readLe16(fmt + 24);
            haveFormat = true;
        } else if (std::memcmp(header, "data", 4) == 0) {
            // A body past the end would make the unsigned fileSize - body wrap around.
            if (!haveFormat || body > fileSize)
                return layout;
            layout.dataOffset = body;
            layout.dataSize = std::min<std::uint64_t>(chunkSize, fileSize - body);
            // A size never filled in: 0xFFFFFFFF from a writer that streams, 0 from a recorder
            // stopped before it finished its header. Either way the samples run to the end.
            if (chunkSize == 0xFFFFFFFFu || chunkSize == 0)
                layout.dataSize = fileSize - body;
            // With 1000 bytes declared and 600 present, dataSize is 600 and this stays 1000.
            layout.declaredDataSize =
                std::max<std::uint64_t>(layout.dataSize, chunkSize == 0xFFFFFFFFu ? 0 : chunkSize);
            layout.valid = file.seek(static_cast<qint64>(body));
            return layout;
        }
        // Counted from the declared size, however little of the chunk was read.
        position = body + chunkSize + (chunkSize & 1u); // chunks are padded to even sizes
    }
}

WavLayout ReadWavLayout(const QString& path)
{
    QFile file;
    if (!shell::openFile(file, path, QIODevice::ReadOnly))
        return {};
    return ReadWavLayout(file);
}
