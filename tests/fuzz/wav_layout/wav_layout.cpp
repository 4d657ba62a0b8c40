// The WAV chunk walker on any bytes: a valid layout must lie inside the file and leave the
// position at its first sample. (An Extensible "fmt " shorter than 40 bytes keeps tag 0xFFFE and
// is refused later as not integer PCM, so the tag is not checked here.)

#include "engine/driver/wav_layout.h"

#include <QBuffer>
#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer file(&bytes);
    if (!file.open(QIODevice::ReadOnly))
        std::abort();
    const WavLayout layout = ReadWavLayout(file);
    if (!layout.valid)
        return 0;
    if (layout.dataOffset > size || layout.dataSize > size - layout.dataOffset)
        std::abort();
    if (static_cast<std::uint64_t>(file.pos()) != layout.dataOffset)
        std::abort();
    return 0;
}
