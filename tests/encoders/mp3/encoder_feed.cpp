/*
 * Replays a whole PCM stream through an encoder object in one synchronous pass, cutting the data
 * into blocks and ignoring what the encoder's calls return, so callers judge the outcome by the
 * file and the messages.
 */
#include "encoder_feed.h"

#include "codecs/lame_enc/mp3_check.h"
#include "platform/com/safearray_ptr.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace mp3check {

PcmStream readPcmStream(const std::filesystem::path& wav)
{
    WavFormat format = wavFormat(wav);
    return {format.rate, format.bitsPerSample, format.channels, wavData(wav)};
}

void feedEncoder(IAudioEncoder* encoder, const PcmStream& stream, const std::filesystem::path& out,
                 std::size_t blockSize)
{
    encoder->Init(stream.rate, stream.bitsPerSample, stream.channels);
    // A plain buffer, as the worker passes it: no length prefix before the characters.
    std::u16string path = out.u16string();
    encoder->SetOutputFileName(path.data());
    encoder->Open();
    for (std::size_t at = 0; at < stream.data.size(); at += blockSize) {
        std::size_t length = std::min(blockSize, stream.data.size() - at);
        // The array keeps at least 2048 elements even for smaller blocks, so only length tells how
        // many bytes count: with blockSize 1001, the first 1001 of 2048.
        const com::SafeArrayPtr block(
            SafeArrayCreateVector(VT_I1, 0, static_cast<ULONG>(std::max<std::size_t>(blockSize, 2048))));
        {
            // The inner scope ends this access before the array goes to WriteStream.
            const com::SafeArrayAccess access(block.get());
            std::memcpy(access.data(), stream.data.data() + at, length);
        }
        encoder->WriteStream(block.get(), static_cast<long>(length));
    }
    encoder->Close();
}

} // namespace mp3check
