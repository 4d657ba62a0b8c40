// The tag step on a 4-minute track with a 500 KB cover and every field: read the source (its
// fields with TagLib, its pictures through FFmpeg), map, write with TagLib, into each output kind.
// Goal: under 5 ms per file.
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

#include <cstdlib>
#include <filesystem>
#include <fstream>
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

// A source of count fields of its own ("FIELD<n>"), made once per kind and count.
fs::path sourceOfManyFields(int count, const std::string& kind = "flac")
{
    const fs::path dir = fs::canonical("/proc/self/exe").parent_path() / "tag-media";
    fs::create_directories(dir);
    const fs::path source = dir / ("fields-" + std::to_string(count) + "." + kind);
    if (fs::exists(source))
        return source;
    const fs::path metadata = dir / "fields.txt";
    {
        std::ofstream out(metadata);
        out << ";FFMETADATA1\n";
        for (int i = 0; i < count; ++i)
            out << "FIELD" << i << "=value " << i << "\n";
    }
    const fs::path tone = tagtest::makeTone(dir, 1);
    const std::string command = "ffmpeg -v error -y -i '" + tone.string() + "' -i '" + metadata.string()
                                + "' -map 0:a -map_metadata 1 '" + source.string() + "'";
    if (std::system(command.c_str()) != 0)
        std::abort();
    return source;
}

// Reading a source of many fields: our part is linear in their number (the merge of the container's
// and the stream's fields looks each key up once); FFmpeg's dictionary, which the demuxers fill,
// searches itself on every insertion.
void ReadSourceOfManyFields(benchmark::State& state, const std::string& kind)
{
    const fs::path source = sourceOfManyFields(static_cast<int>(state.range(0)), kind);
    for (auto _ : state) {
        tags::SourceTags found;
        tags::ReadSourceTags(source.u16string(), &found);
        if (found.fields.size() < static_cast<std::size_t>(state.range(0))) {
            state.SkipWithError("fields missing");
            break;
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetComplexityN(state.range(0));
}

// The whole step with a source of many fields, into each output kind.
void TagStepOfManyFields(benchmark::State& state, const std::string& kind)
{
    const fs::path source = sourceOfManyFields(static_cast<int>(state.range(0)));
    const fs::path pristine = media().outputs.at(kind);
    const fs::path work = pristine.parent_path() / ("work." + kind);
    for (auto _ : state) {
        state.PauseTiming();
        fs::copy_file(pristine, work, fs::copy_options::overwrite_existing);
        state.ResumeTiming();
        benchmark::DoNotOptimize(tags::CopyTags(source.u16string(), work.u16string(), work.u16string()));
    }
    fs::remove(work);
    state.SetComplexityN(state.range(0));
}

BENCHMARK(ReadSource)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadSourceOfManyFields, flac, std::string("flac"))
    ->RangeMultiplier(2)
    ->Range(2500, 20000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK_CAPTURE(ReadSourceOfManyFields, ogg, std::string("ogg"))
    ->RangeMultiplier(2)
    ->Range(2500, 20000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK_CAPTURE(TagStep, mp3, std::string("mp3"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TagStep, ape, std::string("ape"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TagStep, wav, std::string("wav"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TagStep, flac, std::string("flac"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TagStep, ogg, std::string("ogg"))->Unit(benchmark::kMillisecond);
#define MANY_FIELDS(kind)                                                                                              \
    BENCHMARK_CAPTURE(TagStepOfManyFields, kind, std::string(#kind))                                                   \
        ->RangeMultiplier(2)                                                                                           \
        ->Range(2500, 10000)                                                                                           \
        ->Unit(benchmark::kMillisecond)                                                                                \
        ->Complexity()
MANY_FIELDS(mp3);
MANY_FIELDS(flac);
MANY_FIELDS(ogg);

} // namespace

BENCHMARK_MAIN();
