// The FLAC, Opus and Vorbis plug-ins against their reference tools on the same 60-second WAV at
// the same settings: each plug-in created through CoCreateInstance and fed 2048-byte blocks as the
// encode worker feeds it; the tools run as `flac -5`, `opusenc --bitrate 128`, `oggenc -q 5`. Both
// sides are timed in CPU seconds (a tool's from its own rusage), so other load on the machine does
// not tilt the comparison; wall time is a counter beside it.

#include "encoders/flac/flaxen_identifiers.h"
#include "encoders/opus/opaline_identifiers.h"
#include "encoders/vorbis/vesper_identifiers.h"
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
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

struct Setup {
    fs::path dir;
    fs::path wav;
    mp3check::PcmStream pcm;
};

fs::path buildDir()
{
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path();
}

void registerPlugin(const char* file)
{
    void* plugin = ::dlopen((buildDir() / "lib" / file).c_str(), RTLD_NOW);
    auto registerServer = plugin ? reinterpret_cast<HRESULT (*)()>(::dlsym(plugin, "DllRegisterServer")) : nullptr;
    if (!registerServer || FAILED(registerServer()))
        throw std::runtime_error(std::string("cannot register ") + file);
}

void setSetting(const char16_t* key, const char16_t* name, DWORD value)
{
    HKEY k = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr);
    RegSetValueExW(k, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4);
    RegCloseKey(k);
}

// A private registry with the plug-ins registered at the tools' settings; the WAV to encode
// (pink noise and tones, 16-bit stereo, 44.1 kHz: music-like, and the same for both sides).
const Setup& setup()
{
    static const Setup s = [] {
        Setup r;
        char pattern[] = "/tmp/wavory-bench-plugins-XXXXXX";
        if (!::mkdtemp(pattern))
            throw std::runtime_error("mkdtemp failed");
        r.dir = pattern;
        ::setenv("WAVORY_REGISTRY", (r.dir / "registry.reg").c_str(), 1);
        for (const char* file : {"libflaxen.so", "libopaline.so", "libvesper.so"})
            registerPlugin(file);
        setSetting(u"Software\\Quorvane Technology\\Plugins\\FLAC", u"CompressionLevel", 5);
        setSetting(u"Software\\Quorvane Technology\\Plugins\\Opus", u"BitRate", 128);
        setSetting(u"Software\\Quorvane Technology\\Plugins\\Vorbis", u"Quality", 5);

        r.wav = r.dir / "music.wav";
        benchsupport::writeMusicWav(r.wav);
        r.pcm = mp3check::readPcmStream(r.wav);
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        return r;
    }();
    return s;
}

using benchsupport::processCpuSeconds;
using benchsupport::seconds;

void encodeWithPlugin(benchmark::State& state, const CLSID& clsid, const char* output)
{
    const Setup& s = setup();
    double wall = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        double cpu = processCpuSeconds();
        com::ComPtr<IAudioEncoder> encoder;
        if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IAudioEncoder, encoder.putVoid()))) {
            state.SkipWithError("CoCreateInstance failed");
            break;
        }
        mp3check::feedEncoder(encoder.get(), s.pcm, s.dir / output, 2048);
        encoder.reset();
        state.SetIterationTime(processCpuSeconds() - cpu);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["wall_s"] = benchmark::Counter(wall, benchmark::Counter::kAvgIterations);
}

// Runs the tool with args, the WAV's path standing for "{in}" and the output's for "{out}".
void encodeWithTool(benchmark::State& state, std::vector<std::string> args, const char* output)
{
    const Setup& s = setup();
    for (std::string& a : args) {
        if (a == "{in}")
            a = s.wav.string();
        else if (a == "{out}")
            a = (s.dir / output).string();
    }
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    double wall = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        pid_t pid = 0;
        if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("cannot start the tool");
            break;
        }
        int status = 0;
        rusage usage{};
        ::wait4(pid, &status, 0, &usage);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the tool failed");
            break;
        }
        state.SetIterationTime(seconds(usage.ru_utime) + seconds(usage.ru_stime));
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["wall_s"] = benchmark::Counter(wall, benchmark::Counter::kAvgIterations);
}

void BM_Flaxen(benchmark::State& state) { encodeWithPlugin(state, CLSID_FlacEncoder, "flaxen.flac"); }
void BM_FlacTool(benchmark::State& state)
{
    encodeWithTool(state, {"flac", "-s", "-f", "-5", "-o", "{out}", "{in}"}, "tool.flac");
}
void BM_Opaline(benchmark::State& state) { encodeWithPlugin(state, CLSID_OpusEncoder, "opaline.opus"); }
void BM_OpusencTool(benchmark::State& state)
{
    encodeWithTool(state, {"opusenc", "--quiet", "--bitrate", "128", "{in}", "{out}"}, "tool.opus");
}
void BM_Vesper(benchmark::State& state) { encodeWithPlugin(state, CLSID_VorbisEncoder, "vesper.ogg"); }
void BM_OggencTool(benchmark::State& state)
{
    encodeWithTool(state, {"oggenc", "-Q", "-q", "5", "-o", "{out}", "{in}"}, "tool.ogg");
}

} // namespace

BENCHMARK(BM_Flaxen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FlacTool)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Opaline)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OpusencTool)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Vesper)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OggencTool)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
