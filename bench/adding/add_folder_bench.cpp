// Add Folder on the main frame (offscreen) over the 100 000-file tree in 1 000 folders: the time
// until every row is in the list and painted, the time until the first row (the search before it),
// the longest stretch the GUI thread's event loop could not turn, and the peak resident memory.

#include "app/frame/main_frame.h"
#include "app/frame/wavory_app.h"
#include "bench/adding/generated_tree.h"
#include "bench/support/process_watch.h"
#include "platform/shell/file_dialogs.h"
#include "resources/resource.h"
#include "resources/wavory_resources.h"

#include <benchmark/benchmark.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// A main frame without the start-up advertisement, which is modal and would hold up the run until
// somebody closed it.
class BenchFrame : public CMainFrame {
protected:
    void showAdvertisement() override {}
};

using benchwatch::LoopWatch;
using benchwatch::peakResidentBytes;
using benchwatch::residentBytes;
using benchwatch::resetPeakResident;

void BM_AddFolder(benchmark::State& state)
{
    const QString root = QFile::decodeName(benchtree::ensure(benchtree::defaultRoot()).c_str());
    // Answers the folder dialog at once with the generated tree. The lambda refers to the local
    // root, so the chooser is reset before this function returns.
    shell::setFolderChooser([&](QWidget*, const QString&) { return std::optional<QUrl>(QUrl::fromLocalFile(root)); });
    CWavoryApp app;
    double longestBlockMs = 0, firstRowMs = 0, peakMb = 0, bytesPerRow = 0;
    for (auto _ : state) {
        auto* frame = new BenchFrame;
        frame->LoadFrame(IDR_MAINFRAME);
        frame->ShowWindow(SW_SHOW);
        QCoreApplication::processEvents();
        auto* view = static_cast<QAbstractItemView*>(frame->m_wndView.m_list.widget());
        QElapsedTimer clock;
        qint64 firstRow = -1;
        // The signal comes again with later rows; -1 marks that none has arrived yet, so only the
        // first time is kept.
        QObject::connect(view->model(), &QAbstractItemModel::rowsInserted, [&] {
            if (firstRow < 0)
                firstRow = clock.nsecsElapsed();
        });
        // Taken once the empty window is up, so the bytes per row leave out the cost of the frame
        // itself.
        const long residentBefore = residentBytes();
        resetPeakResident();

        LoopWatch watch;
        clock.start();
        frame->SendMessage(WM_COMMAND, ID_ADD_FOLDER, 0);
        // Both conditions are needed: the search can end while rows are still on their way into
        // the list, and the list can be full before the search thread has finished.
        while (frame->m_searchThread.load() || frame->m_wndView.m_list.GetItemCount() < benchtree::kFiles)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
        // repaint() paints before it returns, unlike update(), so the clock read next includes the
        // painting.
        view->viewport()->repaint();
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);

        // The block time and the peak keep the worst of all iterations, whereas the first-row time
        // and the bytes per row are those of the last one.
        longestBlockMs = std::max(longestBlockMs, watch.longestMs());
        firstRowMs = firstRow / 1e6;
        peakMb = std::max(peakMb, peakResidentBytes() / 1048576.0);
        bytesPerRow = double(residentBytes() - residentBefore) / benchtree::kFiles;
        if (frame->m_wndView.m_list.GetItemCount() != benchtree::kFiles)
            state.SkipWithError("rows missing");
        frame->DestroyWindow();
        QCoreApplication::processEvents();
    }
    shell::setFolderChooser({});
    state.counters["rows"] = benchtree::kFiles;
    state.counters["first_row_ms"] = firstRowMs;
    state.counters["gui_longest_block_ms"] = longestBlockMs;
    state.counters["peak_rss_MiB"] = peakMb;
    state.counters["rss_bytes_per_row"] = bytesPerRow;
}
// Manual time makes the benchmark report what SetIterationTime was given, in seconds, so building
// and destroying the window do not count.
BENCHMARK(BM_AddFolder)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication, which picks its platform when constructed. The final 0 keeps
    // a value already set in the environment, so the run can also be watched on a real screen.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    registerWavoryResources();
    // QApplication has by now taken Qt's own options out of argc and argv, so the benchmark
    // library reads only what is left.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
