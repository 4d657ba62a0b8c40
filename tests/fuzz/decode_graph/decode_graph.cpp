// The decode graph on any bytes given as a source file: Build either refuses the file or gives a
// graph that, run, ends with EC_COMPLETE or an abort event and can be stopped and emptied; a hang
// is a finding (libFuzzer's -timeout).

#include "decode/decode_graph.h"
#include "platform/com/activation.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

std::filesystem::path g_folder;
DecodeGraph* g_graph = nullptr;

void registerLibrary(const char* name)
{
    const std::filesystem::path build = WAVORY_FUZZ_BUILD_DIR;
    const std::string command = "'" + (build / "bin" / "regsvr").string() + "' '" +
                                (build / "lib" / ("lib" + std::string(name) + ".so")).string() + "' >/dev/null";
    if (std::system(command.c_str()) != 0)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::string folder = (std::filesystem::temp_directory_path() / "wavory-fuzz-decode-XXXXXX").string();
    if (!mkdtemp(folder.data()))
        std::abort();
    g_folder = folder;
    std::atexit([] { std::filesystem::remove_all(g_folder); });
    // A registry of its own holding only the media libraries of this build.
    setenv("WAVORY_REGISTRY", (g_folder / "registry.reg").c_str(), 1);
    setenv("WAVORY_MACHINE_REGISTRY", (g_folder / "none.reg").c_str(), 1);
    registerLibrary("media_filters");
    registerLibrary("wavedest");
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    g_graph = new DecodeGraph;
    if (g_graph->CreationStatus() != S_OK)
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto source = g_folder / "source";
    const auto wav = g_folder / "out.wav";
    {
        std::ofstream file(source, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::filesystem::remove(wav);
    if (FAILED(g_graph->Build(source.u16string(), wav.u16string(), nullptr)))
        return 0;
    if (g_graph->Run(nullptr) != S_OK)
        std::abort();
    for (;;) {
        LONG code = 0;
        if (g_graph->TakeEvent(&code) == S_OK && (code == EC_COMPLETE || isAbortEvent(code)))
            break;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    g_graph->Stop();
    g_graph->Clear();
    return 0;
}
