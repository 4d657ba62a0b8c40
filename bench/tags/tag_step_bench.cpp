// The tag step on a 4-minute track with a 500 KB cover and every field: read the source through
// FFmpeg, map, write with TagLib, into each output kind. Goal: under 5 ms per file.
//
//   build/bench/tag_step_bench [--benchmark_repetitions=5]
//
// The files are made once with the ffmpeg tool (and our APE compressor) into bench/tag-media/
// beside the binary. Each iteration starts from a fresh untagged copy of the output; only the
// tag step is timed.

#include "tests/tags/tag_fixtures.h"

#include "tags/copy_tags.h"
#include "tags/source_tags.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Media {
    fs::path source;
    std::map<std::string, fs::path> outputs;
};

const Media& media()
{
    static const Media made = [] {
        const fs::path dir = fs::canonical("/proc/self/exe").parent_path() / "tag-media";
        fs::create_directories(dir);
        Media m;
        const fs::path tone = tagtest::makeTone(dir, 240);
        tagtest::Pictures pictures = tagtest::makePictures(dir);
        pictures.front = tagtest::makeBigPicture(dir, 500'000);
        m.source = tagtest::makeTaggedSource(dir, "flac", tone, pictures);
        for (const char* kind : {"mp3", "ape", "wav", "flac", "ogg"})
            m.outputs[kind] = tagtest::makeOutput(dir, kind, tone, "pristine");
        return m;
    }();
    return made;
}

void TagStep(benchmark::State& state, const std::string& kind)
{
    const Media& m = media();
    const fs::path pristine = m.outputs.at(kind);
    const fs::path work = pristine.parent_path() / ("work." + kind);
    for (auto _ : state) {
        state.PauseTiming();
        fs::copy_file(pristine, work, fs::copy_options::overwrite_existing);
        state.ResumeTiming();
        const tags::TagCopyResult result = tags::CopyTags(m.source.u16string(), work.u16string(), work.u16string());
        if (result.outcome != tags::TagCopyOutcome::Copied) {
            state.SkipWithError(("not copied: " + result.reason).c_str());
            break;
        }
    }
    fs::remove(work);
}

// The reading half alone: FFmpeg opening the source and handing over its fields and pictures.
void ReadSource(benchmark::State& state)
{
    const Media& m = media();
    for (auto _ : state) {
        tags::SourceTags found;
        tags::ReadSourceTags(m.source.u16string(), &found);
        benchmark::DoNotOptimize(found);
    }
}

BENCHMARK(ReadSource)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TagStep, mp3, std::string("mp3"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TagStep, ape, std::string("ape"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TagStep, wav, std::string("wav"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TagStep, flac, std::string("flac"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TagStep, ogg, std::string("ogg"))->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
