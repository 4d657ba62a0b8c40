// Files at once in the real main frame (offscreen): eight 30-second MP3 files decoded and encoded to
// MP3 at 128 kbit/s by Brisklet, with "FilesAtOnce" 1 and then 2, timed by the wall clock, and the
// speed-up of two at once over one. Run it pinned to two processors for the figure that counts:
//   taskset -c 0,1 build/bench/bench_driver_files_at_once

#include "app/frame/main_frame.h"
#include "bench/driver/driver_bench_support.h"
#include "engine/batch/batch_test_access.h"
#include "platform/com/activation.h"
#include "platform/registry/registry.h"
#include "resources/resource.h"
#include "resources/wavory_resources.h"
#include "settings/app_settings.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kFiles = 8;
constexpr int kSeconds = 30;

// The list is built on the first call and the same vector is handed out afterwards. With eight
// files the pitches run from 220 Hz for track 0 to 605 Hz for track 7 (220 + 55 * 7).
const std::vector<fs::path>& sources()
{
    static const std::vector<fs::path> files =
        driverbench::toneSources("wavory-bench-files-at-once-media", kFiles, kSeconds);
    return files;
}

// The order matters: the first call points WAVORY_REGISTRY at a fresh file, so the MP3 choice and
// bit rate written by the second land there.
void prepareRegistry()
{
    driverbench::registerComponentsInFreshRegistry("wavory-bench-files-at-once-registry.reg");
    driverbench::chooseMp3At128k();
}

class QuietFrame : public CMainFrame {
protected:
    void showAdvertisement() override { }
};

// Wall seconds by files at once, for the summary.
std::map<int, double> g_wall;

// Converts fresh copies of the sources once, with the benchmark argument as the number of files at
// once, and leaves the wall time in g_wall for main to compare.
void BM_FilesAtOnce(benchmark::State& state)
{
    const int atOnce = static_cast<int>(state.range(0));
    // Written before the frame exists, so the batch finds this run's value whenever it reads the
    // setting.
    WriteDwordValues(AppSettings::KeyPath, {{AppSettings::FilesAtOnce, static_cast<DWORD>(atOnce)}});
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path dir = fs::temp_directory_path() / ("wavory-bench-files-at-once-" + std::to_string(atOnce));
        fs::remove_all(dir);
        fs::create_directories(dir);
        auto* frame = new QuietFrame;
        if (!frame->LoadFrame(IDR_MAINFRAME)) {
            state.SkipWithError("the main frame could not be created");
            return;
        }
        for (const fs::path& source : sources()) {
            fs::copy_file(source, dir / source.filename());
            frame->m_wndView.m_list.AddFileRow(QString::fromStdString((dir / source.filename()).string()));
        }
        state.ResumeTiming();

        const auto wall0 = std::chrono::steady_clock::now();
        frame->SendMessage(WM_COMMAND, ID_BEGIN_CONVERT, 0);
        QEventLoop loop;
        QTimer poll;
        // The batch needs this thread's event loop while it runs, so its end is polled from inside
        // the loop. The tick that notices the end can come about 5 ms late, which is small against
        // a batch lasting seconds.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!frame->batch().IsRunning())
                loop.quit();
        });
        poll.start(5);
        loop.exec();
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();

        state.SetIterationTime(wall);
        g_wall[atOnce] = wall;
        // Reaches 8 only when every row reads "done!"; a lower count means the wall time does not
        // stand for a full batch.
        int done = 0;
        for (int row = 0; row < kFiles; ++row)
            done += frame->m_wndView.m_list.GetItemText(row, 1) == QStringLiteral("done!");
        state.counters["rows_done"] = done;
        frame->DestroyWindow();
        fs::remove_all(dir);
    }
}

BENCHMARK(BM_FilesAtOnce)->Arg(1)->Arg(2)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plug-in while the application object is constructed, so this has to
    // come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    prepareRegistry();
    registerWavoryResources();
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    sources();
    benchmark::RunSpecifiedBenchmarks();
    // A benchmark filter can leave out either run, and then no ratio is printed. Walls of 12 s and
    // 8 s would print 1.50x.
    if (g_wall.count(1) && g_wall.count(2) && g_wall[2] > 0)
        std::printf("\n2 files at once against 1, wall clock: %.2fx faster\n", g_wall[1] / g_wall[2]);
    CoUninitialize();
    return 0;
}
