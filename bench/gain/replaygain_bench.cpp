// The CPU time ReplayGain adds to a batch: wavory-convert converting the same sources with
// --replaygain off and with track (or album) gains, run after run in turn so drift hits both
// sides alike. CPU seconds of the child process (all its threads), from its rusage, so other load
// on the machine does not tilt the ratio. The goal: at most 3 % added.

#include "bench/driver/driver_bench_support.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

namespace fs = std::filesystem;

extern char** environ;

namespace {

constexpr int kFiles = 6;
constexpr int kSeconds = 120;
constexpr int kRounds = 3;

const std::vector<fs::path>& sources()
{
    static const std::vector<fs::path> files = driverbench::toneSources("wavory-bench-gain-media", kFiles, kSeconds);
    return files;
}

double seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

// One run of wavory-convert over the sources into a fresh folder; its CPU seconds.
double convertCpuSeconds(const std::string& encoder, const std::string& mode)
{
    const fs::path out = fs::temp_directory_path() / "wavory-bench-gain-out";
    fs::remove_all(out);
    std::vector<std::string> args{(driverbench::buildDir() / "bin" / "wavory-convert").string(),
                                  "-j",
                                  "2",
                                  "--encoder",
                                  encoder,
                                  "--delete-wav",
                                  "--replaygain",
                                  mode,
                                  "--output-folder",
                                  out.string()};
    for (const fs::path& source : sources())
        args.push_back(source.string());
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        throw std::runtime_error("cannot start wavory-convert");
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("wavory-convert failed");
    fs::remove_all(out);
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void BM_ReplayGainCost(benchmark::State& state, const std::string& encoder, const std::string& mode)
{
    driverbench::registerComponentsInFreshRegistry("wavory-bench-gain.reg");
    sources();
    for (auto _ : state) {
        double without = 0;
        double with = 0;
        for (int round = 0; round < kRounds; ++round) {
            without += convertCpuSeconds(encoder, "off");
            with += convertCpuSeconds(encoder, mode);
        }
        state.SetIterationTime(with / kRounds);
        state.counters["cpu_off_s"] = without / kRounds;
        state.counters["cpu_gain_s"] = with / kRounds;
        state.counters["added_percent"] = (with - without) / without * 100.0;
    }
}

} // namespace

BENCHMARK_CAPTURE(BM_ReplayGainCost, mp3_track, std::string("Lame Encoder"), std::string("track"))
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_ReplayGainCost, mp3_album, std::string("Lame Encoder"), std::string("album"))
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_ReplayGainCost, flac_track, std::string("FLAC Encoder"), std::string("track"))
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_MAIN();
