// A list of 100 000 rows on the main frame (offscreen), as the user makes and uses it: Add Folder on
// the generated tree, then scrolling it from top to bottom a page at a time, then Begin Convert over
// it (the tree's files hold no audio, so each row fails fast: the batch's own cost per row shows)
// until WAVORY_BENCH_CONVERT_ROWS rows (default 3 000) have ended, then Stop. For each stage: its
// time and the longest stretch the GUI thread's event loop could not turn; for the add, the resident
// memory each 10 000 rows added, to show it grows linearly.

#include "app/frame/main_frame.h"
#include "app/frame/wavory_app.h"
#include "bench/adding/generated_tree.h"
#include "bench/driver/driver_bench_support.h"
#include "bench/support/process_watch.h"
#include "engine/batch/batch_listener.h"
#include "platform/com/activation.h"
#include "platform/shell/file_dialogs.h"
#include "resources/resource.h"
#include "resources/wavory_resources.h"
#include "settings/app_settings.h"

#include <benchmark/benchmark.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

class BenchFrame : public CMainFrame {
protected:
    void showAdvertisement() override {}
};

class RowEndCounter final : public BatchListener {
public:
    int ended = 0;
    void rowEnded(const RowEnd&) override { ++ended; }
};

void turnEvents()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
}

int convertRows()
{
    const char* rows = std::getenv("WAVORY_BENCH_CONVERT_ROWS");
    return rows ? std::max(1, std::atoi(rows)) : 3000;
}

void BM_ListOf100kRows(benchmark::State& state)
{
    const QString root = QFile::decodeName(benchtree::ensure(benchtree::defaultRoot()).c_str());
    driverbench::registerComponentsInFreshRegistry("wavory-bench-list-scale.reg");
    const QString out = QDir::tempPath() + QStringLiteral("/wavory-bench-list-scale-out");
    QDir().mkpath(out);
    WriteDwordValues(AppSettings::KeyPath, {{AppSettings::FolderOpt, 1}});
    WriteStringValues(AppSettings::KeyPath, {{AppSettings::Folder, out.toStdU16String()}, {AppSettings::Encoder, u""}});
    shell::setFolderChooser([&](QWidget*, const QString&) { return std::optional<QUrl>(QUrl::fromLocalFile(root)); });
    CWavoryApp app;
    for (auto _ : state) {
        auto* frame = new BenchFrame;
        frame->LoadFrame(IDR_MAINFRAME);
        frame->ShowWindow(SW_SHOW);
        QCoreApplication::processEvents();
        CConvertList& list = frame->m_wndView.m_list;
        auto* view = static_cast<QAbstractItemView*>(list.widget());

        // Add Folder, with the resident memory at each 10 000 rows.
        std::vector<long> resident{benchwatch::residentBytes()};
        benchwatch::resetPeakResident();
        QElapsedTimer clock;
        double addMs = 0;
        {
            benchwatch::LoopWatch watch;
            clock.start();
            frame->SendMessage(WM_COMMAND, ID_ADD_FOLDER, 0);
            for (int rows = 0; frame->m_searchThread.load() || rows < benchtree::kFiles;) {
                turnEvents();
                rows = list.GetItemCount();
                while (rows >= static_cast<int>(resident.size()) * 10000)
                    resident.push_back(benchwatch::residentBytes());
            }
            view->viewport()->repaint();
            addMs = clock.nsecsElapsed() / 1e6;
            state.counters["add_gui_longest_block_ms"] = watch.longestMs();
        }
        // The first 10 000 also pay for the view, the model and the search's own records.
        double minStep = 1e18, maxStep = 0;
        for (std::size_t i = 1; i < resident.size(); ++i) {
            const double step = (resident[i] - resident[i - 1]) / 1048576.0;
            if (i > 1) {
                minStep = std::min(minStep, step);
                maxStep = std::max(maxStep, step);
            }
            std::fprintf(stderr, "rows %6zu: resident %.1f MiB (+%.1f)\n", i * 10000, resident[i] / 1048576.0, step);
        }
        state.counters["add_ms"] = addMs;
        state.counters["rss_per_10k_rows_min_MiB"] = minStep;
        state.counters["rss_per_10k_rows_max_MiB"] = maxStep;
        state.counters["add_peak_rss_MiB"] = benchwatch::peakResidentBytes() / 1048576.0;

        // Scrolling, a page at a time, each page painted.
        {
            QScrollBar* bar = view->verticalScrollBar();
            benchwatch::LoopWatch watch;
            clock.restart();
            int pages = 0;
            for (int value = 0; value < bar->maximum(); value += bar->pageStep() * 50, ++pages) {
                bar->setValue(value);
                view->viewport()->repaint();
                QCoreApplication::processEvents();
            }
            bar->setValue(bar->maximum());
            view->viewport()->repaint();
            QCoreApplication::processEvents();
            state.counters["scroll_pages"] = pages;
            state.counters["scroll_ms_per_page"] = clock.nsecsElapsed() / 1e6 / std::max(pages, 1);
            state.counters["scroll_gui_longest_block_ms"] = watch.longestMs();
        }

        // Converting the first rows of the list, then Stop.
        {
            RowEndCounter counter;
            frame->batch().AddListener(&counter);
            const int wanted = convertRows();
            benchwatch::LoopWatch watch;
            clock.restart();
            frame->SendMessage(WM_COMMAND, ID_BEGIN_CONVERT, 0);
            const double beginMs = clock.nsecsElapsed() / 1e6;
            while (counter.ended < wanted && frame->batch().IsRunning())
                turnEvents();
            turnEvents(); // the watch's overdue tick measures a Begin Convert that did not return
            const double convertMs = clock.nsecsElapsed() / 1e6;
            frame->SendMessage(WM_COMMAND, ID_STOP_CONVERT, 0);
            while (frame->batch().IsRunning())
                turnEvents();
            state.counters["begin_convert_ms"] = beginMs;
            state.counters["convert_rows"] = counter.ended;
            state.counters["convert_ms_per_row"] = convertMs / std::max(counter.ended, 1);
            state.counters["convert_gui_longest_block_ms"] = watch.longestMs();
            frame->batch().RemoveListener(&counter);
        }
        state.SetIterationTime(addMs / 1e3);
        frame->DestroyWindow();
        QCoreApplication::processEvents();
    }
    shell::setFolderChooser({});
}
BENCHMARK(BM_ListOf100kRows)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    registerWavoryResources();
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
