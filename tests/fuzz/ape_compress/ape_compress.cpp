// The APE compressor's input paths on any format, level, header data, chunking and trailer: every
// call returns, a refused Start leaves no file, and a stream completed by Finish leaves one.

#include "codecs/ape/ape_compress.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

std::filesystem::path g_output;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // mkdtemp writes the final name over the X's, so the string must be writable. A folder for
    // each process keeps fuzzers running side by side off each other's output.
    std::string folder = (std::filesystem::temp_directory_path() / "wavory-fuzz-ape-XXXXXX").string();
    if (!mkdtemp(folder.data()))
        std::abort();
    g_output = std::filesystem::path(folder) / "out.ape";
    // The handler needs no capture because g_output is a global. That path was constructed before
    // this registration, so it is destroyed after the handler has run.
    std::atexit([] { std::filesystem::remove_all(g_output.parent_path()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    WAVEFORMATEX format{};
    // Mostly formats near the ones it takes, sometimes anything.
    if (input.ConsumeBool()) {
        // Fields drawn one by one may contradict each other, such as a block align that does not
        // fit channels and bits.
        format.wFormatTag = input.ConsumeIntegral<std::uint16_t>();
        format.nChannels = input.ConsumeIntegral<std::uint16_t>();
        format.nSamplesPerSec = input.ConsumeIntegral<std::uint32_t>();
        format.nAvgBytesPerSec = input.ConsumeIntegral<std::uint32_t>();
        format.nBlockAlign = input.ConsumeIntegral<std::uint16_t>();
        format.wBitsPerSample = input.ConsumeIntegral<std::uint16_t>();
        format.cbSize = input.ConsumeIntegral<std::uint16_t>();
    } else {
        static constexpr int kBits[] = {8, 16, 24, 32, 12, 0};
        FillWaveFormatEx(&format, WAVE_FORMAT_PCM, input.ConsumeIntegralInRange<int>(0, 200000),
                         input.PickValueInArray(kBits), input.ConsumeIntegralInRange<int>(0, 40));
    }
    // The five named levels, then raw numbers to try values besides them.
    static constexpr int kLevels[] = {COMPRESSION_LEVEL_FAST, COMPRESSION_LEVEL_NORMAL, COMPRESSION_LEVEL_HIGH,
                                      COMPRESSION_LEVEL_EXTRA_HIGH, COMPRESSION_LEVEL_INSANE, 0, 2500, -1};
    const int level = input.PickValueInArray(kLevels);
    // The range takes in negative limits as well as limits smaller than the audio that follows.
    const std::int64_t maxAudioBytes =
        input.ConsumeBool() ? MAX_AUDIO_BYTES_UNKNOWN : input.ConsumeIntegralInRange<std::int64_t>(-2, 1 << 16);
    // ConsumeBytes gives fewer bytes than asked when the input runs short, so the count passed on
    // is taken from the vector itself.
    const std::vector<std::uint8_t> header = input.ConsumeBytes<std::uint8_t>(input.ConsumeIntegralInRange(0, 64));
    const std::int64_t headerBytes = input.ConsumeBool() ? CREATE_WAV_HEADER_ON_DECOMPRESSION
                                                         : static_cast<std::int64_t>(header.size());
    const std::vector<std::uint8_t> trailer = input.ConsumeBytes<std::uint8_t>(input.ConsumeIntegralInRange(0, 32));
    // Reaches one past either end of the valid range: a trailer of 10 bytes is tried with -1 to
    // 11.
    const std::int64_t wavTrailer = input.ConsumeIntegralInRange<std::int64_t>(-1, static_cast<std::int64_t>(trailer.size()) + 1);
    std::vector<std::size_t> chunks(input.ConsumeIntegralInRange<std::size_t>(0, 6));
    for (auto& chunk : chunks)
        chunk = input.ConsumeIntegralInRange<std::size_t>(0, 512);
    // Must come last, since it takes all that is left; every choice above has to be drawn before
    // it.
    const std::vector<std::uint8_t> pcm = input.ConsumeRemainingBytes<std::uint8_t>();

    // A file left by the previous input would make a refused Start look as if it had written one.
    std::filesystem::remove(g_output);
    std::unique_ptr<IAPECompress> compressor(CreateIAPECompress());
    if (!compressor)
        std::abort();
    const int started = compressor->Start(g_output.u16string().c_str(), &format, maxAudioBytes, level,
                                          header.empty() ? nullptr : header.data(), headerBytes);
    if (started != ERROR_SUCCESS) {
        if (std::filesystem::exists(g_output))
            std::abort(); // a refused stream leaves no file
        return 0;
    }
    std::size_t at = 0;
    for (std::size_t chunk : chunks) {
        // Keeps at within pcm. With 700 bytes and chunks of 512 and 512, the loop passes 512 and
        // then 188, and the call after it passes 0.
        const std::size_t take = std::min(chunk, pcm.size() - at);
        // The result is ignored on purpose of the check below: Finish is called whether or not the
        // data was taken, and its result alone decides what is expected of the file.
        compressor->AddData(pcm.data() + at, static_cast<std::int64_t>(take));
        at += take;
    }
    compressor->AddData(pcm.data() + at, static_cast<std::int64_t>(pcm.size() - at));
    const int finished = compressor->Finish(trailer.empty() ? nullptr : trailer.data(),
                                            static_cast<std::int64_t>(trailer.size()), wavTrailer);
    // The check goes one way: a Finish that fails says nothing about the file.
    if (finished == ERROR_SUCCESS && !std::filesystem::exists(g_output))
        std::abort(); // a completed stream keeps its file
    compressor.reset();
    return 0;
}
