// Encodes a 4-minute 16-bit stereo 44.1 kHz music-like track at every compression level, the way
// the APE plug-in does (2048-byte AddData calls from a file), and reports the realtime factor and
// the encoder process's peak memory. Each run happens in a child process so that its peak
// resident size and CPU time are its own.
//
// BM_ThirteenMinutesOnTwoCores streams the track looped to 13 minutes at level 3000 in a child
// held on two processors, once on one thread and once with the default thread count (two there),
// and reports the wall-time speed-up (goal: at least 1.6).
//
//   build/bench/ape_encode_benchmark [--benchmark_repetitions=3] [--benchmark_filter=TwoCores]
//
// The track is made once with the ffmpeg tool and kept in the build folder (bench/ape-track.raw).

#include "codecs/ape/ape_compress.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sched.h>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int Rate = 44100;
constexpr int Seconds = 240;

fs::path benchDir()
{
    // The benchmark binary lives in <build>/bench.
    return fs::canonical("/proc/self/exe").parent_path();
}

// Chords that change every two seconds, a bass line, a plucked melody with vibrato, noise drums on
// the beat, then a low-pass and an echo: tonal, dynamic and a little noisy like real music.
std::string musicExpression(int channel)
{
    const std::string t = "t";
    const std::string bar = "mod(floor(t/2),8)";
    auto pick = [&](const char* a, const char* b, const char* c, const char* d) {
        return "if(lt(mod(" + bar + ",4),1)," + a + ",if(lt(mod(" + bar + ",4),2)," + b + ",if(lt(mod(" + bar
               + ",4),3)," + c + "," + d + ")))";
    };
    const std::string root = pick("130.8", "110", "87.3", "98");
    const std::string third = pick("164.8", "130.8", "110", "123.5");
    const std::string fifth = pick("196", "164.8", "130.8", "146.8");
    const std::string pad =
        "0.09*(sin(2*PI*2*" + root + "*t)+sin(2*PI*2*" + third + "*t*1.002)+sin(2*PI*2*" + fifth + "*t*0.998))";
    const std::string bass = "0.22*sin(2*PI*" + root + "*t)*(0.4+0.6*exp(-4*mod(t,0.5)))";
    const std::string melody = "0.12*sin(2*PI*" + root
                               + "*(4+mod(floor(t*4)*3,5))*t*(1+0.004*sin(2*PI*6*t)))"
                                 "*exp(-6*mod(t,0.25))";
    const std::string drums = "0.3*exp(-25*mod(t,0.5))*(random(" + std::to_string(channel) + ")-0.5)";
    const std::string pan = channel == 0 ? "1.0" : "0.85";
    return "(" + pad + "+" + bass + "+" + pan + "*" + melody + "+" + drums + ")";
}

fs::path trackPath()
{
    const fs::path path = benchDir() / "ape-track.raw";
    if (fs::exists(path) && fs::file_size(path) == std::uintmax_t(Seconds) * Rate * 4)
        return path;
    // Evaluating the expression is slow: 30 seconds of it, looped to the full length.
    constexpr int Segment = 30;
    const std::string command =
        "ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i \"aevalsrc=exprs='" + musicExpression(0) + "|"
        + musicExpression(1) + "':s=" + std::to_string(Rate) + ":d=" + std::to_string(Segment)
        + "\" -af \"aloop=loop=" + std::to_string(Seconds / Segment - 1) + ":size=" + std::to_string(Segment * Rate)
        + ",lowpass=f=11000,aecho=0.8:0.5:90|140:0.3|0.2\" -t " + std::to_string(Seconds) + " -f s16le '"
        + path.string() + "'";
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("ffmpeg could not make the track");
    return path;
}

struct RunResult {
    double cpuSeconds;
    double wallSeconds;
    long peakKilobytes;
    std::uintmax_t outputBytes;
};

struct EncodeRun {
    int level = 3000;
    // The track is fed again from its start until this much has been given.
    int seconds = Seconds;
    // 0: the compressor's default (every processor the child may use).
    int threads = 0;
    // 0: any; else the child is held on the first this many processors it may use.
    int processors = 0;
};

