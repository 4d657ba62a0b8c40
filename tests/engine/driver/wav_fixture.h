#pragma once
// WAV files written by the test, byte by byte, so each layout the encode stage meets is exact.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>

namespace drivertest {

struct WavSpec {
    std::uint16_t formatTag = 1;
    std::uint16_t channels = 2;
    std::uint32_t rate = 44100;
    std::uint16_t bits = 16;
    int fmtExtra = 0;           // bytes after the 16 of a plain "fmt " chunk (cbSize and more)
    std::uint16_t subFormat = 0; // for WAVE_FORMAT_EXTENSIBLE: the sub-format's tag
    QByteArray chunksBeforeData; // whole chunks ("LIST", size, body) between "fmt " and "data"
    std::int64_t declaredDataSize = -1; // -1: the real size
};

inline void putLe(QByteArray& out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Sample bytes 0, 1, 2, ... 250, 0, 1, ... (a period that never lines up with blocks).
inline QByteArray samplePattern(int size)
{
    QByteArray samples(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        samples[i] = static_cast<char>(i % 251);
    return samples;
}

inline QByteArray wavBytes(const QByteArray& samples, const WavSpec& format = {})
{
    QByteArray fmt;
    putLe(fmt, format.formatTag, 2);
    putLe(fmt, format.channels, 2);
    putLe(fmt, format.rate, 4);
    const std::uint16_t blockAlign = static_cast<std::uint16_t>(format.channels * (format.bits / 8));
    putLe(fmt, std::uint64_t(format.rate) * blockAlign, 4);
    putLe(fmt, blockAlign, 2);
    putLe(fmt, format.bits, 2);
    if (format.fmtExtra > 0) {
        QByteArray extra(format.fmtExtra, '\0');
        if (format.fmtExtra >= 24) {
            extra[0] = 22; // cbSize
            extra[8] = static_cast<char>(format.subFormat & 0xFF);
            extra[9] = static_cast<char>(format.subFormat >> 8);
        }
        fmt += extra;
    }
    QByteArray body = "WAVE";
    body += "fmt ";
    putLe(body, fmt.size(), 4);
    body += fmt;
    body += format.chunksBeforeData;
    body += "data";
    putLe(body, format.declaredDataSize < 0 ? samples.size() : format.declaredDataSize, 4);
    body += samples;
    QByteArray file = "RIFF";
    putLe(file, body.size(), 4);
    return file + body;
}

// A LIST chunk of odd size (21 bytes), so the pad byte after it must be skipped too.
inline QByteArray listChunk()
{
    QByteArray body = "INFOISFT";
    putLe(body, 9, 4);
    body += "test tool";
    QByteArray chunk = "LIST";
    putLe(chunk, body.size(), 4);
    return chunk + body + QByteArray(1, '\0');
}

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes);
}

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

} // namespace drivertest
