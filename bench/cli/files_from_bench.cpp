// wavory-convert run on a list of N tiny WAV files (50 ms, 8 kHz mono; hard links of a few files,
// made once in the temporary folder and kept between runs): the program's peak resident memory
// (the child's ru_maxrss) and its wall time per file. Flat memory means the peak at 100 000 files
// stays near the peak at 1 000; the counter kB_per_file_over_1k says what each file above the
// first thousand costs. Run alone on an idle machine for the figures (two jobs at once).

#include "bench/driver/driver_bench_support.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using driverbench::q;

const fs::path kRoot = fs::temp_directory_path() / "wavory-files-from-bench";
constexpr int kMostFiles = 100000;
// Below the link limit of ext4 (65 000 names for one file).
constexpr int kLinksPerFile = 50000;

// src/dNNN/tNNNNNN.wav, 1 000 a folder, and list-N.txt naming the first N of them; made once.
fs::path listOf(int files)
{
    const fs::path list = kRoot / ("list-" + std::to_string(files) + ".txt");
    if (fs::exists(list))
        return list;
    fs::create_directories(kRoot / "src");
    std::ofstream out(list.string() + ".part");
    for (int i = 0; i < files; ++i) {
        const fs::path base = kRoot / ("tiny" + std::to_string(i / kLinksPerFile) + ".wav");
        if (!fs::exists(base))
            driverbench::run("ffmpeg -v error -y -f lavfi -i sine=frequency=440:duration=0.05 -ar 8000 -ac 1 "
                             + q(base));
        char name[32];
        std::snprintf(name, sizeof name, "d%03d/t%06d.wav", i / 1000, i);
        const fs::path file = kRoot / "src" / name;
        if (!fs::exists(file)) {
            fs::create_directories(file.parent_path());
            fs::create_hard_link(base, file);
        }
        out << file.string() << '\n';
    }
    out.close();
    fs::rename(list.string() + ".part", list);
    return list;
}

struct RunFigures {
    double seconds = 0;
    long peakKb = 0;
};

// One run of wavory-convert on list with the extra arguments, its output thrown away.
RunFigures convert(const fs::path& list, const std::vector<std::string>& extra)
{
    const fs::path out = kRoot / "out";
    fs::remove_all(out);
    const std::string program = (driverbench::buildDir() / "bin" / "wavory-convert").string();
    std::vector<std::string> args{program, "--jobs", "2", "--output-folder", out.string(), "--files-from", "-"};
    args.insert(args.end(), extra.begin(), extra.end());
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0)
        throw std::runtime_error("fork failed");
    if (child == 0) {
        const int input = open(list.c_str(), O_RDONLY);
        const int nothing = open("/dev/null", O_WRONLY);
        if (input < 0 || nothing < 0 || dup2(input, STDIN_FILENO) < 0 || dup2(nothing, STDOUT_FILENO) < 0)
            _exit(127);
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("wavory-convert did not convert every file");
    RunFigures figures;
    figures.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    figures.peakKb = usage.ru_maxrss;
    fs::remove_all(out);
    return figures;
}

void setUpRegistry()
{
    static const bool once = [] {
        setenv("WAVORY_MACHINE_REGISTRY", (kRoot / "machine.reg").c_str(), 1);
        driverbench::registerComponentsInFreshRegistry("wavory-files-from-bench.reg");
        return true;
    }();
    (void)once;
}

void runBenchmark(benchmark::State& state, const std::vector<std::string>& extra, std::map<int, long>& peaks)
{
    setUpRegistry();
    const int files = static_cast<int>(state.range(0));
    const fs::path list = listOf(files);
    RunFigures figures;
    for (auto _ : state) {
        figures = convert(list, extra);
        state.SetIterationTime(figures.seconds);
    }
    peaks[files] = figures.peakKb;
    state.counters["peak_MiB"] = figures.peakKb / 1024.0;
    state.counters["ms_per_file"] = figures.seconds * 1000.0 / files;
    if (const auto first = peaks.find(1000); first != peaks.end() && files > 1000)
        state.counters["kB_per_file_over_1k"] = static_cast<double>(figures.peakKb - first->second) / (files - 1000);
}

void BM_WavOnly(benchmark::State& state)
{
    static std::map<int, long> peaks;
    runBenchmark(state, {"--no-encoder"}, peaks);
}

void BM_Flac(benchmark::State& state)
{
    static std::map<int, long> peaks;
    runBenchmark(state, {"--encoder", "FLAC Encoder", "--delete-wav"}, peaks);
}

} // namespace

BENCHMARK(BM_WavOnly)->Arg(1000)->Arg(10000)->Arg(kMostFiles)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_Flac)->Arg(1000)->Arg(10000)->Arg(kMostFiles)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