void holdOnProcessors(int count)
{
    cpu_set_t allowed, held;
    CPU_ZERO(&held);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        _exit(5);
    for (int cpu = 0; cpu < CPU_SETSIZE && CPU_COUNT(&held) < count; ++cpu)
        if (CPU_ISSET(cpu, &allowed))
            CPU_SET(cpu, &held);
    if (CPU_COUNT(&held) < count || sched_setaffinity(0, sizeof held, &held) != 0)
        _exit(5);
}

// In a child process: streams the track from disk to the compressor in 2048-byte pieces.
[[noreturn]] void encodeInChild(const fs::path& input, const fs::path& output, const EncodeRun& run)
{
    if (run.processors)
        holdOnProcessors(run.processors);
    std::FILE* in = std::fopen(input.c_str(), "rb");
    std::unique_ptr<IAPECompress> compressor(CreateIAPECompress());
    WAVEFORMATEX wfx;
    FillWaveFormatEx(&wfx, WAVE_FORMAT_PCM, Rate, 16, 2);
    const std::u16string name = output.u16string();
    if (!in || compressor->SetNumberOfThreads(run.threads)
        || compressor->Start(name.c_str(), &wfx, MAX_AUDIO_BYTES_UNKNOWN, run.level, nullptr,
                             CREATE_WAV_HEADER_ON_DECOMPRESSION))
        _exit(2);
    unsigned char chunk[2048];
    std::uint64_t left = std::uint64_t(run.seconds) * Rate * 4;
    while (left) {
        std::size_t n = std::fread(chunk, 1, std::min<std::uint64_t>(sizeof chunk, left), in);
        if (n == 0) {
            std::rewind(in);
            continue;
        }
        if (compressor->AddData(chunk, std::int64_t(n)))
            _exit(3);
        left -= n;
    }
    _exit(compressor->Finish(nullptr, 0, 0) ? 4 : 0);
}

RunResult encodeOnce(const fs::path& input, const EncodeRun& run)
{
    const fs::path output = fs::temp_directory_path() / ("wavory-ape-bench-" + std::to_string(getpid()) + ".ape");
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0)
        encodeInChild(input, output, run);
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("encoding failed");
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    RunResult result{usage.ru_utime.tv_sec + usage.ru_stime.tv_sec
                         + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6,
                     wall, usage.ru_maxrss, fs::file_size(output)};
    fs::remove(output);
    return result;
}

void BM_EncodeFourMinuteTrack(benchmark::State& state)
{
    const int level = int(state.range(0));
    const fs::path input = trackPath();
    RunResult last{};
    double cpu = 0;
    for (auto _ : state) {
        last = encodeOnce(input, {.level = level});
        cpu += last.cpuSeconds;
        state.SetIterationTime(last.wallSeconds);
    }
    const double iterations = double(state.iterations());
    state.counters["realtime_x_cpu"] = Seconds / (cpu / iterations);
    state.counters["realtime_x_wall"] = Seconds / last.wallSeconds;
    state.counters["peak_MB"] = last.peakKilobytes / 1024.0;
    state.counters["ratio_%"] = 100.0 * double(last.outputBytes) / double(fs::file_size(input));
}

void BM_ThirteenMinutesOnTwoCores(benchmark::State& state)
{
    const fs::path input = trackPath();
    constexpr int Long = 13 * 60;
    RunResult one{}, two{};
    for (auto _ : state) {
        one = encodeOnce(input, {.seconds = Long, .threads = 1, .processors = 2});
        two = encodeOnce(input, {.seconds = Long, .processors = 2});
        if (one.outputBytes != two.outputBytes)
            state.SkipWithError("the files differ in size");
        state.SetIterationTime(two.wallSeconds);
    }
    state.counters["wall_s_1_thread"] = one.wallSeconds;
    state.counters["wall_s_default"] = two.wallSeconds;
    state.counters["cpu_s_1_thread"] = one.cpuSeconds;
    state.counters["cpu_s_default"] = two.cpuSeconds;
    state.counters["speedup"] = one.wallSeconds / two.wallSeconds;
    state.counters["peak_MB"] = two.peakKilobytes / 1024.0;
}

} // namespace

BENCHMARK(BM_ThirteenMinutesOnTwoCores)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_EncodeFourMinuteTrack)
    ->ArgName("level")
    ->DenseRange(1000, 5000, 1000)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
