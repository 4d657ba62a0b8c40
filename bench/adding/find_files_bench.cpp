// The folder search alone, on the 100 000-file tree, with a warm file-system cache.

#include "bench/adding/generated_tree.h"
#include "engine/adding/find_files.h"

#include <benchmark/benchmark.h>

#include <QFile>

static void BM_FindFilesRecursive(benchmark::State& state)
{
    // Done outside the timed loop, so that making the tree on a first run does not count as search
    // time.
    const QString root = QFile::decodeName(benchtree::ensure(benchtree::defaultRoot()).c_str());
    std::size_t found = 0;
    for (auto _ : state) {
        const FindFilesResult result = FindFilesRecursive(root, "*.*");
        found = result.entries.size();
        // Keeps the compiler from discarding the result as unused.
        benchmark::DoNotOptimize(found);
    }
    state.counters["entries"] = static_cast<double>(found);
    // The count is for one search; this flag multiplies it by the iterations before dividing by
    // the time.
    state.counters["entries_per_s"] =
        benchmark::Counter(static_cast<double>(found), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FindFilesRecursive)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
