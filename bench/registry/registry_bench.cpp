// Cost of registry calls against a file of realistic size: a read that finds the file unchanged,
// a read after another writer replaced it, and a change (lock, re-read, write, fsync, rename).

#include "platform/registry/registry.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// A registry of about the size a machine with a few registered components has.
std::string prepareRegistry()
{
    // Set by the first call and returned by later ones, so the benchmarks share one file and what
    // one writes is still there for the next.
    static std::string path;
    if (!path.empty())
        return path;
    std::string dir = (std::filesystem::temp_directory_path() / "wavory-registry-bench-XXXXXX").string();
    if (!mkdtemp(dir.data()))
        std::abort();
    path = dir + "/registry.reg";
    setenv("WAVORY_REGISTRY", path.c_str(), 1);
    for (int component = 0; component < 40; ++component) {
        // Two letters make each key distinct: component 0 gives AA, 17 gives BB and the last, 39 =
        // 2 * 16 + 7, gives CH.
        const std::u16string key = u"CLSID\\{00000000-0000-0000-0000-0000000000" + std::u16string(1, u'A' + component / 16)
            + std::u16string(1, u'A' + component % 16) + u"}\\InprocServer32";
        HKEY handle = nullptr;
        RegCreateKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle, nullptr);
        const std::u16string library = u"/usr/lib/wavory/libcomponent.so";
        // The null name sets the key's default value. The size is in bytes and includes the
        // terminator: 31 characters give (31 + 1) * 2 = 64.
        RegSetValueExW(handle, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(library.c_str()),
                       static_cast<DWORD>((library.size() + 1) * 2));
        RegCloseKey(handle);
    }
    // Needs no capture because path is static. Registered after path was constructed, the handler
    // runs before path is destroyed.
    std::atexit([] { std::filesystem::remove_all(std::filesystem::path(path).parent_path()); });
    return path;
}

// Writes FolderOpt so that the timed queries have a value to find. The caller closes the returned
// key.
HKEY openSettings()
{
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Bench\\Settings", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                    nullptr);
    const DWORD one = 1;
    RegSetValueExW(key, u"FolderOpt", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4);
    return key;
}

void BM_QueryUnchangedFile(benchmark::State& state)
{
    prepareRegistry();
    HKEY key = openSettings();
    DWORD value = 0;
    for (auto _ : state) {
        // Set anew each round, since the query takes the buffer's size in it and writes the data's
        // size back.
        DWORD size = sizeof value;
        benchmark::DoNotOptimize(RegQueryValueExW(key, u"FolderOpt", nullptr, nullptr,
                                                  reinterpret_cast<BYTE*>(&value), &size));
    }
    RegCloseKey(key);
}
BENCHMARK(BM_QueryUnchangedFile);

void BM_QueryAfterFileReplaced(benchmark::State& state)
{
    const std::string path = prepareRegistry();
    HKEY key = openSettings();
    const std::string copy = path + ".copy";
    DWORD value = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The contents stay the same but the file becomes a new one. The copy lies beside the
        // original, so the rename stays on one file system and replaces it in a single step. The
        // rename also uses the copy up, so each round makes another, outside the timed part.
        std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing);
        std::filesystem::rename(copy, path);
        state.ResumeTiming();
        DWORD size = sizeof value;
        benchmark::DoNotOptimize(RegQueryValueExW(key, u"FolderOpt", nullptr, nullptr,
                                                  reinterpret_cast<BYTE*>(&value), &size));
    }
    RegCloseKey(key);
}
BENCHMARK(BM_QueryAfterFileReplaced);

void BM_SetValue(benchmark::State& state)
{
    prepareRegistry();
    HKEY key = openSettings();
    DWORD value = 0;
    for (auto _ : state) {
        // Changes the value each round, so that no call stores what the previous one left there.
        ++value;
        benchmark::DoNotOptimize(
            RegSetValueExW(key, u"Counter", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4));
    }
    RegCloseKey(key);
}
BENCHMARK(BM_SetValue);

// A registry file of count keys side by side (k<first> on), each with one value, at path.
void writeManyKeys(const std::string& path, int count, int first = 0)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "REGEDIT4\n";
    for (int i = first; i < first + count; ++i)
        out << "\n[HKEY_CURRENT_USER\\Software\\Many\\k" << i << "]\n\"Value\"=dword:0000000" << i % 10 << "\n";
}

// Times opening a key of the registry file at path right after another process replaced the file
// with a copy of itself: each read parses the whole file (and merges the machine's beneath it).
void timeReadsAfterReplacement(benchmark::State& state, const std::string& path)
{
    const std::string copy = path + ".copy";
    setenv("WAVORY_REGISTRY", path.c_str(), 1);
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing);
        std::filesystem::rename(copy, path);
        state.ResumeTiming();
        HKEY key = nullptr;
        benchmark::DoNotOptimize(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Many", 0, KEY_READ, &key));
        RegCloseKey(key);
    }
    state.SetComplexityN(state.range(0));
    setenv("WAVORY_REGISTRY", prepareRegistry().c_str(), 1);
    std::filesystem::remove(path);
}

// The cost of a run's first registry call on a file of many keys. Linear in the number of keys.
void BM_ReadFileOfManyKeys(benchmark::State& state)
{
    const std::string path = prepareRegistry() + ".many";
    writeManyKeys(path, static_cast<int>(state.range(0)));
    timeReadsAfterReplacement(state, path);
}
BENCHMARK(BM_ReadFileOfManyKeys)->RangeMultiplier(2)->Range(12500, 100000)->Unit(benchmark::kMillisecond)->Complexity();

// The same with a machine file of as many keys beneath, half of them the user's too: the merge.
void BM_ReadBesideMachineFileOfManyKeys(benchmark::State& state)
{
    const std::string path = prepareRegistry() + ".many";
    const std::string machine = path + ".machine";
    const int count = static_cast<int>(state.range(0));
    writeManyKeys(path, count);
    writeManyKeys(machine, count, count / 2);
    setenv("WAVORY_MACHINE_REGISTRY", machine.c_str(), 1);
    timeReadsAfterReplacement(state, path);
    unsetenv("WAVORY_MACHINE_REGISTRY");
    std::filesystem::remove(machine);
}
BENCHMARK(BM_ReadBesideMachineFileOfManyKeys)
    ->RangeMultiplier(2)
    ->Range(12500, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

} // namespace

BENCHMARK_MAIN();
