// split_image IMAGE FOLDER TRACKS: an album image decoded whole into one WAV against the same
// image cut into TRACKS spans of equal length, each into a WAV of its own, through DecodeGraph as a
// batch does it. Three rounds, each whole then split; prints the median wall time of each and
// their ratio. The spans' WAVs must hold as many bytes together as the whole one (else status 1).
// The media libraries must be registered in the registry in effect ($WAVORY_REGISTRY).

#include "decode/decode_graph.h"
#include "platform/com/activation.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
}

namespace {

std::u16string wide(const std::filesystem::path& path)
{
    const std::string narrow = path.string();
    return std::u16string(narrow.begin(), narrow.end());
}

// Decodes one span into wav; true when the graph completed.
bool decode(DecodeGraph& graph, const std::filesystem::path& source, const std::filesystem::path& wav,
            const DecodeSpan& span)
{
    if (FAILED(graph.Build(wide(source), wide(wav), nullptr, {}, span)))
        return false;
    graph.Run(nullptr);
    LONG code = 0;
    // The frame takes one event per WM_DECODE_EVENT; here a short poll stands in for it.
    while (graph.TakeEvent(&code) != S_OK || (code != EC_COMPLETE && !isAbortEvent(code)))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    graph.Stop();
    graph.Clear();
    return code == EC_COMPLETE;
}

// The image's length in CD frames, as its demuxer states it.
std::int64_t framesOf(const std::filesystem::path& image)
{
    AVFormatContext* context = nullptr;
    if (avformat_open_input(&context, image.c_str(), nullptr, nullptr) < 0)
        return 0;
    avformat_find_stream_info(context, nullptr);
    const std::int64_t frames = context->duration * 75 / AV_TIME_BASE;
    avformat_close_input(&context);
    return frames;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s IMAGE FOLDER TRACKS\n", argv[0]);
        return 2;
    }
    const std::filesystem::path image = argv[1];
    const std::filesystem::path folder = argv[2];
    const int tracks = std::atoi(argv[3]);
    const std::int64_t frames = framesOf(image);
    if (tracks <= 0 || frames < tracks) {
        std::fprintf(stderr, "cannot cut %s into %d tracks\n", argv[1], tracks);
        return 2;
    }
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    int status = 0;
    {
        DecodeGraph graph;
        std::vector<double> wholeSeconds;
        std::vector<double> splitSeconds;
        using Clock = std::chrono::steady_clock;
        for (int round = 0; round < 3 && status == 0; ++round) {
            const auto wholeWav = folder / "whole.wav";
            auto began = Clock::now();
            if (!decode(graph, image, wholeWav, {}))
                status = 1;
            wholeSeconds.push_back(std::chrono::duration<double>(Clock::now() - began).count());
            const auto wholeBytes = std::filesystem::file_size(wholeWav);
            std::filesystem::remove(wholeWav);

            std::uintmax_t splitBytes = 0;
            began = Clock::now();
            for (int t = 0; t < tracks && status == 0; ++t) {
                const DecodeSpan span{frames * t / tracks,
                                      t + 1 == tracks ? DecodeSpan::kToTheEnd : frames * (t + 1) / tracks};
                const auto wav = folder / ("track" + std::to_string(t) + ".wav");
                if (!decode(graph, image, wav, span))
                    status = 1;
                else
                    splitBytes += std::filesystem::file_size(wav) - 44;
            }
            splitSeconds.push_back(std::chrono::duration<double>(Clock::now() - began).count());
            for (int t = 0; t < tracks; ++t)
                std::filesystem::remove(folder / ("track" + std::to_string(t) + ".wav"));
            if (status == 0 && splitBytes != wholeBytes - 44) {
                std::fprintf(stderr, "the tracks hold %ju bytes, the whole image %ju\n", splitBytes,
                             static_cast<std::uintmax_t>(wholeBytes - 44));
                status = 1;
            }
        }
        if (status == 0) {
            const double whole = median(wholeSeconds);
            const double split = median(splitSeconds);
            std::printf("whole %.2f s, %d tracks %.2f s, ratio %.3f\n", whole, tracks, split, split / whole);
        }
    }
    CoUninitialize();
    return status;
}
