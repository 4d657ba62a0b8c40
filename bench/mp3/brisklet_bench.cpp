// Brisklet against the lame tool on the same 60-second WAV at the same settings: Brisklet created
// through CoCreateInstance and fed 2048-byte blocks as the encode worker feeds it; the tool run as
// `lame -b 128 -q 2 -m j`. Both are timed in CPU seconds (the tool's from its own rusage), so other
// load on the machine does not tilt the comparison; wall time is a counter beside it.

#include "encoders/mp3/brisklet_identifiers.h"
#include "bench/support/encode_bench_support.h"
#include "codecs/lame_enc/mp3_check.h"
#include "encoder_feed.h"
#include "encoders/contract/audio_encoder.h"
#include "platform/com/activation.h"
#include "platform/com/comptr.h"
#include "platform/registry/registry.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <dlfcn.h>
#include <filesystem>
#include <spawn.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace {

// What both benchmarks share: Brisklet is fed the samples in pcm, already read into memory, while
// the tool reads the file at wav itself. Both write their MP3 into dir.
struct Setup {
    fs::path dir;
    fs::path wav;
    mp3check::PcmStream pcm;
};

fs::path buildDir()
{
    // The link names the running program, and two steps up from it is the build folder:
    // build/bench/program gives build.
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path();
}

// A private registry with the plug-in registered and 128 kbit/s chosen; the WAV to encode.
const Setup& setup()
{
    // Runs once, on the first call from whichever benchmark comes first. Both benchmarks call
    // setup() before their timing loop, so none of this work is counted.
    static const Setup s = [] {
        Setup r;
        // A writable array, because mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/wavory-bench-mp3-XXXXXX";
        if (!::mkdtemp(pattern))
            throw std::runtime_error("mkdtemp failed");
        r.dir = pattern;
        ::setenv("WAVORY_REGISTRY", (r.dir / "registry.reg").c_str(), 1);

        // Loaded only after WAVORY_REGISTRY is set, so that what the plug-in registers goes into
        // the private registry.
        void* plugin = ::dlopen((buildDir() / "lib" / "libbrisklet.so").c_str(), RTLD_NOW);
        // A null pointer here stands for a library that did not load as well as for a missing
        // entry point, so the one check below covers both along with a failed registration.
        auto registerServer = plugin ? reinterpret_cast<HRESULT (*)()>(::dlsym(plugin, "DllRegisterServer")) : nullptr;
        if (!registerServer || FAILED(registerServer()))
            throw std::runtime_error("cannot register libbrisklet.so");
        HKEY key = nullptr;
        // The same rate as the tool's `-b 128`, in bits per second; the two have to change
        // together.
        DWORD bps = 128000;
        RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Quorvane Technology\\Plugins\\Lame", 0, nullptr, 0,
                        KEY_ALL_ACCESS, nullptr, &key, nullptr);
        RegSetValueExW(key, u"OutputBPS", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&bps), 4);
        RegCloseKey(key);

        r.wav = r.dir / "music.wav";
        benchsupport::writeMusicWav(r.wav);
        r.pcm = mp3check::readPcmStream(r.wav);
        // COM has to be initialised on this thread before BM_Brisklet calls CoCreateInstance, and
        // BENCHMARK_MAIN leaves no main of our own to do it in.
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        return r;
    }();
    return s;
}

using benchsupport::processCpuSeconds;
using benchsupport::seconds;

void BM_Brisklet(benchmark::State& state)
{
    const Setup& s = setup();
    double wall = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        // The iteration's CPU time is the difference between this reading and the one after the
        // encoder is released, so creating and releasing the encoder count as well as the
        // encoding.
        double cpu = processCpuSeconds();
        com::ComPtr<IAudioEncoder> encoder;
        if (FAILED(CoCreateInstance(CLSID_LameEncoder, nullptr, CLSCTX_INPROC_SERVER, IID_IAudioEncoder,
                                    encoder.putVoid()))) {
            state.SkipWithError("CoCreateInstance failed");
            break;
        }
        mp3check::feedEncoder(encoder.get(), s.pcm, s.dir / "brisklet.mp3", 2048);
        encoder.reset();
        state.SetIterationTime(processCpuSeconds() - cpu);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // The sum is divided by the number of iterations: 6 s over three iterations shows as 2.
    state.counters["wall_s"] = benchmark::Counter(wall, benchmark::Counter::kAvgIterations);
}

void BM_LameTool(benchmark::State& state)
{
    const Setup& s = setup();
    std::string wav = s.wav.string(), mp3 = (s.dir / "tool.mp3").string();
    double wall = 0;
    for (auto _ : state) {
        // The pointers borrow from wav and mp3, which outlive the loop; the closing null ends the
        // list for posix_spawnp.
        const char* argv[] = {"lame", "--quiet", "-b", "128", "-q", "2", "-m", "j", wav.c_str(), mp3.c_str(), nullptr};
        auto start = std::chrono::steady_clock::now();
        pid_t pid = 0;
        // Looks for lame on the PATH and returns an error number, not -1, when it cannot start it.
        // The cast only fits the signature, as the strings are not modified.
        if (::posix_spawnp(&pid, "lame", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
            state.SkipWithError("cannot start lame");
            break;
        }
        int status = 0;
        // wait4 fills this for the one child it reaps, so each iteration gets its own figure with
        // no earlier reading to subtract.
        rusage usage{};
        ::wait4(pid, &status, 0, &usage);
        // The exit code means something only after a normal exit, so that is tested first; a tool
        // killed by a signal also ends the benchmark with an error.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("lame failed");
            break;
        }
        state.SetIterationTime(seconds(usage.ru_utime) + seconds(usage.ru_stime));
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["wall_s"] = benchmark::Counter(wall, benchmark::Counter::kAvgIterations);
}

} // namespace

// The time reported is the mean of the CPU seconds passed to SetIterationTime over three
// iterations, shown in milliseconds.
BENCHMARK(BM_Brisklet)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LameTool)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
