// Cost of the component runtime's hot paths: creating an object of a registered class (registry
// read of InprocServer32 plus the cached library), and the BSTR and SAFEARRAY calls every
// encoder stream makes per 2048-byte block.

#include "platform/com/activation.h"
#include "platform/com/automation.h"

#include <benchmark/benchmark.h>

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

const CLSID kTestCalc = com::guidLiteral("9E3D7A10-5C4B-4F1E-8A2D-1B7C6E5F4A01");

// A private registry with the test component registered through its own DllRegisterServer.
void registerComponent()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    std::string dir = (std::filesystem::temp_directory_path() / "wavory-com-bench-XXXXXX").string();
    if (!mkdtemp(dir.data()))
        std::abort();
    static std::string registry = dir + "/registry.reg";
    setenv("WAVORY_REGISTRY", registry.c_str(), 1);
    void* lib = dlopen(WAVORY_BENCH_COMPONENT, RTLD_NOW | RTLD_LOCAL);
    auto reg = lib ? reinterpret_cast<HRESULT (*)()>(dlsym(lib, "DllRegisterServer")) : nullptr;
    if (!reg || FAILED(reg()))
        std::abort();
    std::atexit([] { std::filesystem::remove_all(std::filesystem::path(registry).parent_path()); });
}

void BM_CoCreateInstance(benchmark::State& state)
{
    registerComponent();
    for (auto _ : state) {
        IUnknown* object = nullptr;
        if (FAILED(CoCreateInstance(kTestCalc, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                    reinterpret_cast<void**>(&object)))) {
            state.SkipWithError("CoCreateInstance failed");
            break;
        }
        object->Release();
    }
}
BENCHMARK(BM_CoCreateInstance);

void BM_BstrAllocFree(benchmark::State& state)
{
    std::u16string text(static_cast<std::size_t>(state.range(0)), u'x');
    for (auto _ : state) {
        BSTR b = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
        benchmark::DoNotOptimize(b);
        SysFreeString(b);
    }
}
BENCHMARK(BM_BstrAllocFree)->Arg(16)->Arg(260);

void BM_SafeArrayBlock(benchmark::State& state)
{
    // What the encode worker does per block: make the array, fill it, hand it over, destroy it.
    char block[2048] = {};
    for (auto _ : state) {
        SAFEARRAY* a = SafeArrayCreateVector(VT_I1, 0, sizeof block);
        void* data = nullptr;
        SafeArrayAccessData(a, &data);
        std::memcpy(data, block, sizeof block);
        SafeArrayUnaccessData(a);
        SafeArrayDestroy(a);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(sizeof block));
}
BENCHMARK(BM_SafeArrayBlock);

} // namespace

BENCHMARK_MAIN();
