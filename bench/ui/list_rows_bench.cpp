// Appending 100 000 rows to the conversion list from a worker thread (every row five messages sent
// to the GUI thread, as a folder search adds them), then repainting the list. Reports the time and
// the resident memory per row.

#include "app/list/child_view.h"

#include <benchmark/benchmark.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <unistd.h>

namespace {

// Read once, before main. WAVORY_BENCH_ROWS=5000 gives a quick run; the count must be above zero,
// as the memory figure is divided by it.
const int kRows = std::getenv("WAVORY_BENCH_ROWS") ? std::atoi(std::getenv("WAVORY_BENCH_ROWS")) : 100000;

// The second field of statm is the resident size in pages, hence the multiplication by the page
// size. The result is 0 when the file cannot be opened or parsed.
long residentBytes()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * sysconf(_SC_PAGESIZE);
}

// Twenty tracks share a folder and the extensions take turns: 47 gives "Album 2/Track 47.ogg".
QString pathOf(int i)
{
    static const char* kinds[] = {".mp3", ".flac", ".ogg", ".wma", ".m4a"};
    return QStringLiteral("/home/user/Music/Album %1/Track %2%3").arg(i / 20).arg(i).arg(kinds[i % 5]);
}

// The rows reach the list through messages to this thread, so it has to keep processing events
// until the worker is done; joining first would leave those messages unserved.
void appendFromWorker(CConvertList& list, int rows)
{
    std::atomic<bool> done = false;
    std::thread worker([&] {
        for (int i = 0; i < rows; ++i)
            list.AddFileRow(pathOf(i));
        done = true;
    });
    // The limit of 5 ms makes a pass return while messages keep coming, so that done is looked at
    // again.
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    worker.join();
}

void BM_AppendRowsFromWorker(benchmark::State& state)
{
    double bytesPerRow = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto view = std::make_unique<CChildView>();
        view->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 1000, 700), nullptr, 0xE900);
        view->widget()->show();
        QCoreApplication::processEvents();
        // Taken once the window is up, so that the difference later holds the rows and their
        // painting, not the empty view.
        long before = residentBytes();
        state.ResumeTiming();

        appendFromWorker(view->m_list, kRows);
        static_cast<QAbstractScrollArea*>(view->m_list.widget())->viewport()->repaint();

        state.PauseTiming();
        bytesPerRow = double(residentBytes() - before) / kRows;
        if (view->m_list.GetItemCount() != kRows)
            state.SkipWithError("rows missing");
        // Destroyed while the clock stands, so that freeing the rows is not timed.
        view.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["rows"] = kRows;
    // Inverted, the rate becomes time per iteration divided by this value. With 100000 rows the
    // value is 0.1, so an iteration of 0.5 s reads as 5, in microseconds per row.
    state.counters["us_per_row"] =
        benchmark::Counter(double(kRows) * 1e-6, benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
    state.counters["resident_bytes_per_row"] = bytesPerRow;
}
BENCHMARK(BM_AppendRowsFromWorker)->Unit(benchmark::kMillisecond)->Iterations(2);

// Repainting a full window of rows of a list that holds 100 000: every visible row is drawn by
// DrawItem, which reads its texts and the column layout back from the control.
void BM_RepaintFullList(benchmark::State& state)
{
    CChildView view;
    view.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 1000, 700), nullptr, 0xE900);
    view.widget()->show();
    appendFromWorker(view.m_list, kRows);
    QWidget* viewport = static_cast<QAbstractScrollArea*>(view.m_list.widget())->viewport();
    // Worked out from the window's height of 700, counting whole rows: a row height of 20 gives
    // 35.
    int visibleRows = 700 / view.m_list.rowHeight();
    for (auto _ : state)
        viewport->repaint();
    state.counters["visible_rows"] = visibleRows;
    state.counters["us_per_drawn_row"] = benchmark::Counter(double(visibleRows) * 1e-6,
                                                            benchmark::Counter::kIsIterationInvariantRate |
                                                                benchmark::Counter::kInvert);
}
BENCHMARK(BM_RepaintFullList)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication, which picks its platform plug-in when constructed. The 0
    // leaves a value already set in the environment in force.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
