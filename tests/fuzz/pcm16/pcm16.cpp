// Brisklet's PCM conversion on any format and any split of the stream: the output must not depend
// on where the stream was split, and must hold one 16-bit sample per output channel of each whole
// input frame.

#include "encoders/mp3/pcm16.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

std::vector<std::uint8_t> convertAll(brisklet::Pcm16& pcm, const std::vector<std::uint8_t>& stream,
                                     const std::vector<std::size_t>& splits)
{
    std::vector<std::uint8_t> out;
    auto sink = [&out](std::span<const std::uint8_t> piece) { out.insert(out.end(), piece.begin(), piece.end()); };
    std::size_t at = 0;
    for (std::size_t split : splits) {
        const std::size_t take = std::min(split, stream.size() - at);
        pcm.convert(std::span(stream.data() + at, take), sink);
        at += take;
    }
    pcm.convert(std::span(stream.data() + at, stream.size() - at), sink);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const unsigned bits = input.ConsumeIntegralInRange<unsigned>(0, 40);
    const unsigned channels = input.ConsumeIntegralInRange<unsigned>(0, 40);
    std::vector<std::size_t> splits(input.ConsumeIntegralInRange<std::size_t>(0, 8));
    for (auto& split : splits)
        split = input.ConsumeIntegralInRange<std::size_t>(0, 64);
    const std::vector<std::uint8_t> stream = input.ConsumeRemainingBytes<std::uint8_t>();

    brisklet::Pcm16 whole;
    brisklet::Pcm16 pieces;
    const bool accepted = whole.configure(bits, channels);
    if (pieces.configure(bits, channels) != accepted)
        std::abort();
    if (!accepted)
        return 0;

    const auto once = convertAll(whole, stream, {});
    const auto split = convertAll(pieces, stream, splits);
    if (once != split)
        std::abort();
    const std::size_t frameBytes = (bits + 7) / 8 * channels;
    if (!whole.passesThrough() && once.size() != stream.size() / frameBytes * whole.outputChannels() * 2)
        std::abort();
    return 0;
}
